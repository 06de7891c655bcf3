// Image files and pictures of the command line: PNG and EXR round trips, bad files, fitting,
// the built-in logo and the contact sheet.

#include <gtest/gtest.h>
// The half-float rounding of Imath, in its C form, without the library's table.
#define IMATH_HALF_NO_LOOKUP_TABLE
#include <Imath/half.h>
#include <openexr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "HostTestSupport.h"
#include "host/HostError.h"
#include "host/images/BuiltinLogo.h"
#include "host/images/ContactSheet.h"
#include "host/images/FilePublication.h"
#include "host/images/ImageFiles.h"
#include "host/images/Resample.h"
#include "host/images/RunLengthLines.h"

namespace kinova::host {
namespace {

using test::TempFolder;

// Writes pictures to a temporary folder and reads them back, and compares results with independent
// references: a small run-length decoder, the OpenEXR and Imath libraries and the C library's
// rounding. Damaged or oversized files are assembled byte by byte, since the writers would not
// produce them, and must end in a HostError with a telling message. This function supplies most
// test pictures, premultiplied and with alpha 0, 0.5 and 1. The remaining tests check resizing,
// the built-in logo and the contact sheet directly on pixels in memory.
ImageBuffer gradient(int w, int h)
{
    ImageBuffer b(OfxRectI{0, 0, w, h});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* p = b.at(x, y);
            p[3] = float((x + y) % 3) / 2.0f;  // alpha 0, 0.5 and 1
            // Colour is scaled by alpha, so it is zero where alpha is zero. A straight-alpha file
            // could not give back colour under zero alpha, and the PNG round trip would fail.
            p[0] = p[3] * float(x) / float(w);
            p[1] = p[3] * float(y) / float(h);
            p[2] = p[3] * 0.25f;
        }
    return b;
}

TEST(ImageFiles, ExrKeepsEveryFloatAndTheRowOrder)
{
    TempFolder temp("exr");
    // Width and height differ, so exchanging them anywhere on the way would show.
    ImageBuffer b = gradient(7, 5);
    b.at(0, 0)[0] = -3.5f;    // values outside 0..1 survive
    b.at(6, 4)[2] = 1234.5f;  // the top-right pixel
    writeExr(temp / "a.exr", b);
    const ImageBuffer back = readImageFile(temp / "a.exr");
    EXPECT_EQ(back.width(), 7);
    EXPECT_EQ(back.height(), 5);
    // Exact equality is meant: the floats must come back unrounded, in the same order of rows and
    // channels.
    EXPECT_EQ(back.pixels, b.pixels);
}

// Decodes run-length coded bytes as the format defines them: a count c >= 0 repeats the next byte
// c + 1 times, a count -n copies the n bytes that follow.
std::vector<uint8_t> runLengthDecoded(const uint8_t* in, std::size_t n)
{
    std::vector<uint8_t> out;
    // The input must end on a whole packet, because the count alone decides how many bytes are
    // read after it.
    for (std::size_t i = 0; i < n;) {
        // The count is a signed byte: 0xFD reads as -3 and announces three literal bytes, while
        // 127 repeats the next byte 128 times.
        const int count = static_cast<int8_t>(in[i++]);
        if (count < 0) {
            // count is negative here, so subtracting it moves the end forward by the number of
            // literals.
            out.insert(out.end(), in + i, in + i - count);
            i += static_cast<std::size_t>(-count);
        } else {
            out.insert(out.end(), static_cast<std::size_t>(count) + 1, in[i++]);
        }
    }
    return out;
}

TEST(RunLength, BytesAreCodedAsRunsOfThreeTo128AndLiteralsOfAtMost127)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> in, coded;
    };
    // 200 is more than one run can hold: it is coded as 128 + 72 zeros, with the counts 127 and
    // 71.
    const std::vector<uint8_t> zeros200(200, 0);
    const Case cases[] = {
        {"a literal", {1, 2, 3}, {0xFD, 1, 2, 3}},
        {"two equal bytes stay literal", {7, 7, 9}, {0xFD, 7, 7, 9}},
        {"three equal bytes are a run", {7, 7, 7, 9}, {2, 7, 0xFF, 9}},
        {"a run is at most 128 bytes", zeros200, {127, 0, 71, 0}},
        {"one byte", {5}, {0xFF, 5}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        // Room for the worst case, in which nothing repeats and each 127 literals cost one count
        // byte. For 200 bytes that is 203, where 202 are needed. Empty input still gets a buffer
        // of two bytes.
        std::vector<uint8_t> out(c.in.size() + c.in.size() / 127 + 2);
        // The coder returns how many bytes it wrote, and the buffer is cut to that length before
        // the comparison.
        out.resize(exr::runLengthCode(c.in.data(), c.in.size(), out.data()));
        EXPECT_EQ(out, c.coded) << c.what;
    }
    // Every mixture of runs and literals, of every length around the limits, decodes to itself.
    std::uint32_t state = 12345;
    for (std::size_t n : {1u, 2u, 3u, 7u, 8u, 9u, 10u, 11u, 126u, 127u, 128u, 129u, 255u, 256u, 257u, 1000u, 4099u})
        for (int pattern = 0; pattern < 4; ++pattern) {
            std::vector<uint8_t> in(n);
            for (std::size_t i = 0; i < n; ++i) {
                // A fixed seed and unsigned arithmetic, which wraps modulo 2^32, give the same
                // noise on all platforms. The top byte is taken because the low bits of such a
                // generator repeat after short periods. The state runs on from case to case, so
                // their noise differs.
                state = state * 1664525u + 1013904223u;
                const uint8_t noise = static_cast<uint8_t>(state >> 24);
                // Runs of 150 exceed the limit of 128 and must be split, while runs of three are
                // the shortest worth coding.
                in[i] = pattern == 0   ? noise
                        : pattern == 1 ? uint8_t(i / 150)                  // long runs
                        : pattern == 2 ? uint8_t((i / 3) % 2 ? noise : 9)  // runs of three between noise
                                       : uint8_t(i % 5 < 2 ? 4 : noise);   // pairs, never three
            }
            std::vector<uint8_t> out(n + n / 127 + 2);
            out.resize(exr::runLengthCode(in.data(), n, out.data()));
            EXPECT_EQ(runLengthDecoded(out.data(), out.size()), in) << n << " bytes, pattern " << pattern;
            // Steps from count to count: a literal packet takes 1 + n bytes, a run takes 2. Only
            // -128 has to be ruled out, as a signed byte cannot exceed 127 and so no run can
            // exceed 128.
            for (std::size_t i = 0; i < out.size();) {  // counts within the format's limits
                const int count = static_cast<int8_t>(out[i]);
                ASSERT_GE(count, -127);
                i += count < 0 ? 1 + static_cast<std::size_t>(-count) : 2;
            }
        }
}

