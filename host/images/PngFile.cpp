/*
 * Converts between 8-bit straight-alpha PNG files, stored top down, and premultiplied float
 * pictures, stored bottom up. Reading uses libpng's simplified interface, where the header is
 * judged before pixels are allocated. Writing turns the picture into straight bytes, then hands
 * them to the row writer under a temporary name that is published once complete. libpng's errors
 * leave the row writer by longjmp, come back as false with a message, and become a HostError only
 * outside it.
 */
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "host/HostError.h"
#include "host/images/FilePublication.h"
#include "host/images/ImageFiles.h"

namespace kinova::host {

ImageBuffer readPng(const std::string& path)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw HostError("cannot read PNG " + path + ": " + image.message);
    // Only the header has been read so far, so a huge declared size is refused before rgba is
    // allocated. The throw skips the finishing call, so libpng's state is freed by hand.
    if (const std::string why = oversizeReason(image.width, image.height); !why.empty()) {
        png_image_free(&image);
        throw HostError("cannot read PNG " + path + ": " + why);
    }
    // Must be set before PNG_IMAGE_SIZE, which derives the byte count from it. libpng converts
    // palette, grey and 16-bit files to this layout, and gives a file without alpha an alpha of
    // 255.
    image.format = PNG_FORMAT_RGBA;
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        const std::string why = image.message;
        png_image_free(&image);
        throw HostError("cannot read PNG " + path + ": " + why);
    }
    ImageBuffer out(OfxRectI{0, 0, w, h});
    for (int row = 0; row < h; ++row) {
        const unsigned char* src = rgba.data() + static_cast<std::size_t>(row) * w * 4;
        for (int x = 0; x < w; ++x) {
            // File row 0 is the top one and lands at y = h - 1.
            float* p = out.at(x, h - 1 - row);
            const float a = src[4 * x + 3] / 255.0f;
            for (int c = 0; c < 3; ++c) p[c] = src[4 * x + c] / 255.0f * a;  // OFX images are premultiplied
            p[3] = a;
        }
    }
    return out;
}

namespace {

// 0..1 to 0..255, rounded half away from zero as std::lround does: a float plus one half is exact in
// double, so the sum's floor is the rounding, without a call per value. NaN and values below 0 give
// 0, values above 1 give 255.
unsigned char to8(float v)
{
    const float clamped = v > 0 ? std::min(v, 1.0f) : 0.0f;
    return static_cast<unsigned char>(static_cast<double>(clamped * 255.0f) + 0.5);
}

}  // namespace

void toStraight8(const float* p, unsigned char* out)
{
    // The colours are divided by the clamped alpha, so an alpha above 1 counts as 1. An alpha of
    // zero, below zero or NaN gives four zero bytes and no division. For example, colour 0.25 at
    // alpha 0.5 is 0.5 straight, 127.5 scaled, and is stored as 128.
    const float a = p[3] > 0 ? std::min(p[3], 1.0f) : 0.0f;
    for (int c = 0; c < 3; ++c) out[c] = to8(a > 0 ? p[c] / a : 0.0f);
    out[3] = to8(a);
}

namespace {

// libpng requires that an error handler not return, so the text is stored first and control then
// jumps to the setjmp in writeRows.
void pngError(png_structp png, png_const_charp message)
{
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

// Given as an empty function because libpng would print warnings to stderr if passed null.
void pngWarning(png_structp, png_const_charp) {}

// Where the rows go, and what the system said when a write failed (a full disk).
struct PngOutput {
    std::FILE* file;
    std::string* error;
};

void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<PngOutput*>(png_get_io_ptr(png));
    // Jumps directly instead of through pngError, so the system's own reason stays in the message.
    // A short write that leaves errno at 0 is reported as EIO.
    if (std::fwrite(data, 1, length, out->file) != length) {
        *out->error = std::strerror(errno ? errno : EIO);
        png_longjmp(png, 1);
    }
}

void pngFlush(png_structp png) { std::fflush(static_cast<PngOutput*>(png_get_io_ptr(png))->file); }

// Plain C on purpose: libpng reports errors by longjmp, so nothing here may need destroying.
bool writeRows(const char* path, int width, int height, const unsigned char* rgba, std::string* error)
{
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        *error = std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // Reached with png or info null; libpng accepts both.
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        *error = "out of memory";
        return false;
    }
    // Errors raised by the libpng calls below return here with the message already stored. file,
    // png and info are not changed between setjmp and such a jump, so their values still hold for
    // the cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    PngOutput output{file, error};
    errno = 0;
    png_set_write_fn(png, &output, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Previews are written as fast as frames render: light compression, one cheap filter.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rgba + static_cast<std::size_t>(y) * width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only now, so a full disk can first show here. fclose
    // stands first in the test so that the file is closed even when the flush failed.
    const bool flushed = std::fflush(file) == 0;
    if (std::fclose(file) != 0 || !flushed) {
        *error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

void writePngRgba8(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba)
{
    if (width <= 0 || height <= 0) throw HostError("cannot write PNG " + path + ": the image is empty");
    // writeRows reads through a bare pointer and cannot check the length itself.
    if (rgba.size() < static_cast<std::size_t>(width) * height * 4)
        throw HostError("cannot write PNG " + path + ": too few pixels");
    const std::string failure = "cannot write PNG " + path;
    publishFile(path, failure, [&](const std::string& temporary) {
        std::string error;
        if (!writeRows(temporary.c_str(), width, height, rgba.data(), &error)) throw HostError(failure + ": " + error);
    });
}

void writePng(const std::string& path, const ImageBuffer& image)
{
    const int w = image.width(), h = image.height();
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
            toStraight8(image.at(image.bounds.x1 + x, image.bounds.y2 - 1 - row),
                        rgba.data() + (static_cast<std::size_t>(row) * w + x) * 4);
    writePngRgba8(path, w, h, rgba);
}

}  // namespace kinova::host
