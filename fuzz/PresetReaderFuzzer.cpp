// Feeds arbitrary bytes to the preset file reader, as if they were a file in the preset folder.
// Any preset it accepts must be complete and valid and must survive a write and a re-read.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "presets/Defaults.h"
#include "presets/PresetFormat.h"

namespace {

const kinova::presets::Snapshot& defaultSnapshot()
{
    static const kinova::presets::Snapshot snapshot = kinova::presets::defaults();
    return snapshot;
}

void require(bool condition)
{
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kinova::presets;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<Snapshot> read = decodePreset(bytes, "FUZZ.kvpreset");
    if (!read) return 0;

    require(bytes.size() <= kMaximumPresetBytes);
    require(read->id == "FUZZ.kvpreset");
    require(!read->name.empty() && read->name.size() <= 240);
    const Snapshot& d = defaultSnapshot();
    require(read->values.size() == d.values.size());
    for (auto a = read->values.begin(), b = d.values.begin(); a != read->values.end(); ++a, ++b)
        require(a->first == b->first && std::isfinite(a->second));

    const std::optional<std::string> written = encodePreset(*read);
    require(written.has_value());
    const std::optional<Snapshot> again = decodePreset(*written, "FUZZ.kvpreset");
    require(again && again->name == read->name && again->values == read->values);
    return 0;
}
