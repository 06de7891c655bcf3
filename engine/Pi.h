#pragma once
// The circle constant, for angle conversions and phases wherever they are computed.

namespace kinova {

constexpr double kPi = 3.14159265358979323846;

}  // namespace kinova
