// The suites a host hands over are read by position and called through the standard's
// signatures: a member out of order or of another type is a call into the wrong function.
// Each struct is held to the published member order and signatures.

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "ofxDialog.h"
#include "ofxGPURender.h"
#include "ofxOpenGLRender.h"
#include "ofxParametricParam.h"

namespace {

// Signatures as the standard publishes them.
using GetValue = OfxStatus (*)(OfxParamHandle, int, OfxTime, double, double*);
using GetNControlPoints = OfxStatus (*)(OfxParamHandle, int, double, int*);
using GetNthControlPoint = OfxStatus (*)(OfxParamHandle, int, double, int, double*, double*);
using SetNthControlPoint = OfxStatus (*)(OfxParamHandle, int, double, int, double, double, bool);
using AddControlPoint = OfxStatus (*)(OfxParamHandle, int, double, double, double, bool);
using DeleteControlPoint = OfxStatus (*)(OfxParamHandle, int, int);
using DeleteAllControlPoints = OfxStatus (*)(OfxParamHandle, int);
using LoadTexture = OfxStatus (*)(OfxImageClipHandle, OfxTime, const char*, const OfxRectD*, OfxPropertySetHandle*);
using FreeTexture = OfxStatus (*)(OfxPropertySetHandle);
using FlushResources = OfxStatus (*)();
using CompileProgram = OfxStatus (*)(const char*, int, void*);
using RequestDialog = OfxStatus (*)(void*);
using NotifyRedrawPending = OfxStatus (*)();

// Gives the byte offset of the nth entry in a struct made only of function pointers: with 8-byte
// pointers, slot(3) is 24. Passed a member count instead of an index, it gives the size of the
// whole struct.
constexpr std::size_t slot(std::size_t n) { return n * sizeof(void (*)()); }

// One checked member, with its real offset beside the expected one. The type comparison is already
// reduced to a bool, so members of different types fit in one array and one loop can report them
// by name.
struct Member {
    const char* name;
    std::size_t offset;
    std::size_t expected;
    bool sameType;
};

// A macro is needed because offsetof and decltype take the member as a written name, not as a
// value. The two stringised parts join into a label such as "OfxDialogSuiteV1::RequestDialog".
// Qualifying the member with Suite also keeps it apart from the alias of the same name passed as
// Type.
#define OFX_MEMBER(Suite, member, index, Type)                                                                     \
    Member                                                                                                         \
    {                                                                                                              \
#Suite "::" #member, offsetof(Suite, member), slot(index), std::is_same_v < decltype(Suite::member), Type> \
    }

// Offset and type are checked separately because each misses what the other finds. If
// clipFreeTexture and flushResources changed places, both would keep their types, but with 8-byte
// pointers their offsets would be 16 and 8 instead of 8 and 16. A changed argument type would
// leave the offsets as they are.
TEST(StandardSuites, MembersSitInTheStandardsOrderWithItsSignatures)
{
    // The index starts again at 0 for each suite, since offsets count from the start of its own
    // struct.
    const Member members[] = {
        OFX_MEMBER(OfxParametricParameterSuiteV1, parametricParamGetValue, 0, GetValue),
        OFX_MEMBER(OfxParametricParameterSuiteV1, parametricParamGetNControlPoints, 1, GetNControlPoints),
        OFX_MEMBER(OfxParametricParameterSuiteV1, parametricParamGetNthControlPoint, 2, GetNthControlPoint),
        OFX_MEMBER(OfxParametricParameterSuiteV1, parametricParamSetNthControlPoint, 3, SetNthControlPoint),
        OFX_MEMBER(OfxParametricParameterSuiteV1, parametricParamAddControlPoint, 4, AddControlPoint),
        OFX_MEMBER(OfxParametricParameterSuiteV1, parametricParamDeleteControlPoint, 5, DeleteControlPoint),
        OFX_MEMBER(OfxParametricParameterSuiteV1, parametricParamDeleteAllControlPoints, 6, DeleteAllControlPoints),
        OFX_MEMBER(OfxImageEffectOpenGLRenderSuiteV1, clipLoadTexture, 0, LoadTexture),
        OFX_MEMBER(OfxImageEffectOpenGLRenderSuiteV1, clipFreeTexture, 1, FreeTexture),
        OFX_MEMBER(OfxImageEffectOpenGLRenderSuiteV1, flushResources, 2, FlushResources),
        OFX_MEMBER(OfxOpenCLProgramSuiteV1, compileProgram, 0, CompileProgram),
        OFX_MEMBER(OfxDialogSuiteV1, RequestDialog, 0, RequestDialog),
        OFX_MEMBER(OfxDialogSuiteV1, NotifyRedrawPending, 1, NotifyRedrawPending),
    };
    // EXPECT rather than ASSERT lets the loop go on, so one run lists every member that differs.
    for (const Member& m : members) {
        EXPECT_EQ(m.offset, m.expected) << m.name;
        EXPECT_TRUE(m.sameType) << m.name << " has another signature than the standard's";
    }
}

// Covers what the offset test cannot see: a member added at the end moves none of the listed ones,
// but it makes the struct larger.
TEST(StandardSuites, NoMemberBeyondTheStandardsOwn)
{
    // The member counts are written by hand and must agree with the rows in the test above. With
    // 8-byte pointers the parametric suite must be 7 * 8 = 56 bytes; an eighth function would make
    // it 64.
    const struct {
        const char* name;
        std::size_t size;
        std::size_t members;
    } suites[] = {
        {"OfxParametricParameterSuiteV1", sizeof(OfxParametricParameterSuiteV1), 7},
        {"OfxImageEffectOpenGLRenderSuiteV1", sizeof(OfxImageEffectOpenGLRenderSuiteV1), 3},
        {"OfxOpenCLProgramSuiteV1", sizeof(OfxOpenCLProgramSuiteV1), 1},
        {"OfxDialogSuiteV1", sizeof(OfxDialogSuiteV1), 2},
    };
    for (const auto& s : suites) EXPECT_EQ(s.size, slot(s.members)) << s.name;
}

}  // namespace
