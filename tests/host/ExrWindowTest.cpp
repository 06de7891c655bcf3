// EXR files whose data window is not their display window: the picture is the display window,
// the data placed where the file says and transparent around it, as a host conforming inputs
// for an effect without multi-resolution support gives them.

#include <gtest/gtest.h>

#include <openexr.h>

#include <vector>

#include "CommandLineSupport.h"
#include "HostTestSupport.h"
#include "host/images/ImageFiles.h"

namespace kinova::host {
namespace {

// A 600 x 300 data window at (200, 100), from the top left, in a 1920 x 1080 display window;
// each pixel's red and green name its column and row in the file. Written through OpenEXR's C
// interface, which every C++ library can link.
void writeWindowed(const std::string& path)
{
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
    exr_context_t file = nullptr;
    exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
    ASSERT_EQ(exr_start_write(&file, path.c_str(), EXR_WRITE_FILE_DIRECTLY, &init), EXR_ERR_SUCCESS);
    int part = 0;
    ASSERT_EQ(exr_add_part(file, "", EXR_STORAGE_SCANLINE, &part), EXR_ERR_SUCCESS);
    exr_attr_box2i_t display, data;
    display.min.x = 0, display.min.y = 0, display.max.x = 1919, display.max.y = 1079;
    data.min.x = 200, data.min.y = 100, data.max.x = 799, data.max.y = 399;
    exr_attr_v2f_t centre;
    centre.x = centre.y = 0.0f;
    ASSERT_EQ(exr_initialize_required_attr(file, part, &display, &data, 1.0f, &centre, 1.0f, EXR_LINEORDER_INCREASING_Y,
                                           EXR_COMPRESSION_NONE),
              EXR_ERR_SUCCESS);
    const char* names[] = {"A", "B", "G", "R"};  // a file keeps its channels sorted by name
    for (const char* name : names)
        ASSERT_EQ(exr_add_channel(file, part, name, EXR_PIXEL_FLOAT, EXR_PERCEPTUALLY_LINEAR, 1, 1), EXR_ERR_SUCCESS);
    ASSERT_EQ(exr_write_header(file), EXR_ERR_SUCCESS);
    for (int y = data.min.y; y <= data.max.y; ++y) {
        exr_chunk_info_t chunk;
        ASSERT_EQ(exr_write_scanline_chunk_info(file, part, y, &chunk), EXR_ERR_SUCCESS);
        exr_encode_pipeline_t encode;
        ASSERT_EQ(exr_encoding_initialize(file, part, &chunk, &encode), EXR_ERR_SUCCESS);
        for (int16_t c = 0; c < encode.channel_count; ++c) {
            exr_coding_channel_info_t& channel = encode.channels[c];
            const char k = channel.channel_name[0];
            const int index = k == 'R' ? 0 : k == 'G' ? 1 : k == 'B' ? 2 : 3;
            channel.user_bytes_per_element = sizeof(float);
            channel.user_data_type = EXR_PIXEL_FLOAT;
            channel.user_pixel_stride = 4 * sizeof(float);
            channel.user_line_stride = 4 * sizeof(float) * w;
            channel.encode_from_ptr =
                reinterpret_cast<const uint8_t*>(&pixels[(static_cast<std::size_t>(y - data.min.y) * w) * 4 + index]);
        }
        ASSERT_EQ(exr_encoding_choose_default_routines(file, part, &encode), EXR_ERR_SUCCESS);
        ASSERT_EQ(exr_encoding_run(file, part, &encode), EXR_ERR_SUCCESS);
        exr_encoding_destroy(file, &encode);
    }
    ASSERT_EQ(exr_finish(&file), EXR_ERR_SUCCESS);
}

// Pixels wrong against the file: the data window at its place (rows counted from the bottom
// here), transparent elsewhere.
int misplaced(const ImageBuffer& picture)
{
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

TEST(ExrDataWindow, IsPlacedInItsDisplayWindow)
{
    const test::TempFolder temp("exr-window");
    writeWindowed(temp / "windowed.exr");
    const ImageBuffer picture = readImageFile(temp / "windowed.exr");
    ASSERT_EQ(picture.width(), 1920);
    ASSERT_EQ(picture.height(), 1080);
    EXPECT_EQ(misplaced(picture), 0);
    // Through movara-render, as the input of an effect that gives its Source back.
    const test::Outcome r =
        test::run({test::fixture("FamilyFixture.ofx"), "--plugin", "com.kinova.test.Family", "--input",
                   "Source=" + temp / "windowed.exr", "--frames", "0", "--exr", "--out", temp / "o"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(misplaced(readImageFile(temp / "o/frame_0000.exr")), 0);
}

}  // namespace
}  // namespace kinova::host
