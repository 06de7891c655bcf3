
// Shockwave: one tap's rings and camera shake, and the warp of one normalised coordinate.
// Radii, widths and shakes are in image heights, x scaled by the aspect; all zero is inactive.
struct ShockTap {
    float centerX;
    float centerY;
    float front;
    float wave;
    float shakeX;
    float shakeY;
    float zoom;
    float rotation;
    float aspect;
    float sourceSpace;
    float width;
    float active;
    float front2;
    float wave2;
    float front3;
    float wave3;
    float front4;
    float wave4;
    float front5;
    float wave5;
};

struct ShockPoint {
    float x;
    float y;
};

// One damped sine ring centred on the front: five radians of sine per width under a Gaussian.
float shockPacket(float radius, float front, float amplitude, float width)
{
    float band = radius - front;
    return amplitude * sin(band * (5.0f / width)) * exp(-(band * band) * (1.0f / (width * width)));
}

// Into the shaken, rolled and zoomed camera frame around the impact centre, then along the radius by
// the five packets; the radial factor never leaves [0.25, 1.75].
ShockPoint shockWarp(float x, float y, ShockTap s)
{
    ShockPoint p = {x, y};
    if (s.active < 0.5f) return p;
    float px = (x - s.centerX) * s.aspect - s.shakeX;
    float py = y - s.centerY - s.shakeY;
    float cs = cos(s.rotation);
    float sn = sin(s.rotation);
    float inverseZoom = 1.0f / s.zoom;
    float a = (cs * px + sn * py) * inverseZoom;
    float b = (-sn * px + cs * py) * inverseZoom;
    float radius = sqrt(a * a + b * b);
    // The replicas are narrower rings than the main wave.
    float displacement = shockPacket(radius, s.front, s.wave, 1.0f * s.width) +
                         shockPacket(radius, s.front2, s.wave2, 0.78f * s.width) +
                         shockPacket(radius, s.front3, s.wave3, 0.72f * s.width) +
                         shockPacket(radius, s.front4, s.wave4, 0.68f * s.width) +
                         shockPacket(radius, s.front5, s.wave5, 0.64f * s.width);
    float relative = displacement / (radius + 0.65f * s.width);
    float factor = 1.0f - min(0.75f, max(-0.75f, relative));
    p.x = s.centerX + a * factor * (1.0f / s.aspect);
    p.y = s.centerY + b * factor;
    return p;
}