// The compression a file's header names.
exr_compression_t compressionOf(const std::string& path)
{
    exr_context_t file = nullptr;
    exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
    // Matches no real compression, so a file that does not open fails the caller's comparison.
    exr_compression_t compression = EXR_COMPRESSION_LAST_TYPE;
    if (exr_start_read(&file, path.c_str(), &init) != EXR_ERR_SUCCESS) return compression;
    exr_get_compression(file, 0, &compression);
    // Releases the context that exr_start_read opened; the compression has been copied out by
    // then.
    exr_finish(&file);
    return compression;
}

TEST(ImageFiles, RunLengthExrFilesReadBackAsWrittenThroughTheLibrary)
{
    TempFolder temp("exr-rle");
    struct Case {
        const char* what;
        ImageBuffer picture;
    };
    ImageBuffer noise(OfxRectI{0, 0, 37, 9});
    std::uint32_t state = 99;
    for (float& v : noise.pixels) {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and give 0 up to but not including 1, so the
        // values run from -1 to just below 3 and include negatives and values above 1.
        v = float(state >> 8) / float(1u << 24) * 4.0f - 1.0f;
    }
    ImageBuffer title(OfxRectI{0, 0, 300, 40});  // a title over transparency: long runs beside detail
    for (int y = 10; y < 30; ++y)
        for (int x = 100; x < 200; ++x)
            for (int k = 0; k < 4; ++k) title.at(x, y)[k] = float((x * 7 + y * 3 + k) % 11) / 10.0f;
    const Case cases[] = {
        {"noise, stored as it is", noise}, {"a title over transparency", title},
        {"a gradient", gradient(129, 7)},  {"one pixel", ImageBuffer(OfxRectI{0, 0, 1, 1}, 0.5f, 0.25f, 2.0f, 1.0f)},
        {"a column", gradient(1, 17)},     {"transparent", ImageBuffer(OfxRectI{0, 0, 640, 3})},
    };
    for (const Case& c : cases)
        for (bool half : {false, true}) {
            ExrFormat format;
            format.compression = "rle";
            format.half = half;
            // All cases share two file names, so each write after the first two also replaces an
            // earlier file.
            const std::string path = temp / (std::string(half ? "half-" : "float-") + "x.exr");
            writeExr(path, c.picture, format);
            EXPECT_EQ(compressionOf(path), EXR_COMPRESSION_RLE) << c.what;
            const ImageBuffer back = readExr(path);
            ASSERT_EQ(back.pixels.size(), c.picture.pixels.size()) << c.what;
            for (std::size_t i = 0; i < back.pixels.size(); ++i) {
                // Half floats cannot hold most of these values: 0.1 comes back as about 0.099976.
                // The expected value takes the same trip through Imath, so the test still demands
                // equality.
                const float want =
                    half ? imath_half_to_float(imath_float_to_half(c.picture.pixels[i])) : c.picture.pixels[i];
                ASSERT_EQ(back.pixels[i], want) << c.what << (half ? " (half)" : "") << ", value " << i;
            }
        }
    // Coding shrinks what repeats: the title's file is a fraction of the uncompressed one.
    ExrFormat none;
    none.compression = "none";
    writeExr(temp / "title-none.exr", title, none);
    writeExr(temp / "title-rle.exr", title);
    // The detailed block covers 100 x 20 of 300 x 40 pixels, one sixth, so staying under a third
    // leaves room for counts and headers.
    EXPECT_LT(std::filesystem::file_size(temp / "title-rle.exr") * 3,
              std::filesystem::file_size(temp / "title-none.exr"));
}

