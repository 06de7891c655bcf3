// Static checks of the kernel text the plug-in hands to Metal, since no Metal compiler runs here: the
// subset of the language both Metal and the emulated build accept, the bindings of every kernel
// parameter, and the structure layouts shared with the C++ side.

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "KernelText.h"
#include "fx/GlowUniforms.h"
#include "fx/PhysicalUniforms.h"
#include "fx/ShockTap.h"
#include "gpu/EmulatedKernels.h"
#include "gpu/MetalKernel.h"
#include "render/RenderTap.h"

namespace kinova::gpu::test {
namespace {

using render::RenderTap;

// Tokenized once on first use and shared by the tests; program() is built from it in the same way,
// so references and pointers into either stay valid for the whole run.
const std::vector<Token>& tokens()
{
    static const std::vector<Token> t = tokenize(kernelSource());
    return t;
}

const Program& program()
{
    static const Program p = parseProgram(tokens());
    return p;
}

const std::string kHeader = "#include <metal_stdlib>\nusing namespace metal;\n";

TEST(KernelText, FiveBlocksInOrderEachDefiningWhatTheNextOnesUse)
{
    // Rows are matched to kKernelBlocks by index, and the loop runs to kKernelBlockCount, so a
    // block added there needs a row here at the same position.
    const struct {
        const char* file;
        bool header;
        std::vector<std::string> defines;
    } blocks[] = {
        {"Header.metal", true, {}},
        {"Shock.metal", false, {"ShockTap", "ShockPoint", "shockPacket", "shockWarp"}},
        {"Main.metal", true, {"RenderTap", "mirrored", "readPixel", "bilinear", "KinovaKernel"}},
        {"Physical.metal", false, {"PhysicalUniforms", "PhysicalFx"}},
        {"Glow.metal",
         true,
         {"GlowUniforms", "screenBlend", "blendGlow", "sampleGlow", "GlowExtract", "GlowBlur", "GlowComposite"}},
    };
    std::string joined;
    for (int b = 0; b < kKernelBlockCount; ++b) {
        SCOPED_TRACE(blocks[b].file);
        EXPECT_STREQ(kKernelBlocks[b].file, blocks[b].file);
        const std::string text = kKernelBlocks[b].text;
        joined += text;
        EXPECT_EQ(text.find(kHeader) != std::string::npos, blocks[b].header);
        // Each block is parsed alone, so a name counts only if this very block defines it, not one
        // before it.
        const Program p = parseProgram(tokenize(text));
        std::set<std::string> defined;
        for (const Function& f : p.functions) defined.insert(f.name);
        for (const Struct& s : p.structs) defined.insert(s.name);
        for (const std::string& name : blocks[b].defines) EXPECT_EQ(defined.count(name), 1u) << name;
    }
    EXPECT_EQ(kKernelBlocks[0].text, kHeader);
    // The full source is the plain concatenation of the blocks in table order, with nothing
    // inserted between them.
    EXPECT_EQ(kernelSource(), joined);
}

TEST(KernelText, TheEmbeddedBlocksAreTheFilesOfTheTree)
{
    for (const KernelBlock& b : kKernelBlocks) {
        // Binary mode keeps line endings untranslated, so the comparison with the embedded text is
        // byte for byte.
        std::ifstream in(std::string(KINOVA_KERNEL_DIR) + "/" + b.file, std::ios::binary);
        ASSERT_TRUE(in) << b.file;
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), b.text) << b.file;
    }
}

TEST(KernelText, NoDoubleAndEveryFloatLiteralSuffixed)
{
    int floats = 0;
    for (const Token& t : tokens()) {
        EXPECT_NE(t.text, "double") << "line " << t.line;
        // An unsuffixed literal such as 0.5 is a double in C++, so the emulated build could
        // compute in another precision than Metal, which has no double. Integers such as 12 or 0u
        // pass without a check.
        if (t.number && isFloatLiteral(t.text)) {
            ++floats;
            EXPECT_TRUE(t.text.back() == 'f' || t.text.back() == 'F') << t.text << " on line " << t.line;
        }
    }
    EXPECT_GT(floats, 50);  // the check saw the literals
}

