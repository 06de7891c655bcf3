// The numeric names of the standard that the string table does not hold: key symbols, the
// unlicensed status and the Bytes parameter's value, with the standard's values and layout.

#include <gtest/gtest.h>

#include <cstddef>

#include "ofxCore.h"
#include "ofxKeySyms.h"
#include "ofxParam.h"

namespace {

// Compares numeric constants and one struct layout in the OFX headers with literal values, since a
// host and a plug-in built separately agree on nothing but these numbers.
TEST(KeySyms, KeysHaveTheStandardsValues)
{
    const struct {
        const char* name;
        int ours, standard;
    } keys[] = {
        {"kOfxKey_Unknown", kOfxKey_Unknown, 0x0},
        {"kOfxKey_BackSpace", kOfxKey_BackSpace, 0xFF08},
        {"kOfxKey_Tab", kOfxKey_Tab, 0xFF09},
        {"kOfxKey_Return", kOfxKey_Return, 0xFF0D},
        {"kOfxKey_Escape", kOfxKey_Escape, 0xFF1B},
        {"kOfxKey_Delete", kOfxKey_Delete, 0xFFFF},
        {"kOfxKey_Left", kOfxKey_Left, 0xFF51},
        {"kOfxKey_Up", kOfxKey_Up, 0xFF52},
        {"kOfxKey_Right", kOfxKey_Right, 0xFF53},
        {"kOfxKey_Down", kOfxKey_Down, 0xFF54},
        {"kOfxKey_Shift_L", kOfxKey_Shift_L, 0xFFE1},
        {"kOfxKey_Control_L", kOfxKey_Control_L, 0xFFE3},
        {"kOfxKey_F1", kOfxKey_F1, 0xFFBE},
        {"kOfxKey_F12", kOfxKey_F12, 0xFFC9},
        {"kOfxKey_KP_Enter", kOfxKey_KP_Enter, 0xFF8D},
        {"kOfxKey_space", kOfxKey_space, 0x20},
        {"kOfxKey_0", kOfxKey_0, 0x30},
        {"kOfxKey_A", kOfxKey_A, 0x41},
        {"kOfxKey_a", kOfxKey_a, 0x61},
        {"kOfxKey_z", kOfxKey_z, 0x7A},
    };
    // The name is printed on failure because the numbers alone would not tell which row of the
    // table is wrong.
    for (const auto& k : keys) EXPECT_EQ(k.ours, k.standard) << k.name;
    EXPECT_STREQ(kOfxPropKeySym, "kOfxPropKeySym");
    EXPECT_STREQ(kOfxPropKeyString, "kOfxPropKeyString");
}

TEST(KeySyms, TheUnlicensedStatusAndTheBytesValueMatchTheStandard)
{
    EXPECT_EQ(kOfxStatUnlicensed, 15);
    // The pointer comes first, the length one pointer size later and nothing after it: offsets 0
    // and 8 and a size of 16 on a 64-bit build. Reordering the fields would break data exchanged
    // with hosts.
    EXPECT_EQ(offsetof(OfxBytes, data), 0u);
    EXPECT_EQ(offsetof(OfxBytes, length), sizeof(void*));
    EXPECT_EQ(sizeof(OfxBytes), 2 * sizeof(void*));
}

}  // namespace
