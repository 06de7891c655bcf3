// EXR files whose data window is not their display window: the picture is the display window,
// the data placed where the file says and transparent around it, as a host conforming inputs
// for an effect without multi-resolution support gives them.

#include <gtest/gtest.h>

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>

#include <vector>

#include "CommandLineSupport.h"
#include "HostTestSupport.h"
#include "host/images/ImageFiles.h"

namespace kinova::host {
namespace {

// A 600 x 300 data window at (200, 100), from the top left, in a 1920 x 1080 display window;
// each pixel's red and green name its column and row in the file.
void writeWindowed(const std::string& path) {
    const Imath::Box2i display(Imath::V2i(0, 0), Imath::V2i(1919, 1079));
    const Imath::Box2i data(Imath::V2i(200, 100), Imath::V2i(799, 399));
    Imf::Header header(display, data);
    const int w = 600, h = 300;
    std::vector<float> pixels(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = float(200 + x);
            p[1] = float(100 + y);
            p[2] = 0.25f;
            p[3] = 1;
        }
    Imf::FrameBuffer frame;
    char* base = reinterpret_cast<char*>(pixels.data()) - (100 * w + 200) * 4 * sizeof(float);
    const char* names[] = {"R", "G", "B", "A"};
    for (int c = 0; c < 4; ++c) {
        header.channels().insert(names[c], Imf::Channel(Imf::FLOAT));
        frame.insert(names[c], Imf::Slice(Imf::FLOAT, base + c * sizeof(float), 4 * sizeof(float),
                                          4 * sizeof(float) * w));
    }
    Imf::OutputFile file(path.c_str(), header);
    file.setFrameBuffer(frame);
    file.writePixels(h);
}

// Pixels wrong against the file: the data window at its place (rows counted from the bottom
// here), transparent elsewhere.
int misplaced(const ImageBuffer& picture) {
    int wrong = 0;
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            const int fileRow = 1079 - y;
            const bool inside = x >= 200 && x < 800 && fileRow >= 100 && fileRow < 400;
            const float expected[4] = {inside ? float(x) : 0, inside ? float(fileRow) : 0, inside ? 0.25f : 0,
                                       inside ? 1.0f : 0};
            const float* p = picture.at(x, y);
            for (int c = 0; c < 4; ++c)
                if (p[c] != expected[c]) ++wrong;
        }
    return wrong;
}

TEST(ExrDataWindow, IsPlacedInItsDisplayWindow) {
    const test::TempFolder temp("exr-window");
    writeWindowed(temp / "windowed.exr");
    const ImageBuffer picture = readImageFile(temp / "windowed.exr");
    ASSERT_EQ(picture.width(), 1920);
    ASSERT_EQ(picture.height(), 1080);
    EXPECT_EQ(misplaced(picture), 0);
    // Through movara-render, as the input of an effect that gives its Source back.
    const test::Outcome r = test::run({test::fixture("FamilyFixture.ofx"), "--plugin", "com.kinova.test.Family",
                                       "--input", "Source=" + temp / "windowed.exr", "--frames", "0", "--exr",
                                       "--out", temp / "o"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(misplaced(readImageFile(temp / "o/frame_0000.exr")), 0);
}

}  // namespace
}  // namespace kinova::host