TEST(KernelText, TheReaderTellsFloatLiteralsFromIntegers)
{
    const struct {
        const char* text;
        bool isFloat;
    } cases[] = {{"0.5", true},  {"0.5f", true}, {"1e-6f", true}, {"2E3", true},
                 {".25f", true}, {"12", false},  {"0x1F", false}, {"0u", false}};
    for (const auto& c : cases) EXPECT_EQ(isFloatLiteral(c.text), c.isFloat) << c.text;
    // The 0.5 and 2.0 stand inside comments and must vanish, while 1e-6f must survive as one token
    // despite its minus sign. That leaves exactly two numbers.
    const std::vector<Token> t = tokenize("x = 1e-6f * y; // 0.5\n/* 2.0 */ z = .5;");
    std::vector<std::string> numbers;
    for (const Token& k : t)
        if (k.number) numbers.push_back(k.text);
    EXPECT_EQ(numbers, (std::vector<std::string>{"1e-6f", ".5"}));
}

TEST(KernelText, NoFunctionCallsItselfEvenThroughOthers)
{
    // Functions are keyed by name alone, so overloads would share one entry, the last one read.
    std::map<std::string, std::set<std::string>> calls;
    for (const Function& f : program().functions) calls[f.name] = f.calls;
    // Depth-first search for a path back to where it started.
    std::function<bool(const std::string&, std::set<std::string>&)> cycles = [&](const std::string& f,
                                                                                 std::set<std::string>& path) {
        // path holds the functions on the current chain of calls. Meeting one again means
        // recursion: with A calling B and B calling A, the chain A, B, A stops here.
        if (path.count(f)) return true;
        path.insert(f);
        // Names without an entry, such as sin or the keyword if, have no body to follow and are
        // skipped.
        for (const std::string& g : calls[f])
            if (calls.count(g) && cycles(g, path)) return true;
        // Removed on the way back, so two callers sharing one helper do not look like a cycle;
        // only a repeat within a single chain does.
        path.erase(f);
        return false;
    };
    for (const auto& [name, callees] : calls) {
        std::set<std::string> path;
        EXPECT_FALSE(cycles(name, path)) << name;
    }
    // Without edges the search above would pass trivially, so two calls known to exist are checked
    // as well.
    EXPECT_TRUE(calls["KinovaKernel"].count("shockWarp"));  // the graph has its edges
    EXPECT_TRUE(calls["PhysicalFx"].count("bilinear"));
}

TEST(KernelText, NoExceptionsAndNoCallsOutsideTheKernelLanguage)
{
    for (const Token& t : tokens())
        for (const char* word : {"throw", "try", "catch", "std", "new", "delete", "printf", "malloc", "free"})
            EXPECT_NE(t.text, word) << "line " << t.line;

    // Keywords are listed because the reader records "if (" and "sizeof (" as calls, and type
    // names because constructors such as float4(...) look the same. A kernel that starts using
    // another library function needs its name added here.
    std::set<std::string> known = {"if", "for", "while", "switch", "return", "sizeof", "float", "float2", "float3",
                                   "float4", "int", "uint", "uint2",
                                   // the Metal standard library functions the kernels use
                                   "sin", "cos", "exp", "pow", "sqrt", "fmod", "floor", "ceil", "min", "max", "clamp",
                                   "fabs", "abs"};
    // Functions and structs of the program itself are added from the parse, so new helpers need no
    // entry by hand.
    for (const Function& f : program().functions) known.insert(f.name);
    for (const Struct& s : program().structs) known.insert(s.name);
    for (const Function& f : program().functions)
        for (const std::string& call : f.calls) EXPECT_TRUE(known.count(call)) << call << " called in " << f.name;
}

