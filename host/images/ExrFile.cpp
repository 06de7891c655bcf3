// OpenEXR files through the library's C interface: nothing of the C++ standard library crosses into
// OpenEXR, so the host builds against any OpenEXR whatever C++ library it was built with (Debian's,
// built on libstdc++, under a libc++ build of the tree included).
#include <openexr.h>
// Imath's C conversions of half floats, header only (no table from the library).
#define IMATH_HALF_NO_LOOKUP_TABLE
#include <Imath/half.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/HostError.h"
#include "host/images/FilePublication.h"
#include "host/images/ImageFiles.h"
#include "host/images/RunLengthLines.h"

namespace kinova::host {

namespace {

// Allocations the library could not have on this thread: it reports some of them as damaged data,
// so they are counted where it allocates.
thread_local unsigned tFailedAllocations = 0;

void* allocate(size_t bytes)
{
    void* p = std::malloc(bytes);
    if (!p) ++tFailedAllocations;
    return p;
}

void release(void* p) { std::free(p); }

// The library's last message for a context, kept instead of printed, and whether memory ran out.
struct Messages {
    std::string last;
    unsigned failedAllocations = tFailedAllocations;
};

void keepMessage(exr_const_context_t context, exr_result_t code, const char* message)
{
    void* data = nullptr;
    if (exr_get_user_data(context, &data) == EXR_ERR_SUCCESS && data)
        static_cast<Messages*>(data)->last = message ? message : exr_get_default_error_message(code);
}

exr_context_initializer_t initializer(Messages& messages)
{
    exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
    init.error_handler_fn = keepMessage;
    init.user_data = &messages;
    init.alloc_fn = allocate;
    init.free_fn = release;
    return init;
}

// The context of one file, finished however its use ends.
struct Context {
    exr_context_t context = nullptr;
    ~Context()
    {
        if (context) exr_finish(&context);
    }
};

// Why a call failed: the library's message where it gave one.
std::string reason(exr_result_t code, const Messages& messages)
{
    if (code == EXR_ERR_OUT_OF_MEMORY || tFailedAllocations != messages.failedAllocations) return "out of memory";
    // Its compressor allocates on its own and reports a failure there as a damaged block: memory
    // that cannot be had now says which it was.
    if (void* probe = std::malloc(std::size_t(1) << 20))
        std::free(probe);
    else
        return "out of memory";
    return messages.last.empty() ? std::string(exr_get_default_error_message(code)) : messages.last;
}

// The four channels as EXR names them; a file keeps its channels sorted by name.
const char* const kNames[] = {"R", "G", "B", "A"};

int channelIndex(const char* name)
{
    for (int c = 0; c < 4; ++c)
        if (name && std::strcmp(name, kNames[c]) == 0) return c;
    return -1;
}

// A coding pipeline's channel as one float of interleaved RGBA rows of `width` pixels.
void interleaved(exr_coding_channel_info_t& channel, int width)
{
    channel.user_bytes_per_element = sizeof(float);
    channel.user_data_type = EXR_PIXEL_FLOAT;
    channel.user_pixel_stride = 4 * sizeof(float);
    channel.user_line_stride = 4 * static_cast<int32_t>(sizeof(float)) * width;
}

// Files store values little-endian: the run-length coder packs them as the machine holds them.
bool littleEndian()
{
    const uint16_t one = 1;
    uint8_t first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

// The compressions by their names in exrCompressionNames().
constexpr exr_compression_t kCompressions[] = {EXR_COMPRESSION_NONE, EXR_COMPRESSION_RLE,  EXR_COMPRESSION_ZIPS,
                                               EXR_COMPRESSION_ZIP,  EXR_COMPRESSION_PIZ,  EXR_COMPRESSION_PXR24,
                                               EXR_COMPRESSION_B44,  EXR_COMPRESSION_B44A, EXR_COMPRESSION_DWAA,
                                               EXR_COMPRESSION_DWAB};

// The frame's chunks through the library's own coding, a block of lines at a time.
template <class Check>
void writeChunks(exr_context_t context, int part, const ImageBuffer& image, bool half, int32_t lines,
                 const Check& check)
{
    const int w = image.width(), h = image.height();
    const std::size_t rowFloats = static_cast<std::size_t>(w) * 4;
    // EXR rows run from the top down: each block of lines is copied (and rounded to half floats)
    // on its own, so a frame being written costs a block of memory, not a second frame.
    std::vector<float> block(rowFloats * static_cast<std::size_t>(std::min(h, lines)));
    std::vector<uint16_t> halves(half ? block.size() : 0);
    for (int y = 0; y < h; y += lines) {
        exr_chunk_info_t chunk;
        check(exr_write_scanline_chunk_info(context, part, y, &chunk));
        const int count = std::min(lines, h - chunk.start_y);
        for (int row = 0; row < count; ++row) {
            const float* src = image.at(image.bounds.x1, image.bounds.y2 - 1 - (chunk.start_y + row));
            std::copy(src, src + rowFloats, block.begin() + static_cast<std::ptrdiff_t>(row * rowFloats));
        }
        if (half)
            for (std::size_t i = 0; i < static_cast<std::size_t>(count) * rowFloats; ++i)
                halves[i] = imath_float_to_half(block[i]);
        exr_encode_pipeline_t encode;
        check(exr_encoding_initialize(context, part, &chunk, &encode));
        for (int16_t c = 0; c < encode.channel_count; ++c) {
            exr_coding_channel_info_t& channel = encode.channels[c];
            const std::size_t index = static_cast<std::size_t>(channelIndex(channel.channel_name));
            if (half) {
                channel.user_bytes_per_element = sizeof(uint16_t);
                channel.user_data_type = EXR_PIXEL_HALF;
                channel.user_pixel_stride = 4 * sizeof(uint16_t);
                channel.user_line_stride = 4 * static_cast<int32_t>(sizeof(uint16_t)) * w;
                channel.encode_from_ptr = reinterpret_cast<const uint8_t*>(halves.data() + index);
            } else {
                interleaved(channel, w);
                channel.encode_from_ptr = reinterpret_cast<const uint8_t*>(block.data() + index);
            }
        }
        exr_result_t code = exr_encoding_choose_default_routines(context, part, &encode);
        if (code == EXR_ERR_SUCCESS) code = exr_encoding_run(context, part, &encode);
        exr_encoding_destroy(context, &encode);
        check(code);
    }
}

// The frame a scan line at a time through the run-length coder above, stored with the library.
template <class Check>
void writeRunLengthLines(exr_context_t context, int part, const ImageBuffer& image, bool half, const Check& check)
{
    const int w = image.width(), h = image.height();
    const exr_attr_chlist_t* channels = nullptr;
    check(exr_get_channels(context, part, &channels));
    int order[4];  // RGBA index of each of the file's channels, in its order
    for (int c = 0; c < 4; ++c) order[c] = channelIndex(channels->entries[c].name.str);
    const std::size_t valueBytes = half ? 2 : 4;
    std::vector<uint8_t> packed(4 * valueBytes * static_cast<std::size_t>(w));
    exr::RunLengthLine coder;
    for (int y = 0; y < h; ++y) {
        // EXR rows run from the top down, the picture's from the bottom up.
        const float* row = image.at(image.bounds.x1, image.bounds.y2 - 1 - y);
        uint8_t* out = packed.data();
        for (int c = 0; c < 4; ++c) {
            const float* src = row + order[c];
            if (half) {
                for (int x = 0; x < w; ++x, out += 2) {
                    const uint16_t v = imath_float_to_half(src[4 * x]);
                    std::memcpy(out, &v, 2);
                }
            } else {
                for (int x = 0; x < w; ++x, out += 4) std::memcpy(out, src + 4 * x, 4);
            }
        }
        std::size_t size = 0;
        const uint8_t* data = coder.code(packed.data(), packed.size(), &size);
        check(exr_write_scanline_chunk(context, part, y, data, size));
    }
}

}  // namespace

const std::vector<std::string>& exrCompressionNames()
{
    static const std::vector<std::string> names = {"none",  "rle", "zips", "zip",  "piz",
                                                   "pxr24", "b44", "b44a", "dwaa", "dwab"};
    return names;
}

void writeExr(const std::string& path, const ImageBuffer& image, const ExrFormat& format)
{
    const std::string failure = "cannot write EXR " + path;
    const auto& names = exrCompressionNames();
    const auto named = std::find(names.begin(), names.end(), format.compression);
    if (named == names.end()) throw HostError(failure + ": no compression '" + format.compression + "'");
    const exr_compression_t compression = kCompressions[named - names.begin()];
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) throw HostError(failure + ": the image is empty");
    const exr_pixel_type_t type = format.half ? EXR_PIXEL_HALF : EXR_PIXEL_FLOAT;
    publishFile(path, failure, [&](const std::string& temporary) {
        Messages messages;
        const exr_context_initializer_t init = initializer(messages);
        Context file;
        const auto check = [&](exr_result_t code) {
            if (code != EXR_ERR_SUCCESS) throw HostError(failure + ": " + reason(code, messages));
        };
        errno = 0;
        if (exr_start_write(&file.context, temporary.c_str(), EXR_WRITE_FILE_DIRECTLY, &init) != EXR_ERR_SUCCESS)
            throw HostError(failure + ": " + (errno ? std::strerror(errno) : messages.last.c_str()));
        int part = 0;
        check(exr_add_part(file.context, "", EXR_STORAGE_SCANLINE, &part));
        check(exr_initialize_required_attr_simple(file.context, part, w, h, compression));
        for (const char* name : kNames)
            check(exr_add_channel(file.context, part, name, type, EXR_PERCEPTUALLY_LINEAR, 1, 1));
        // The fastest zip level: frames of a render are written as fast as they come.
        check(exr_set_zip_compression_level(file.context, part, 1));
        check(exr_write_header(file.context));
        int32_t lines = 1;
        check(exr_get_scanlines_per_chunk(file.context, part, &lines));
        if (compression == EXR_COMPRESSION_RLE && lines == 1 && littleEndian()) {
            writeRunLengthLines(file.context, part, image, format.half, check);
        } else {
            writeChunks(file.context, part, image, format.half, lines, check);
        }
        // The line offsets are written as the file closes: a full disk shows there.
        exr_context_t closing = file.context;
        file.context = nullptr;
        check(exr_finish(&closing));
    });
}

ImageBuffer readExr(const std::string& path)
{
    const std::string failure = "cannot read EXR " + path;
    Messages messages;
    const exr_context_initializer_t init = initializer(messages);
    Context file;
    const auto check = [&](exr_result_t code) {
        if (code != EXR_ERR_SUCCESS) throw HostError(failure + ": " + reason(code, messages));
    };
    check(exr_start_read(&file.context, path.c_str(), &init));
    exr_storage_t storage = EXR_STORAGE_SCANLINE;
    check(exr_get_storage(file.context, 0, &storage));
    if (storage != EXR_STORAGE_SCANLINE) throw HostError(failure + ": only scan-line files are read");
    exr_attr_box2i_t window;
    check(exr_get_data_window(file.context, 0, &window));
    exr_attr_box2i_t display;
    check(exr_get_display_window(file.context, 0, &display));
    const long long wide = 1LL + window.max.x - window.min.x, high = 1LL + window.max.y - window.min.y;
    const long long displayWide = 1LL + display.max.x - display.min.x,
                    displayHigh = 1LL + display.max.y - display.min.y;
    if (wide <= 0 || high <= 0 || displayWide <= 0 || displayHigh <= 0)
        throw HostError(failure + ": the image is empty");
    if (const std::string why = oversizeReason(std::max(wide, displayWide), std::max(high, displayHigh)); !why.empty())
        throw HostError(failure + ": " + why);
    const int w = static_cast<int>(wide), h = static_cast<int>(high);
    // A channel the file lacks keeps its fill: a file without alpha is opaque.
    std::vector<float> rows(static_cast<std::size_t>(w) * h * 4, 0.0f);
    for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 1.0f;
    int32_t lines = 1;
    check(exr_get_scanlines_per_chunk(file.context, 0, &lines));
    // Half channels are decoded as they are stored and widened here: the library's own conversion
    // of several lines at a time was seen to misplace lines.
    std::vector<uint16_t> halves;
    for (int y = window.min.y; y <= window.max.y; y += lines) {
        exr_chunk_info_t chunk;
        check(exr_read_scanline_chunk_info(file.context, 0, y, &chunk));
        exr_decode_pipeline_t decode;
        check(exr_decoding_initialize(file.context, 0, &chunk, &decode));
        const std::size_t firstFloat = static_cast<std::size_t>(chunk.start_y - window.min.y) * w * 4;
        const std::size_t chunkValues = static_cast<std::size_t>(chunk.height) * w * 4;
        bool widen[4] = {false, false, false, false};
        for (int16_t c = 0; c < decode.channel_count; ++c) {
            exr_coding_channel_info_t& channel = decode.channels[c];
            const int index = channelIndex(channel.channel_name);
            // Other channels, and subsampled ones, are not read.
            if (index < 0 || channel.x_samples != 1 || channel.y_samples != 1) {
                channel.decode_to_ptr = nullptr;
                continue;
            }
            if (channel.data_type == EXR_PIXEL_HALF) {
                if (halves.size() < chunkValues) halves.resize(chunkValues);
                widen[index] = true;
                channel.user_bytes_per_element = sizeof(uint16_t);
                channel.user_data_type = EXR_PIXEL_HALF;
                channel.user_pixel_stride = 4 * sizeof(uint16_t);
                channel.user_line_stride = 4 * static_cast<int32_t>(sizeof(uint16_t)) * w;
                channel.decode_to_ptr = reinterpret_cast<uint8_t*>(halves.data() + index);
            } else {
                interleaved(channel, w);
                channel.decode_to_ptr =
                    reinterpret_cast<uint8_t*>(rows.data() + firstFloat + static_cast<std::size_t>(index));
            }
        }
        exr_result_t code = exr_decoding_choose_default_routines(file.context, 0, &decode);
        if (code == EXR_ERR_SUCCESS) code = exr_decoding_run(file.context, 0, &decode);
        exr_decoding_destroy(file.context, &decode);
        check(code);
        for (int index = 0; index < 4; ++index)
            if (widen[index])
                for (std::size_t i = static_cast<std::size_t>(index); i < chunkValues; i += 4)
                    rows[firstFloat + i] = imath_half_to_float(halves[i]);
    }
    // The picture is the display window, the data window placed where the file says and transparent
    // around it; data outside the display window is not shown, so it is dropped.
    const int dw = static_cast<int>(displayWide), dh = static_cast<int>(displayHigh);
    ImageBuffer out(OfxRectI{0, 0, dw, dh});
    const int left = std::max(window.min.x, display.min.x), right = std::min(window.max.x, display.max.x);
    for (int y = std::max(window.min.y, display.min.y); y <= std::min(window.max.y, display.max.y); ++y) {
        if (left > right) break;
        const float* src = rows.data() + (static_cast<std::size_t>(y - window.min.y) * w + (left - window.min.x)) * 4;
        // EXR rows run from the top down, the picture's from the bottom up.
        std::copy(src, src + 4 * (right - left + 1), out.at(left - display.min.x, dh - 1 - (y - display.min.y)));
    }
    return out;
}

}  // namespace kinova::host
