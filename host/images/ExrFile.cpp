#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfOutputFile.h>
#include <ImfStdIO.h>

#include <ImfThreading.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <mutex>
#include <new>
#include <thread>

#include "host/HostError.h"
#include "host/images/FilePublication.h"
#include "host/images/ImageFiles.h"

namespace kinova::host {

void startExrThreads() {
    // Compression of the scan-line blocks runs on OpenEXR's own threads. Changing their number
    // while a file is being read races inside the library, and making them when memory is short
    // can leave the pool half made: made once, first.
    static std::once_flag once;
    std::call_once(once, [] { Imf::setGlobalThreadCount(static_cast<int>(std::thread::hardware_concurrency())); });
}

void writeExr(const std::string& path, const ImageBuffer& image) {
    startExrThreads();
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) throw HostError("cannot write EXR " + path + ": the image is empty");
    const std::string failure = "cannot write EXR " + path;
    publishFile(path, failure, [&](const std::string& temporary) {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        if (!stream) throw HostError(failure + ": " + std::strerror(errno));
        try {
            Imf::StdOFStream out(stream, temporary.c_str());
            Imf::Header header(w, h);
            // The fastest zip level: frames of a render are written as fast as they come.
            header.zipCompressionLevel() = 1;
            const char* names[] = {"R", "G", "B", "A"};
            for (int c = 0; c < 4; ++c) header.channels().insert(names[c], Imf::Channel(Imf::FLOAT));
            // EXR rows run from the top down: they are copied a band at a time, so that a frame being
            // written costs a band of memory, not a second frame. A band is many 16-line compression
            // blocks, which the library's threads compress side by side; the file's bytes are the same.
            constexpr int kBandRows = 512;
            const std::size_t rowFloats = static_cast<std::size_t>(w) * 4;
            std::vector<float> band(rowFloats * static_cast<std::size_t>(std::min(h, kBandRows)));
            // The line offsets are written when the file object closes, so the stream is
            // checked after it.
            {
                Imf::OutputFile file(out, header);
                for (int first = 0; first < h; first += kBandRows) {
                    const int rows = std::min(kBandRows, h - first);
                    for (int row = 0; row < rows; ++row) {
                        const float* src = image.at(image.bounds.x1, image.bounds.y2 - 1 - (first + row));
                        std::copy(src, src + rowFloats, band.begin() + static_cast<std::ptrdiff_t>(row * rowFloats));
                    }
                    // Line y of the file is row y - first of the band.
                    char* origin = reinterpret_cast<char*>(band.data()) -
                                   static_cast<std::ptrdiff_t>(first) * static_cast<std::ptrdiff_t>(rowFloats * sizeof(float));
                    Imf::FrameBuffer frame;
                    for (int c = 0; c < 4; ++c)
                        frame.insert(names[c], Imf::Slice(Imf::FLOAT, origin + c * sizeof(float), 4 * sizeof(float),
                                                          rowFloats * sizeof(float)));
                    file.setFrameBuffer(frame);
                    file.writePixels(rows);
                }
            }
        } catch (const std::bad_alloc&) {
            throw HostError(failure + ": out of memory");
        } catch (const std::exception& e) {
            throw HostError(failure + ": " + e.what());
        }
        stream.close();
        if (!stream) throw HostError(failure + ": " + std::strerror(errno ? errno : EIO));
    });
}

ImageBuffer readExr(const std::string& path) {
    startExrThreads();
    try {
        Imf::InputFile file(path.c_str());
        const Imath::Box2i window = file.header().dataWindow();
        const Imath::Box2i display = file.header().displayWindow();
        const long long wide = 1LL + window.max.x - window.min.x, high = 1LL + window.max.y - window.min.y;
        const long long displayWide = 1LL + display.max.x - display.min.x,
                        displayHigh = 1LL + display.max.y - display.min.y;
        if (wide <= 0 || high <= 0 || displayWide <= 0 || displayHigh <= 0)
            throw HostError("cannot read EXR " + path + ": the image is empty");
        if (const std::string why = oversizeReason(std::max(wide, displayWide), std::max(high, displayHigh));
            !why.empty())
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
        for (int c = 0; c < 4; ++c)
            frame.insert(names[c], Imf::Slice(Imf::FLOAT, base + c * sizeof(float), 4 * sizeof(float),
                                              4 * sizeof(float) * static_cast<std::size_t>(w), 1, 1, fills[c]));
        file.setFrameBuffer(frame);
        file.readPixels(window.min.y, window.max.y);
        // The picture is the display window, the data window placed where the file says and
        // transparent around it; data outside the display window is not shown, so it is dropped.
        const int dw = static_cast<int>(displayWide), dh = static_cast<int>(displayHigh);
        ImageBuffer out(OfxRectI{0, 0, dw, dh});
        const int left = std::max(window.min.x, display.min.x), right = std::min(window.max.x, display.max.x);
        for (int y = std::max(window.min.y, display.min.y); y <= std::min(window.max.y, display.max.y); ++y) {
            if (left > right) break;
            const float* src =
                rows.data() + (static_cast<std::size_t>(y - window.min.y) * w + (left - window.min.x)) * 4;
            // EXR rows run from the top down, the picture's from the bottom up.
            std::copy(src, src + 4 * (right - left + 1), out.at(left - display.min.x, dh - 1 - (y - display.min.y)));
        }
        return out;
    } catch (const HostError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw HostError("cannot read EXR " + path + ": out of memory");
    } catch (const std::exception& e) {
        throw HostError("cannot read EXR " + path + ": " + e.what());
    }
}

}  // namespace kinova::host
