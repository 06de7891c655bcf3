/*
 * Moves pictures between ImageBuffer and EXR files through an interleaved block of RGBA floats.
 * EXR rows run downwards and ImageBuffer rows upwards, so both directions flip the row order in
 * that block. Writing goes to a temporary path handed over by publishFile, while reading checks
 * the dimensions before it allocates. Library exceptions are turned into HostError messages that
 * carry the path.
 */
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfOutputFile.h>
#include <ImfStdIO.h>

#include <ImfThreading.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <mutex>
#include <thread>

#include "host/HostError.h"
#include "host/images/FilePublication.h"
#include "host/images/ImageFiles.h"

namespace kinova::host {

namespace {
// Compression of the scan-line blocks runs on OpenEXR's own threads.
void useAllCores() {
    // The thread count is global to the library, so it is set once even when several threads write
    // at the same time.
    static std::once_flag once;
    std::call_once(once, [] { Imf::setGlobalThreadCount(static_cast<int>(std::thread::hardware_concurrency())); });
}
}  // namespace

void writeExr(const std::string& path, const ImageBuffer& image) {
    useAllCores();
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) throw HostError("cannot write EXR " + path + ": the image is empty");
    // EXR rows run from the top down.
    std::vector<float> rows(static_cast<std::size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row) {
        // Addressed through bounds because the image need not start at 0, 0; y2 is exclusive,
        // which makes y2 - 1 the top row.
        const float* src = image.at(image.bounds.x1, image.bounds.y2 - 1 - row);
        std::copy(src, src + 4 * w, rows.begin() + static_cast<std::ptrdiff_t>(row) * w * 4);
    }
    const std::string failure = "cannot write EXR " + path;
    publishFile(path, failure, [&](const std::string& temporary) {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        // Failures have to leave this callback as exceptions, since it returns nothing that could
        // report them.
        if (!stream) throw HostError(failure + ": " + std::strerror(errno));
        try {
            Imf::StdOFStream out(stream, temporary.c_str());
            Imf::Header header(w, h);
            // The fastest zip level: frames of a render are written as fast as they come.
            header.zipCompressionLevel() = 1;
            const char* names[] = {"R", "G", "B", "A"};
            Imf::FrameBuffer frame;
            for (int c = 0; c < 4; ++c) {
                header.channels().insert(names[c], Imf::Channel(Imf::FLOAT));
                // The four slices share one block: each starts at its channel's float and steps
                // over four floats per pixel and w pixels per row. They only point into rows,
                // which must therefore outlive the file object.
                frame.insert(names[c],
                             Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(rows.data() + c), 4 * sizeof(float),
                                        4 * sizeof(float) * static_cast<std::size_t>(w)));
            }
            // The line offsets are written when the file object closes, so the stream is
            // checked after it.
            {
                Imf::OutputFile file(out, header);
                file.setFrameBuffer(frame);
                file.writePixels(h);
            }
        } catch (const std::exception& e) {
            throw HostError(failure + ": " + e.what());
        }
        // Closing flushes the last buffered bytes, so a full disk may show only here. errno can
        // still be 0 after a stream failure, and EIO then stands in.
        stream.close();
        if (!stream) throw HostError(failure + ": " + std::strerror(errno ? errno : EIO));
    });
}

ImageBuffer readExr(const std::string& path) {
    try {
        Imf::InputFile file(path.c_str());
        const Imath::Box2i window = file.header().dataWindow();
        // Both ends of the window belong to it, hence the 1. Starting with a long long keeps
        // extreme coordinates from overflowing int.
        const long long wide = 1LL + window.max.x - window.min.x, high = 1LL + window.max.y - window.min.y;
        if (wide <= 0 || high <= 0) throw HostError("cannot read EXR " + path + ": the image is empty");
        if (const std::string why = oversizeReason(wide, high); !why.empty())
            throw HostError("cannot read EXR " + path + ": " + why);
        const int w = static_cast<int>(wide), h = static_cast<int>(high);
        std::vector<float> rows(static_cast<std::size_t>(w) * h * 4);
        const char* names[] = {"R", "G", "B", "A"};
        const double fills[] = {0, 0, 0, 1};  // a file without alpha is opaque
        Imf::FrameBuffer frame;
        // The slices are addressed by the data window's absolute coordinates.
        char* base =
            reinterpret_cast<char*>(rows.data()) - (static_cast<std::ptrdiff_t>(window.min.y) * w + window.min.x) * 4 *
                                                       static_cast<std::ptrdiff_t>(sizeof(float));
        // The library finds pixel (x, y) by adding x and y strides to the base, so the base is
        // moved back by the window's origin. With the origin at (10, 20) and w = 100 that is (2000
        // + 10) * 4 floats, and pixel (10, 20) lands on rows[0]. A channel absent from the file
        // takes its fill value.
        for (int c = 0; c < 4; ++c)
            frame.insert(names[c], Imf::Slice(Imf::FLOAT, base + c * sizeof(float), 4 * sizeof(float),
                                              4 * sizeof(float) * static_cast<std::size_t>(w), 1, 1, fills[c]));
        file.setFrameBuffer(frame);
        file.readPixels(window.min.y, window.max.y);
        // The window's position is dropped: the returned picture starts at 0, 0 wherever the file
        // placed it.
        ImageBuffer out(OfxRectI{0, 0, w, h});
        for (int row = 0; row < h; ++row) {
            const float* src = rows.data() + static_cast<std::size_t>(row) * w * 4;
            std::copy(src, src + 4 * w, out.at(0, h - 1 - row));
        }
        return out;
    } catch (const HostError&) {
        // These already name the path and the reason, so they pass on unchanged instead of being
        // wrapped again below.
        throw;
    } catch (const std::exception& e) {
        throw HostError("cannot read EXR " + path + ": " + e.what());
    }
}

}  // namespace kinova::host
