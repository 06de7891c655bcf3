// Image files and pictures of the command line: PNG and EXR round trips, bad files, fitting,
// the built-in logo and the contact sheet.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "HostTestSupport.h"
#include "host/HostError.h"
#include "host/images/BuiltinLogo.h"
#include "host/images/ContactSheet.h"
#include "host/images/ImageFiles.h"
#include "host/images/Resample.h"

namespace kinova::host {
namespace {

using test::TempFolder;

ImageBuffer gradient(int w, int h) {
    ImageBuffer b(OfxRectI{0, 0, w, h});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* p = b.at(x, y);
            p[3] = float((x + y) % 3) / 2.0f;  // alpha 0, 0.5 and 1
            p[0] = p[3] * float(x) / float(w);
            p[1] = p[3] * float(y) / float(h);
            p[2] = p[3] * 0.25f;
        }
    return b;
}

TEST(ImageFiles, ExrKeepsEveryFloatAndTheRowOrder) {
    TempFolder temp("exr");
    ImageBuffer b = gradient(7, 5);
    b.at(0, 0)[0] = -3.5f;    // values outside 0..1 survive
    b.at(6, 4)[2] = 1234.5f;  // the top-right pixel
    writeExr(temp / "a.exr", b);
    const ImageBuffer back = readImageFile(temp / "a.exr");
    EXPECT_EQ(back.width(), 7);
    EXPECT_EQ(back.height(), 5);
    EXPECT_EQ(back.pixels, b.pixels);
}

TEST(ImageFiles, PngKeepsStraightAlphaWithinOneStep) {
    TempFolder temp("png");
    const ImageBuffer b = gradient(9, 4);
    writePng(temp / "a.png", b);
    const ImageBuffer back = readImageFile(temp / "a.png");
    ASSERT_EQ(back.pixels.size(), b.pixels.size());
    for (std::size_t i = 0; i < b.pixels.size(); ++i) EXPECT_NEAR(back.pixels[i], b.pixels[i], 1.0 / 255) << i;
    EXPECT_NEAR(back.at(8, 3)[0], b.at(8, 3)[0], 1.0 / 255);  // row order: the top row stays on top
}

TEST(ImageFiles, UnreadableFilesGiveAClearError) {
    TempFolder temp("bad");
    { std::ofstream(temp / "text.png") << "not an image"; }
    {
        std::ofstream f(temp / "cut.png", std::ios::binary);
        f.write("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    }
    {
        std::ofstream f(temp / "cut.exr", std::ios::binary);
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
            ADD_FAILURE() << path << " was read";
        } catch (const HostError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(Resample, FittingShrinksLargePicturesAndCentresSmallOnes) {
    ImageBuffer wide(OfxRectI{0, 0, 40, 20}, 1, 1, 1, 1);
    const ImageBuffer fitted = fitInto(wide, {0, 0, 20, 20});
    EXPECT_FLOAT_EQ(fitted.at(10, 4)[3], 0);  // 20 x 10, centred: rows 5 to 14
    EXPECT_FLOAT_EQ(fitted.at(10, 5)[3], 1);
    EXPECT_FLOAT_EQ(fitted.at(0, 14)[3], 1);
    EXPECT_FLOAT_EQ(fitted.at(19, 15)[3], 0);
    const ImageBuffer small = gradient(4, 2);
    const ImageBuffer centred = fitInto(small, {0, 0, 10, 10});
    EXPECT_EQ(centred.at(3, 4)[0], small.at(0, 0)[0]);
    EXPECT_EQ(centred.at(6, 5)[3], small.at(3, 1)[3]);
    // Averaging keeps the total coverage.
    const ImageBuffer half = resizeByArea(gradient(8, 6), 4, 3);
    double before = 0, after = 0;
    const ImageBuffer full = gradient(8, 6);
    for (std::size_t i = 3; i < full.pixels.size(); i += 4) before += full.pixels[i];
    for (std::size_t i = 3; i < half.pixels.size(); i += 4) after += half.pixels[i];
    EXPECT_NEAR(after * 4, before, 1e-4);
}

TEST(BuiltinLogo, IsAnAntiAliasedShapeOnTransparency) {
    const ImageBuffer logo = builtinLogo(320, 180);
    EXPECT_EQ(logo.width(), 320);
    EXPECT_FLOAT_EQ(logo.at(0, 0)[3], 0);
    EXPECT_FLOAT_EQ(logo.at(319, 179)[3], 0);
    EXPECT_FLOAT_EQ(logo.at(160, 70)[3], 1);  // inside the card, below the word
    int soft = 0;
    bool premultiplied = true;
    for (std::size_t i = 0; i < logo.pixels.size(); i += 4) {
        const float a = logo.pixels[i + 3];
        if (a > 0.05f && a < 0.95f) ++soft;
        for (int c = 0; c < 3; ++c) premultiplied = premultiplied && logo.pixels[i + c] <= a + 1e-6f;
    }
    EXPECT_GT(soft, 100);
    EXPECT_TRUE(premultiplied);
}

TEST(ContactSheet, LaysFramesOutInAGridOverACheckerboard) {
    ContactSheet sheet(64, 36, 5);
    EXPECT_EQ(sheet.columns() * sheet.rows() >= 5, true);
    EXPECT_EQ(sheet.thumbWidth(), 64);
    sheet.add(0, 0, ImageBuffer(OfxRectI{0, 0, 64, 36}, 1, 0, 0, 1));  // opaque red
    sheet.add(1, 1, ImageBuffer(OfxRectI{0, 0, 64, 36}));              // fully transparent
    auto pixel = [&](int x, int y) { return &sheet.pixels()[(static_cast<std::size_t>(y) * sheet.width() + x) * 4]; };
    int x0, top0, x1, top1;
    sheet.thumbOrigin(0, &x0, &top0);
    sheet.thumbOrigin(1, &x1, &top1);
    EXPECT_EQ(pixel(x0 + 30, top0 + 18)[0], 255);
    EXPECT_EQ(pixel(x0 + 30, top0 + 18)[1], 0);
    const unsigned char dark = pixel(x1 + 1, top1 + 1)[0], light = pixel(x1 + 9, top1 + 1)[0];
    EXPECT_NE(dark, light);  // the checkerboard shows through
    // The frame number is drawn under the thumbnail.
    bool label = false;
    for (int y = top1 + sheet.thumbHeight(); y < top1 + sheet.thumbHeight() + 16; ++y)
        for (int x = x1; x < x1 + 12; ++x) label = label || pixel(x, y)[0] == 235;
    EXPECT_TRUE(label);
}

}  // namespace
}  // namespace kinova::host