TEST(KernelText, NoWritableDataAtProgramScope)
{
    for (const auto& decl : program().otherDeclarations) {
        // Stops the test before front() is taken of an empty declaration, which a stray semicolon
        // at program scope would produce.
        ASSERT_FALSE(decl.empty());
        EXPECT_EQ(decl.front().text, "constant") << "declaration on line " << decl.front().line;
    }
    // Everything else was read as functions and structures.
    EXPECT_GE(program().functions.size(), 14u);
    // Exact, so a struct the reader took for something else, or a newly added one, shows up here;
    // the function count above is only a lower bound.
    EXPECT_EQ(program().structs.size(), 5u);
}

bool isAddressSpace(const std::string& s)
{
    return s == "device" || s == "constant" || s == "thread" || s == "threadgroup";
}

TEST(KernelText, EveryPointerAndReferenceHasAnAddressSpace)
{
    // Struct names join the built-in types so that a local such as "device const RenderTap* t" is
    // recognised too.
    std::set<std::string> types = {"float", "float2", "float3", "float4", "int", "uint", "uint2"};
    for (const Struct& s : program().structs) types.insert(s.name);
    int pointers = 0;
    for (const Function& f : program().functions) {
        for (const Parameter& p : f.parameters) {
            bool indirect = false, spaced = false;
            for (const std::string& t : p.tokens) {
                indirect = indirect || t == "*" || t == "&";
                spaced = spaced || isAddressSpace(t);
            }
            // Adds one for each indirect parameter; the total is compared at the end to show that
            // the loop really met pointers.
            pointers += indirect;
            EXPECT_TRUE(!indirect || spaced) << f.name << " parameter " << p.name;
        }
        // Locals: a type, then * or &, then a name being declared.
        const std::vector<Token>& b = f.body;
        for (size_t i = 0; i + 3 < b.size(); ++i) {
            if (!types.count(b[i].text) || (b[i + 1].text != "*" && b[i + 1].text != "&")) continue;
            // Requiring = or ; after the name separates a declaration from other uses of the type
            // followed by * or &.
            if (b[i + 3].text != "=" && b[i + 3].text != ";") continue;
            // Steps over one const to reach the address space: in "device const float4 * p =" the
            // type is at i, const at i - 1 and device at i - 2. In "const device float4 * p ="
            // device already stands right before the type.
            const size_t before = i >= 1 && b[i - 1].text == "const" ? i - 1 : i;
            EXPECT_TRUE(before >= 1 && isAddressSpace(b[before - 1].text)) << f.name << " line " << b[i].line;
        }
    }
    EXPECT_GE(pointers, 26);  // the buffer parameters of the five kernels and of the helpers were seen
}

// The indices Metal binds: the host's images, the scratch buffers and the small data set per pass.
TEST(KernelText, EveryKernelParameterIsBoundOnceAtItsIndex)
{
    // Listed in parameter order, since names are compared position by position. An index of -1
    // marks the grid position, which takes no buffer slot.
    const std::map<std::string, std::vector<std::pair<std::string, int>>> expected = {
        {"KinovaKernel",
         {{"input", 0},
          {"output", 8},
          {"width", 11},
          {"height", 12},
          {"transforms", 13},
          {"samples", 18},
          {"edgeMode", 19},
          {"shocks", 20},
          {"gid", -1}}},
        {"PhysicalFx", {{"input", 0}, {"output", 1}, {"u", 2}, {"gid", -1}}},
        {"GlowExtract", {{"image", 0}, {"out", 1}, {"u", 2}, {"gid", -1}}},
        {"GlowBlur", {{"image", 0}, {"out", 1}, {"u", 2}, {"vertical", 3}, {"gid", -1}}},
        {"GlowComposite", {{"image", 0}, {"out", 1}, {"u", 2}, {"seed", 3}, {"blurred", 4}, {"gid", -1}}},
    };
    std::set<std::string> kernels;
    for (const Function& f : program().functions) {
        if (!f.isKernel) continue;
        SCOPED_TRACE(f.name);
        kernels.insert(f.name);
        ASSERT_TRUE(expected.count(f.name));
        const auto& want = expected.at(f.name);
        ASSERT_EQ(f.parameters.size(), want.size());
        std::set<int> used;
        // One bit per bound index: GlowBlur uses 0 to 3, giving 1 + 2 + 4 + 8 = 15. Indices must
        // stay below 32 to fit.
        unsigned mask = 0;
        for (size_t i = 0; i < want.size(); ++i) {
            const Parameter& p = f.parameters[i];
            EXPECT_EQ(p.name, want[i].first);
            if (want[i].second < 0) {
                EXPECT_EQ(p.attribute, std::vector<std::string>{"thread_position_in_grid"});
                EXPECT_EQ(p.tokens.front(), "uint2");
                continue;
            }
            // An assertion rather than an expectation, because the index is read from the third
            // token just below.
            ASSERT_EQ(p.attribute.size(), 4u) << p.name;  // buffer ( n )
            EXPECT_EQ(p.attribute[0], "buffer");
            const int index = std::stoi(p.attribute[2]);
            EXPECT_EQ(index, want[i].second) << p.name;
            EXPECT_TRUE(used.insert(index).second) << "index " << index << " twice";
            mask |= 1u << index;
        }
        // The emulated device binds the same slots.
        bool found = false;
        for (int k = 0; k < kEmulatedKernelCount; ++k)
            if (f.name == kEmulatedKernels[k].name) {
                found = true;
                // Compared as a whole, so a slot the emulated kernel declares but the text does
                // not bind fails just like the reverse.
                EXPECT_EQ(kEmulatedKernels[k].usedSlots, mask);
            }
        EXPECT_TRUE(found);
    }
    // Every kernel found was in the table, so equal counts also prove that each table entry was
    // found in the text.
    EXPECT_EQ(kernels.size(), expected.size());
}

