// Draws the effect's icon, which hosts show beside its name: a rounded square shading from the
// logo's red to its violet, with the logo's white ring emblem. Writes PREFIX.png (128 x 128,
// anti-aliased, on transparency) and PREFIX.svg of the same drawing.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/images/ImageFiles.h"

namespace {

// The SVG text writes the circles' centre as 64, which is half of side, so a new side needs a new
// centre there too.
constexpr int side = 128;
constexpr double corner = 26, ringOuter = 36, ringInner = 25, dot = 12;
constexpr double red[3] = {236, 72, 88}, violet[3] = {118, 82, 236};

// Inside the rounded square, whose corners are quarter circles.
bool inSquare(double x, double y)
{
    // The nearest point of the inner rectangle, 26 to 102 on both axes, stands in for the corner
    // centre. At (2, 64) it is (26, 64), 24 away and inside; at (2, 2) it is (26, 26), about 33.9
    // away and outside.
    const double cx = std::clamp(x, corner, side - corner), cy = std::clamp(y, corner, side - corner);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= corner * corner;
}

bool inEmblem(double x, double y)
{
    const double r = std::hypot(x - side / 2.0, y - side / 2.0);
    return (r <= ringOuter && r >= ringInner) || r <= dot;
}

void writePng(const std::string& path)
{
    std::vector<unsigned char> rgba(side * side * 4);
    constexpr int samples = 4;  // per direction, for the edges' coverage
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int square = 0, emblem = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel, symmetric about
                    // its centre, so the edges gain no shift.
                    const double px = x + (sx + 0.5) / samples, py = y + (sy + 0.5) / samples;
                    if (!inSquare(px, py)) continue;
                    ++square;
                    emblem += inEmblem(px, py);
                }
            // White is a share of the samples inside the square, not of all 16, so the colour
            // stays independent of alpha and rim pixels do not darken. A pixel with 8 samples
            // inside gets alpha 128; with none inside, the test avoids dividing by zero.
            const double coverage = double(square) / (samples * samples), white = square ? double(emblem) / square : 0;
            // Pixel (0, 0) gives 0 and pixel (127, 127) gives 254 / 254 = 1, so both end colours
            // are reached exactly.
            const double t = (x + y) / (2.0 * (side - 1));  // the gradient runs corner to corner
            unsigned char* p = &rgba[(static_cast<std::size_t>(y) * side + x) * 4];
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<unsigned char>(
                    std::lround(((1 - t) * red[c] + t * violet[c]) * (1 - white) + 255 * white));
            p[3] = static_cast<unsigned char>(std::lround(255 * coverage));
        }
    kinova::host::writePngRgba8(path, side, side, rgba);
}

std::string hex(const double* c)
{
    // Holds the hash sign, six digits and the terminator, which is enough only while each
    // component lies in 0..255. The red gives #ec4858.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", int(c[0]), int(c[1]), int(c[2]));
    return text;
}

void writeSvg(const std::string& path)
{
    std::ofstream out(path);
    // An SVG stroke straddles its radius, so the ring 25..36 becomes radius 30.5 with width 11.
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << side << "\" height=\"" << side << "\" viewBox=\"0 0 "
        << side << " " << side << "\">\n"
        << "  <defs><linearGradient id=\"shade\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">"
        << "<stop offset=\"0\" stop-color=\"" << hex(red) << "\"/><stop offset=\"1\" stop-color=\"" << hex(violet)
        << "\"/></linearGradient></defs>\n"
        << "  <rect width=\"" << side << "\" height=\"" << side << "\" rx=\"" << corner << "\" fill=\"url(#shade)\"/>\n"
        << "  <circle cx=\"64\" cy=\"64\" r=\"" << (ringOuter + ringInner) / 2 << "\" fill=\"none\" stroke=\"#ffffff\" "
        << "stroke-width=\"" << ringOuter - ringInner << "\"/>\n"
        << "  <circle cx=\"64\" cy=\"64\" r=\"" << dot << "\" fill=\"#ffffff\"/>\n"
        << "</svg>\n";
    // The stream keeps its failed state, so this one test covers a failed open and any failed
    // insertion above.
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PREFIX (writes PREFIX.png and PREFIX.svg)\n", argv[0]);
        return 2;
    }
    try {
        // The PNG comes first, so it is already written if the SVG then throws.
        writePng(std::string(argv[1]) + ".png");
        writeSvg(std::string(argv[1]) + ".svg");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
