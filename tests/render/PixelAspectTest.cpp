// Anamorphic projects: the block turns and keeps its shape on the display, whatever the stored pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "BundleHost.h"
#include "host/Host.h"
#include "host/Instance.h"
#include "host/Plugin.h"

namespace kinova::render {
namespace {

using host::ImageBuffer;
using host::Instance;

constexpr int kDisplayWidth = 192, kHeight = 108;

// A bar 70 x 18 display pixels about the frame centre, with soft edges: turned in stored pixels of
// a squeezed frame, it comes out sheared on the display.
float bar(double x, double y)
{
    const auto edge = [](double d) { return static_cast<float>(std::clamp(0.5 - d / 2.0, 0.0, 1.0)); };
    const double dx = std::fabs(x - kDisplayWidth / 2.0) - 35.0;
    const double dy = std::fabs(y - kHeight / 2.0) - 9.0;
    return std::min(edge(dx), edge(dy));
}

// The bar stored at `pixelAspect`: pixel i covers display columns i * pixelAspect onwards.
ImageBuffer storedBar(int width, double pixelAspect)
{
    ImageBuffer img(OfxRectI{0, 0, width, kHeight});
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < width; ++x) {
            const float a = bar((x + 0.5) * pixelAspect, y + 0.5);
            float* p = img.at(x, y);
            p[0] = p[1] = p[2] = p[3] = a;
        }
    return img;
}

// The frame with the block parked at a start turned by 30 degrees, in a project of `width` stored
// pixels at `pixelAspect`.
ImageBuffer turnedFrame(int width, double pixelAspect)
{
    auto host = test::bundleHost(width, kHeight);
    host::Project project = host->project();
    // The project's size is canonical: the display's.
    project.width = project.extentX = kDisplayWidth;
    project.pixelAspectRatio = pixelAspect;
    host->setProject(project);
    Instance& instance = host->load(KINOVA_BUNDLE).createInstance();
    instance.setSource("Source", storedBar(width, pixelAspect));
    const struct {
        const char* name;
        host::ParamValue value;
    } values[] = {{"workflow", 1},      {"progress", 0.0},    {"customStart", true}, {"startPosition", {0.0, 0.0}},
                  {"startSize", 100.0}, {"startAngle", 30.0}, {"motionBlur", false}};
    for (const auto& v : values) EXPECT_EQ(instance.setValue(v.name, v.value), kOfxStatOK) << v.name;
    const host::RenderOutcome r = instance.render(0);
    EXPECT_EQ(r.status, kOfxStatOK);
    return r.image;
}

// Alpha of a squeezed frame at display pixel (x, y), interpolated along its stored row.
float shownAlpha(const ImageBuffer& stored, int storedWidth, double pixelAspect, int x, int y)
{
    const double s = std::clamp((x + 0.5) / pixelAspect - 0.5, 0.0, storedWidth - 1.0);
    const int i = std::min(static_cast<int>(s), storedWidth - 2);
    const double f = s - i;
    return static_cast<float>((1.0 - f) * stored.at(i, y)[3] + f * stored.at(i + 1, y)[3]);
}

TEST(PixelAspect, AnAnamorphicFrameShowsWhatASquarePixelProjectOfTheSameDisplaySizeShows)
{
    const ImageBuffer square = turnedFrame(kDisplayWidth, 1.0);
    for (const double pixelAspect : {4.0 / 3.0, 2.0}) {
        SCOPED_TRACE(pixelAspect);
        const int storedWidth = static_cast<int>(std::lround(kDisplayWidth / pixelAspect));
        const ImageBuffer squeezed = turnedFrame(storedWidth, pixelAspect);
        // The squeezed frame is resampled twice (by the effect, then by the stretch here): measured
        // at most 0.25 and 0.0016 on average at the bar's soft edges; a block turned in stored pixels
        // gives 1 and 0.017 to 0.034.
        double worst = 0.0, total = 0.0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kDisplayWidth; ++x) {
                const double d = std::fabs(shownAlpha(squeezed, storedWidth, pixelAspect, x, y) - square.at(x, y)[3]);
                worst = std::max(worst, d);
                total += d;
            }
        EXPECT_LT(worst, 0.35);
        EXPECT_LT(total / (kDisplayWidth * kHeight), 0.005);
    }
}

}  // namespace
}  // namespace kinova::render
