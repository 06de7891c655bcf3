#pragma once
// Random (version 4) UUIDs from the operating system's random source, for naming preset files.

#include <array>
#include <optional>
#include <string>

namespace kinova::presets {

// The canonical upper-case text (8-4-4-4-12 hexadecimal digits) of the version 4 UUID made of
// these 16 random bytes: the version and variant bits are set, the other 122 bits kept.
std::string versionFourUuid(std::array<unsigned char, 16> bytes);

// A new random UUID in that form; none when the system's random source cannot be read.
std::optional<std::string> randomUuid();

}  // namespace kinova::presets