// One field as the C++ compiler lays it out, to be held against the field at the same position in
// the kernel text.
struct CppField {
    const char* name;
    size_t offset;
    bool isFloat;
};

// Takes name, offset and type from the member itself, so renaming or removing it in C++ breaks the
// build here instead of leaving a stale entry.
#define KINOVA_FIELD(T, f) \
    CppField { #f, offsetof(T, f), std::is_same < decltype(T::f), float> ::value }

TEST(KernelText, StructuresMatchTheirCppLayouts)
{
    using fx::GlowUniforms;
    using fx::PhysicalUniforms;
    using fx::ShockTap;
    // The field lists are written by hand in declaration order, and padding is listed too, since
    // every four bytes must be accounted for. Changing a shared struct means changing the C++
    // header, the kernel text and this table together.
    const struct {
        const char* name;
        size_t size;  // pinned: the GPU layouts
        size_t cppSize;
        std::vector<CppField> fields;
    } layouts[] = {
        {"RenderTap",
         32,
         sizeof(RenderTap),
         {KINOVA_FIELD(RenderTap, centerX), KINOVA_FIELD(RenderTap, centerY), KINOVA_FIELD(RenderTap, m00),
          KINOVA_FIELD(RenderTap, m01), KINOVA_FIELD(RenderTap, m10), KINOVA_FIELD(RenderTap, m11),
          KINOVA_FIELD(RenderTap, opacity), KINOVA_FIELD(RenderTap, padding)}},
        {"ShockTap",
         80,
         sizeof(ShockTap),
         {KINOVA_FIELD(ShockTap, centerX),     KINOVA_FIELD(ShockTap, centerY),  KINOVA_FIELD(ShockTap, front),
          KINOVA_FIELD(ShockTap, wave),        KINOVA_FIELD(ShockTap, shakeX),   KINOVA_FIELD(ShockTap, shakeY),
          KINOVA_FIELD(ShockTap, zoom),        KINOVA_FIELD(ShockTap, rotation), KINOVA_FIELD(ShockTap, aspect),
          KINOVA_FIELD(ShockTap, sourceSpace), KINOVA_FIELD(ShockTap, width),    KINOVA_FIELD(ShockTap, active),
          KINOVA_FIELD(ShockTap, front2),      KINOVA_FIELD(ShockTap, wave2),    KINOVA_FIELD(ShockTap, front3),
          KINOVA_FIELD(ShockTap, wave3),       KINOVA_FIELD(ShockTap, front4),   KINOVA_FIELD(ShockTap, wave4),
          KINOVA_FIELD(ShockTap, front5),      KINOVA_FIELD(ShockTap, wave5)}},
        {"PhysicalUniforms",
         32,
         sizeof(PhysicalUniforms),
         {KINOVA_FIELD(PhysicalUniforms, width), KINOVA_FIELD(PhysicalUniforms, height),
          KINOVA_FIELD(PhysicalUniforms, samples), KINOVA_FIELD(PhysicalUniforms, edgeMode),
          KINOVA_FIELD(PhysicalUniforms, centerX), KINOVA_FIELD(PhysicalUniforms, centerY),
          KINOVA_FIELD(PhysicalUniforms, radial), KINOVA_FIELD(PhysicalUniforms, chromatic)}},
        {"GlowUniforms",
         112,
         sizeof(GlowUniforms),
         {KINOVA_FIELD(GlowUniforms, width),        KINOVA_FIELD(GlowUniforms, height),
          KINOVA_FIELD(GlowUniforms, smallWidth),   KINOVA_FIELD(GlowUniforms, smallHeight),
          KINOVA_FIELD(GlowUniforms, channel),      KINOVA_FIELD(GlowUniforms, only),
          KINOVA_FIELD(GlowUniforms, tint),         KINOVA_FIELD(GlowUniforms, tintMode),
          KINOVA_FIELD(GlowUniforms, glowMode),     KINOVA_FIELD(GlowUniforms, compositeMode),
          KINOVA_FIELD(GlowUniforms, processAlpha), KINOVA_FIELD(GlowUniforms, pad),
          KINOVA_FIELD(GlowUniforms, low),          KINOVA_FIELD(GlowUniforms, high),
          KINOVA_FIELD(GlowUniforms, exposure),     KINOVA_FIELD(GlowUniforms, sigma),
          KINOVA_FIELD(GlowUniforms, softness),     KINOVA_FIELD(GlowUniforms, saturation),
          KINOVA_FIELD(GlowUniforms, red),          KINOVA_FIELD(GlowUniforms, green),
          KINOVA_FIELD(GlowUniforms, blue),         KINOVA_FIELD(GlowUniforms, gain),
          KINOVA_FIELD(GlowUniforms, opacity),      KINOVA_FIELD(GlowUniforms, processRed),
          KINOVA_FIELD(GlowUniforms, processGreen), KINOVA_FIELD(GlowUniforms, processBlue),
          KINOVA_FIELD(GlowUniforms, pad1),         KINOVA_FIELD(GlowUniforms, pad2)}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const Struct* s = nullptr;
        for (const Struct& candidate : program().structs)
            if (candidate.name == layout.name) s = &candidate;
        ASSERT_TRUE(s);
        // Checks the C++ size against the fixed number, so a change made alike on both sides still
        // has to be confirmed here.
        EXPECT_EQ(layout.cppSize, layout.size);
        ASSERT_EQ(s->fields.size(), layout.fields.size());
        // Four-byte scalars only, so the kernel's offsets are four bytes a field.
        size_t offset = 0;
        for (size_t i = 0; i < s->fields.size(); ++i, offset += 4) {
            const Field& f = s->fields[i];
            const CppField& c = layout.fields[i];
            EXPECT_EQ(f.name, c.name);
            // Anything but float or int would break the step of four bytes a field, so the test
            // stops rather than compare wrong offsets.
            ASSERT_TRUE(f.type == "float" || f.type == "int") << f.name;
            // int and float have the same size, so a swapped type would leave all offsets right
            // and yet misread the bits; this is the check that notices it.
            EXPECT_EQ(f.type == "float", c.isFloat) << f.name;
            EXPECT_EQ(offset, c.offset) << f.name;
        }
        // After the loop the offset is the field count times four: 20 fields of ShockTap give 80,
        // and 28 of GlowUniforms give 112. Equality rules out padding at the end of the C++
        // struct.
        EXPECT_EQ(offset, layout.size);
    }
}

}  // namespace
}  // namespace kinova::gpu::test