// The 8-bit straight-alpha pixel by the C library's rounding, as previews have always been made.
void straight8ByTheCLibrary(const float* p, unsigned char* out)
{
    // std::clamp passes NaN through, as both of its comparisons are false. The test a > 0 is then
    // false too, so a NaN alpha gives zero in all four channels.
    const float a = std::clamp(p[3], 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c) {
        const float v = a > 0 ? p[c] / a : 0.0f;
        // lround of NaN has no specified result, so the next line drops it and stores 0.
        const long r = std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f);
        out[c] = static_cast<unsigned char>(std::isnan(v) ? 0 : r);
    }
    out[3] = static_cast<unsigned char>(std::isnan(a) ? 0 : std::lround(a * 255.0f));
}

TEST(ImageFiles, PreviewPixelsRoundAsTheCLibraryDoesToTheLastValue)
{
    // Zeros of both signs, values outside 0..1, tiny ones, infinities and NaN take the special
    // paths of clamping and division.
    std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 2.0f, 1e-30f, -1e-30f, INFINITY, -INFINITY, NAN};
    // Every value either side of each half step, where rounding turns, a few ulps out.
    for (int k = 0; k < 256; ++k) {
        // The point where rounding turns from k to k + 1, for k = 0 about 0.00196. The loops step
        // back four floats and then take nine: four below, the point itself and four above.
        float v = (k + 0.5f) / 255.0f;
        for (int i = 0; i < 4; ++i) v = std::nextafter(v, 0.0f);
        for (int i = 0; i < 9; ++i, v = std::nextafter(v, 2.0f)) values.push_back(v);
    }
    std::uint32_t state = 7;
    for (int i = 0; i < 2000; ++i) {
        state = state * 1664525u + 1013904223u;
        // Spreads the values from -0.1 to 1.1, so that both ends of the clamp are crossed.
        values.push_back(float(state >> 8) / float(1u << 24) * 1.2f - 0.1f);
    }
    const float alphas[] = {1.0f, 0.5f, 0.25f, 0.8f, 1e-6f, 0.0f, -0.5f, 1.5f, NAN};
    for (float a : alphas)
        for (float v : values) {
            // Red is multiplied by the clamped alpha, so dividing it out lands close to v again.
            // Green is v unscaled, so a small alpha pushes the quotient beyond 1. NaN alpha is
            // replaced by 1 here to keep red a usable number.
            const float pixel[4] = {v * (std::isnan(a) ? 1.0f : std::fmin(std::fmax(a, 0.0f), 1.0f)), v, 0.5f, a};
            unsigned char got[4], want[4];
            toStraight8(pixel, got);
            straight8ByTheCLibrary(pixel, want);
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(int(got[c]), int(want[c])) << "value " << v << " alpha " << a << " channel " << c;
        }
}

