#pragma once
// Centre, area and orientation of a rendered block, from the moments of its alpha.

#include <cmath>

#include "Images.h"

namespace kinova::render::test {

struct BlockMoments {
    double area = 0.0;     // in pixels
    double centerX = 0.0;  // in pixel coordinates, pixel centres at i + 0.5 from the image origin
    double centerY = 0.0;
    double angle = 0.0;  // degrees, of the long axis, counter-clockwise from +x with y up
};

inline BlockMoments blockMoments(const Image& img)
{
    double s = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const double a = img.at(img.x1 + x, img.y1 + y)[3];
            const double px = x + 0.5, py = y + 0.5;
            s += a;
            sx += a * px;
            sy += a * py;
            sxx += a * px * px;
            syy += a * py * py;
            sxy += a * px * py;
        }
    BlockMoments m;
    m.area = s;
    if (s <= 0) return m;
    m.centerX = sx / s;
    m.centerY = sy / s;
    const double mxx = sxx / s - m.centerX * m.centerX;
    const double myy = syy / s - m.centerY * m.centerY;
    const double mxy = sxy / s - m.centerX * m.centerY;
    m.angle = 0.5 * std::atan2(2 * mxy, mxx - myy) * 180.0 / 3.14159265358979323846;
    return m;
}

// Difference of two axis directions in degrees, folded into [-90, 90) (an axis has no sense).
inline double angleDifference(double a, double b)
{
    double d = std::fmod(a - b, 180.0);
    if (d < -90.0) d += 180.0;
    if (d >= 90.0) d -= 180.0;
    return d;
}

}  // namespace kinova::render::test
