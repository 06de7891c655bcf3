#pragma once
// One float32 RGBA pixel as the effects read and mix it.

namespace kinova::fx {

struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

}  // namespace kinova::fx
