#pragma once
// The glow controls of one frame, each field read from the glow parameter of the same name.

#include <cstdint>
#include <type_traits>

namespace kinova::fx {

struct Glow {
    bool glow = false;
    bool glowOnly = false;  // show the halo alone
    bool glowTint = false;
    bool glowProcessA = false;  // reinforce alpha
    int32_t glowChannel = 0;    // 0 luminance, 1 red, 2 green, 3 blue, 4 alpha
    int32_t glowMode = 0;       // core/halo blend: 0 screen, 1 add, 2 maximum
    int32_t glowComposite = 0;  // halo/image blend: 0 screen, 1 add, 2 maximum
    int32_t glowTintMode = 0;   // 0 multiply, 1 recolour luminance
    double glowLow = 0.0;
    double glowHigh = 0.001;
    double glowExposure = 1.55;
    double glowRadius = 0.54;
    double glowSoftness = 2.2;
    double glowSaturation = 1.0;
    double glowRed = 1.0;
    double glowGreen = 1.0;
    double glowBlue = 1.0;
    double glowGain = 1.0;
    double glowOpacity = 1.0;
    bool glowProcessR = true;  // include the channel in the halo
    bool glowProcessG = true;
    bool glowProcessB = true;
};

static_assert(std::is_trivially_copyable<Glow>::value && std::is_standard_layout<Glow>::value,
              "Glow travels by value inside the render settings");

// True when the glow changes anything: switched on with a positive opacity.
inline bool glowOn(const Glow& g) { return g.glow && g.glowOpacity > 0.0; }

}  // namespace kinova::fx
