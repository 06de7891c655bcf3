// OpenEXR files without the OpenEXR library, for hosts built where it is missing (Windows cross
// builds): float R, G, B, A scan lines without compression, which any EXR reader opens. The reader
// takes back only files of that form.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/HostError.h"
#include "host/images/FilePublication.h"
#include "host/images/ImageFiles.h"

namespace kinova::host {

namespace {

constexpr uint32_t kMagic = 20000630;
constexpr int32_t kFloat = 2;
// Channels are stored in name order.
const char* const kChannelNames[] = {"A", "B", "G", "R"};
// Where each stored channel sits in the buffer's interleaved R, G, B, A pixel, in the same order
// as kChannelNames: A is float 3, R is float 0. The two arrays must change together.
constexpr int kChannelOfName[] = {3, 2, 1, 0};

template <class T>
void put(std::string& out, T value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));  // EXR is little-endian, as are the targets
    out.append(bytes, sizeof(T));
}

// Appends one header attribute: name and type, each ended by a zero byte, then a 4-byte value size
// and the value. readExr counts on this layout when it skips 4 bytes after the type to reach the
// window.
void attribute(std::string& out, const char* name, const char* type, const std::string& value)
{
    out.append(name).push_back('\0');
    out.append(type).push_back('\0');
    put<int32_t>(out, static_cast<int32_t>(value.size()));
    out += value;
}

// Builds the header from the size alone, so equal sizes give equal bytes. readExr rebuilds it to
// compare with a file's start, so a change to any attribute here makes it refuse files written
// before the change.
std::string header(int w, int h)
{
    std::string channels;
    for (const char* name : kChannelNames) {
        channels.append(name).push_back('\0');
        put<int32_t>(channels, kFloat);
        put<uint32_t>(channels, 0);  // pLinear and reserved
        put<int32_t>(channels, 1);
        put<int32_t>(channels, 1);
    }
    // An empty name ends the channel list, as one ends the whole header below.
    channels.push_back('\0');
    std::string window;
    // The window's corners are inclusive: a 1920x1080 image stores 0, 0, 1919, 1079.
    for (int32_t v : {0, 0, w - 1, h - 1}) put<int32_t>(window, v);
    std::string one, centre;
    put<float>(one, 1.0f);
    put<float>(centre, 0.0f);
    put<float>(centre, 0.0f);

    std::string out;
    put<uint32_t>(out, kMagic);
    put<uint32_t>(out, 2);  // version 2, single-part scan lines
    attribute(out, "channels", "chlist", channels);
    // The value is one byte holding zero, which means no compression; an empty string would write
    // a value of size 0.
    attribute(out, "compression", "compression", std::string(1, '\0'));
    attribute(out, "dataWindow", "box2i", window);
    attribute(out, "displayWindow", "box2i", window);
    attribute(out, "lineOrder", "lineOrder", std::string(1, '\0'));
    attribute(out, "pixelAspectRatio", "float", one);
    attribute(out, "screenWindowCenter", "v2f", centre);
    attribute(out, "screenWindowWidth", "float", one);
    out.push_back('\0');
    return out;
}

}  // namespace

const std::vector<std::string>& exrCompressionNames()
{
    static const std::vector<std::string> names = {"none",  "rle", "zips", "zip",  "piz",
                                                   "pxr24", "b44", "b44a", "dwaa", "dwab"};
    return names;
}

