#pragma once
// The motion-blur qualities of the panel ("Qualite du flou"): how many shutter samples each takes.

#include <array>

namespace kinova::creative {

// Entry i is the number of samples of option i of blurSamples; its labels show the same numbers.
inline constexpr std::array<int, 3> blurTapCounts = {4, 8, 12};

}  // namespace kinova::creative