TEST(ImageFiles, PngKeepsStraightAlphaWithinOneStep)
{
    TempFolder temp("png");
    const ImageBuffer b = gradient(9, 4);
    writePng(temp / "a.png", b);
    const ImageBuffer back = readImageFile(temp / "a.png");
    ASSERT_EQ(back.pixels.size(), b.pixels.size());
    // Storing 8 bits moves values: alpha 0.5 is 127.5 steps and returns as 128 / 255, half a step
    // off. Colour is rounded as well and multiplied by that alpha again, so a whole step is
    // allowed.
    for (std::size_t i = 0; i < b.pixels.size(); ++i) EXPECT_NEAR(back.pixels[i], b.pixels[i], 1.0 / 255) << i;
    EXPECT_NEAR(back.at(8, 3)[0], b.at(8, 3)[0], 1.0 / 255);  // row order: the top row stays on top
}

TEST(ImageFiles, UnreadableFilesGiveAClearError)
{
    TempFolder temp("bad");
    {
        std::ofstream(temp / "text.png") << "not an image";
    }
    {
        std::ofstream f(temp / "cut.png", std::ios::binary);
        // Sixteen bytes: the signature, the length 13 and the name IHDR, with none of the header's
        // data after them. The length is passed explicitly because the text contains zero bytes.
        f.write("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    }
    {
        std::ofstream f(temp / "cut.exr", std::ios::binary);
        // The magic number and the version field, with the attributes missing.
        f.write("\x76\x2f\x31\x01\x02\0\0\0", 8);
    }
    const std::pair<std::string, std::string> cases[] = {
        {temp / "missing.exr", "cannot read image " + (temp / "missing.exr") + ": No such file or directory"},
        {temp / "text.png", "neither a PNG nor an OpenEXR file"},
        {temp / "cut.png", "cannot read PNG " + (temp / "cut.png")},
        {temp / "cut.exr", "cannot read EXR " + (temp / "cut.exr")},
    };
    for (const auto& [path, message] : cases) {
        try {
            readImageFile(path);
            // Reached only when no exception came, so a file that is read by mistake cannot pass
            // unnoticed.
            ADD_FAILURE() << path << " was read";
        } catch (const HostError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

// The checksum PNG chunks carry, computed bit by bit: 0u - (c & 1u) is a mask of all ones when the
// low bit is set and zero otherwise, so the polynomial is applied without a branch.
std::uint32_t crc32(const unsigned char* data, std::size_t size)
{
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void bigEndian(std::string& out, std::uint32_t v)
{
    // Highest byte first, as PNG stores integers: 16385 becomes 00 00 40 01.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// The length counts the data alone, while the checksum also covers the type. An empty IEND thus
// has length 0 and a checksum over its four letters.
void chunk(std::string& out, const char* type, const std::string& data)
{
    bigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    bigEndian(out, crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}

// A few bytes that declare a picture of any size: a valid header and a token of image data.
void writeDeclaredPng(const std::string& path, std::uint32_t width, std::uint32_t height)
{
    std::string file("\x89PNG\r\n\x1a\n", 8), header;
    bigEndian(header, width);
    bigEndian(header, height);
    header += std::string("\x08\x06\0\0\0", 5);  // 8-bit RGBA, no interlace
    chunk(file, "IHDR", header);
    // Just the two leading bytes of a zlib stream and no pixels. Only a refusal made from the
    // header can give the expected message.
    chunk(file, "IDAT", std::string("\x78\x01", 2));
    chunk(file, "IEND", "");
    std::ofstream(path, std::ios::binary) << file;
}

// A real 4 x 4 EXR whose data window is widened to width x height, with a line offset table of
// that size (zeros) so that the file opens: about 15 KB declaring 30000 x 30000.
void writeDeclaredExr(const std::string& path, int width, int height)
{
    writeExr(path, ImageBuffer(OfxRectI{0, 0, 4, 4}, 1, 1, 1, 1));
    std::string d;
    {
        std::ifstream in(path, std::ios::binary);
        d.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The name and type with their terminating zeros are 11 + 6 = 17 bytes. The 4 added below
    // skips the value's size field, so that at points to the window itself.
    const std::string tag("dataWindow\0box2i\0", 17);
    const std::size_t at = d.find(tag) + tag.size() + 4;
    // The upper corner of an EXR window is inclusive: a width of 30000 is stored as 29999.
    const std::int32_t window[4] = {0, 0, width - 1, height - 1};
    std::memcpy(&d[at], window, sizeof window);  // little-endian, as EXR stores it
    std::size_t end = 8;                         // the header ends with an empty attribute name
    while (d[end] != '\0') {
        // An attribute is a name, a type, a four-byte size and the value. Here type is the index
        // of the zero that ends the type, so the size starts at type + 1 and the value at type +
        // 5.
        const std::size_t name = d.find('\0', end), type = d.find('\0', name + 1);
        std::int32_t size = 0;
        std::memcpy(&size, &d[type + 1], 4);
        end = type + 5 + static_cast<std::size_t>(size);
    }
    // Steps over the empty name, to the start of the line offset table.
    ++end;
    // Rounds up, so a last partial chunk counts: 16385 rows need 1025 entries, 30000 rows need
    // 1875.
    const std::size_t chunks = (static_cast<std::size_t>(height) + 15) / 16;  // zip: 16 rows a chunk
    // The small file's one eight-byte entry is cut out and the longer table of zeros takes its
    // place.
    d = d.substr(0, end) + std::string(8 * chunks, '\0') + d.substr(end + 8);
    std::ofstream(path, std::ios::binary) << d;
}

TEST(ImageFiles, PicturesDeclaredLargerThanTheLimitAreRefusedFromTheirHeader)
{
    TempFolder temp("oversize");
    struct Case {
        std::string file;
        std::function<void(const std::string&)> make;
        std::string declared;
    };
    // One side over the limit is enough: 16385 x 1 has few pixels and is refused all the same.
    // Both formats are covered, as each is read by different code.
    const Case cases[] = {
        {"wide.png", [](const std::string& p) { writeDeclaredPng(p, 16385, 1); }, "16385 x 1"},
        {"tall.png", [](const std::string& p) { writeDeclaredPng(p, 1, 16385); }, "1 x 16385"},
        {"huge.png", [](const std::string& p) { writeDeclaredPng(p, 12000, 120000); }, "12000 x 120000"},
        {"huge.exr", [](const std::string& p) { writeDeclaredExr(p, 30000, 30000); }, "30000 x 30000"},
        {"tall.exr", [](const std::string& p) { writeDeclaredExr(p, 4, 16385); }, "4 x 16385"},
    };
    for (const Case& c : cases) {
        c.make(temp / c.file);
        try {
            readImageFile(temp / c.file);
            ADD_FAILURE() << c.file << " was read";
        } catch (const HostError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(temp / c.file + ": it declares " + c.declared +
                                   " pixels, more than the 16384 x 16384 this program reads"),
                      std::string::npos)
                << message;
            // The message must stay on one line.
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
    // The limit itself is read.
    writePngRgba8(temp / "edge.png", 16384, 1, std::vector<unsigned char>(16384 * 4, 200));
    EXPECT_EQ(readImageFile(temp / "edge.png").width(), 16384);
}

using test::folderNames;

TEST(ImageFiles, AFileAppearsWholeUnderItsNameOrNotAtAll)
{
    TempFolder temp("publish");
    const std::string path = temp / "frame.png";
    writePng(path, gradient(9, 4));
    // Remembered so that the failed write below can be shown to have left the earlier file
    // untouched.
    const auto good = std::filesystem::file_size(path);
    // A write that fails halfway, as on a full disk: the earlier file stays, nothing is added.
    EXPECT_THROW(publishFile(path, "cannot write",
                             [](const std::string& temporary) {
                                 std::ofstream(temporary) << "half a fi";
                                 // Throws after part of the temporary file is written; publishFile
                                 // has to remove that file and let the exception through.
                                 throw HostError("cannot write: No space left on device");
                             }),
                 HostError);
    // Lists the whole folder, so a leftover temporary file shows whatever its name is.
    EXPECT_EQ(folderNames(temp.path()), std::vector<std::string>{"frame.png"});
    EXPECT_EQ(std::filesystem::file_size(path), good);
    // A rename that cannot happen (a folder holds the name) leaves no temporary file behind.
    std::filesystem::create_directories(temp / "taken.exr/inside");
    EXPECT_THROW(writeExr(temp / "taken.exr", gradient(3, 3)), HostError);
    EXPECT_EQ(folderNames(temp.path()), (std::vector<std::string>{"frame.png", "taken.exr"}));
    // A complete write replaces the file.
    writeExr(temp / "frame.exr", gradient(5, 2));
    // The second picture is one pixel wider, which proves that the file was replaced and not kept.
    writeExr(temp / "frame.exr", gradient(6, 2));
    EXPECT_EQ(readImageFile(temp / "frame.exr").width(), 6);
    EXPECT_EQ(folderNames(temp.path()), (std::vector<std::string>{"frame.exr", "frame.png", "taken.exr"}));
}

TEST(Resample, FittingShrinksLargePicturesAndCentresSmallOnes)
{
    ImageBuffer wide(OfxRectI{0, 0, 40, 20}, 1, 1, 1, 1);
    const ImageBuffer fitted = fitInto(wide, {0, 0, 20, 20});
    EXPECT_FLOAT_EQ(fitted.at(10, 4)[3], 0);  // 20 x 10, centred: rows 5 to 14
    EXPECT_FLOAT_EQ(fitted.at(10, 5)[3], 1);
    EXPECT_FLOAT_EQ(fitted.at(0, 14)[3], 1);
    EXPECT_FLOAT_EQ(fitted.at(19, 15)[3], 0);
    // A 4 x 2 picture in 10 x 10 is not enlarged. It is set in by (10 - 4) / 2 = 3 and (10 - 2) /
    // 2 = 4, so (0, 0) lands on (3, 4) and (3, 1) on (6, 5). The pixels are copied, hence the
    // exact comparison.
    const ImageBuffer small = gradient(4, 2);
    const ImageBuffer centred = fitInto(small, {0, 0, 10, 10});
    EXPECT_EQ(centred.at(3, 4)[0], small.at(0, 0)[0]);
    EXPECT_EQ(centred.at(6, 5)[3], small.at(3, 1)[3]);
    // Averaging keeps the total coverage.
    const ImageBuffer half = resizeByArea(gradient(8, 6), 4, 3);
    double before = 0, after = 0;
    const ImageBuffer full = gradient(8, 6);
    // Starts at 3 and steps by 4, so only alpha is added up.
    for (std::size_t i = 3; i < full.pixels.size(); i += 4) before += full.pixels[i];
    for (std::size_t i = 3; i < half.pixels.size(); i += 4) after += half.pixels[i];
    // A pixel of the 4 x 3 result averages 2 x 2 source pixels, so its sum is a quarter of the
    // original's.
    EXPECT_NEAR(after * 4, before, 1e-4);
}

TEST(BuiltinLogo, IsAnAntiAliasedShapeOnTransparency)
{
    const ImageBuffer logo = builtinLogo(320, 180);
    EXPECT_EQ(logo.width(), 320);
    EXPECT_FLOAT_EQ(logo.at(0, 0)[3], 0);
    EXPECT_FLOAT_EQ(logo.at(319, 179)[3], 0);
    EXPECT_FLOAT_EQ(logo.at(160, 70)[3], 1);  // inside the card, below the word
    int soft = 0;
    bool premultiplied = true;
    for (std::size_t i = 0; i < logo.pixels.size(); i += 4) {
        const float a = logo.pixels[i + 3];
        // Counts partly covered pixels; a shape with hard edges would have none.
        if (a > 0.05f && a < 0.95f) ++soft;
        // In a premultiplied picture no colour exceeds its alpha; the small margin allows for
        // float rounding.
        for (int c = 0; c < 3; ++c) premultiplied = premultiplied && logo.pixels[i + c] <= a + 1e-6f;
    }
    EXPECT_GT(soft, 100);
    EXPECT_TRUE(premultiplied);
}

TEST(ContactSheet, LaysFramesOutInAGridOverACheckerboard)
{
    ContactSheet sheet(64, 36, 5);
    EXPECT_EQ(sheet.columns() * sheet.rows() >= 5, true);
    EXPECT_EQ(sheet.thumbWidth(), 64);
    sheet.add(0, 0, ImageBuffer(OfxRectI{0, 0, 64, 36}, 1, 0, 0, 1));  // opaque red
    sheet.add(1, 1, ImageBuffer(OfxRectI{0, 0, 64, 36}));              // fully transparent
    // Four bytes a pixel, in rows from the top. The cast makes the product size_t, so a large
    // sheet does not overflow int.
    auto pixel = [&](int x, int y) { return &sheet.pixels()[(static_cast<std::size_t>(y) * sheet.width() + x) * 4]; };
    int x0, top0, x1, top1;
    sheet.thumbOrigin(0, &x0, &top0);
    sheet.thumbOrigin(1, &x1, &top1);
    EXPECT_EQ(pixel(x0 + 30, top0 + 18)[0], 255);
    EXPECT_EQ(pixel(x0 + 30, top0 + 18)[1], 0);
    // Two pixels of one row, eight apart, which must fall on squares of different shade.
    const unsigned char dark = pixel(x1 + 1, top1 + 1)[0], light = pixel(x1 + 9, top1 + 1)[0];
    EXPECT_NE(dark, light);  // the checkerboard shows through
    // The frame number is drawn under the thumbnail.
    bool label = false;
    // Searches the left 12 columns of the 16 rows below the thumbnail for the value 235 the digits
    // are drawn in, without depending on their exact shape.
    for (int y = top1 + sheet.thumbHeight(); y < top1 + sheet.thumbHeight() + 16; ++y)
        for (int x = x1; x < x1 + 12; ++x) label = label || pixel(x, y)[0] == 235;
    EXPECT_TRUE(label);
}

TEST(ContactSheet, ASheetLargerThanTheLimitIsRefusedBeforeItsMemoryIsTaken)
{
    struct Case {
        int width, height, count;
        bool refused;
    };
    const Case cases[] = {
        {1920, 1080, 72, false}, {1920, 1080, 100000, true},
        {64, 36, 1000000, true}, {240, 16384, 1, true},  // one thumbnail with its label is taller than the limit
        {1, 1, 1, false},
    };
    for (const Case& c : cases) {
        try {
            // The constructor itself must throw. If it does not, the checks after it run and fail
            // a case marked as refused; the catch block does the reverse.
            ContactSheet sheet(c.width, c.height, c.count);
            EXPECT_FALSE(c.refused) << c.count << " frames of " << c.width << "x" << c.height;
            EXPECT_LE(sheet.width(), 16384);
            EXPECT_LE(sheet.height(), 16384);
        } catch (const HostError& e) {
            EXPECT_TRUE(c.refused) << e.what();
            EXPECT_NE(std::string(e.what()).find("more than the 16384 x 16384"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace kinova::host