// Whatever the compression asked, the lines are stored without one; half floats need the library.
void writeExr(const std::string& path, const ImageBuffer& image, const ExrFormat& format)
{
    if (format.half) throw HostError("cannot write EXR " + path + ": this build writes float EXR files only");
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) throw HostError("cannot write EXR " + path + ": the image is empty");
    std::string bytes = header(w, h);
    // A stored line is its 4-byte row number, its 4-byte data size and four float channels: 1608
    // bytes for a width of 100.
    const uint64_t lineBytes = 8 + 4ull * 4 * static_cast<uint64_t>(w);
    // Lines start after the header and a table of one 8-byte offset per row. With no compression
    // their lengths are equal, so the whole table can be written before any pixel.
    const uint64_t first = bytes.size() + 8ull * h;
    for (int row = 0; row < h; ++row) put<uint64_t>(bytes, first + lineBytes * row);
    std::vector<float> line(static_cast<size_t>(w));
    for (int row = 0; row < h; ++row) {
        put<int32_t>(bytes, row);
        // The size field counts the channel data only, without the 8 bytes in front of it.
        put<int32_t>(bytes, static_cast<int32_t>(lineBytes - 8));
        // EXR rows run from the top down.
        const float* src = image.at(image.bounds.x1, image.bounds.y2 - 1 - row);
        // Within a line the channels are planar: the whole row of A, then B, G and R.
        for (const int c : kChannelOfName) {
            for (int x = 0; x < w; ++x) line[x] = src[4 * x + c];
            bytes.append(reinterpret_cast<const char*>(line.data()), line.size() * sizeof(float));
        }
    }
    const std::string failure = "cannot write EXR " + path;
    publishFile(path, failure, [&](const std::string& temporary) {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the test, so that a failure in flushing the last buffered bytes is
        // reported too.
        stream.close();
        if (!stream) throw HostError(failure + ": " + std::strerror(errno ? errno : EIO));
    });
}

ImageBuffer readExr(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string failure = "cannot read EXR " + path;
    // The iterators read the stream's buffer directly and leave its state alone, so this catches a
    // file that could not be opened.
    if (!in.eof() && !in) throw HostError(failure + ": " + std::strerror(errno));
    // Only the form writeExr makes: its header, byte for byte, tells the size.
    int32_t window[4];
    const std::string marker = std::string("dataWindow") + '\0' + "box2i" + '\0';
    const size_t at = bytes.find(marker);
    // The marker must be followed by the 4-byte value size and the 16 bytes of the window, or the
    // copy below would read past the end.
    if (at == std::string::npos || bytes.size() < at + marker.size() + 4 + 16)
        throw HostError(failure + ": not an uncompressed float RGBA file of this host");
    std::memcpy(window, bytes.data() + at + marker.size() + 4, sizeof window);
    // Summed in 64 bits, since corners read from a file can be far enough apart to overflow an
    // int.
    const long long wide = 1LL + window[2] - window[0], high = 1LL + window[3] - window[1];
    if (window[0] != 0 || window[1] != 0 || wide <= 0 || high <= 0)
        throw HostError(failure + ": not an uncompressed float RGBA file of this host");
    // Asked before the size is narrowed to int and before the pixel buffer is allocated.
    if (const std::string why = oversizeReason(wide, high); !why.empty()) throw HostError(failure + ": " + why);
    const int w = static_cast<int>(wide), h = static_cast<int>(high);
    const std::string expected = header(w, h);
    const uint64_t lineBytes = 8 + 4ull * 4 * static_cast<uint64_t>(w);
    // The exact length is checked as well: each row takes 8 bytes of offset table plus its line.
    // The copy loop relies on this and does no bounds checks of its own.
    if (bytes.compare(0, expected.size(), expected) != 0 || bytes.size() != expected.size() + (8 + lineBytes) * h)
        throw HostError(failure + ": not an uncompressed float RGBA file of this host");

    ImageBuffer out(OfxRectI{0, 0, w, h});
    const char* line = bytes.data() + expected.size() + 8ull * h;
    for (int row = 0; row < h; ++row, line += lineBytes) {
        // File row 0 is the top of the picture, while y grows upwards in the buffer, so it lands
        // on y = h - 1.
        float* dst = out.at(0, h - 1 - row);
        const char* channel = line + 8;
        for (const int c : kChannelOfName) {
            // Copied bytewise because the header's length gives no promise that the floats are
            // aligned.
            for (int x = 0; x < w; ++x) std::memcpy(dst + 4 * x + c, channel + 4 * x, sizeof(float));
            channel += 4ull * w;
        }
    }
    return out;
}

}  // namespace kinova::host
