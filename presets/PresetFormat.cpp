#include "presets/PresetFormat.h"

#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

#include "presets/Validation.h"

namespace kinova::presets {

namespace {

using Json = nlohmann::json;  // its objects are std::map, so members come out sorted by key

constexpr int kPresetVersion = 1;

bool isCurrentVersion(const Json& version)
{
    // Later minor revisions (1.x) stay readable; only the integer part names the format.
    return version.is_number() && std::trunc(version.get<double>()) == kPresetVersion;
}

}  // namespace

std::optional<std::string> encodePreset(const Snapshot& s)
{
    try {
        Json values = Json::object();
        for (const auto& [key, value] : s.values) values[key] = value;
        Json document = {
            {"format", kPresetFormat},
            {"version", kPresetVersion},
            {"name", s.name},
            {"values", std::move(values)},
        };
        return document.dump(2);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Snapshot> decodePreset(std::string_view bytes, const std::string& fileName)
{
    if (bytes.size() > kMaximumPresetBytes) return std::nullopt;
    try {
        const Json document = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
        if (document.is_discarded() || !document.is_object()) return std::nullopt;

        auto format = document.find("format");
        auto version = document.find("version");
        auto name = document.find("name");
        auto values = document.find("values");
        if (format == document.end() || !format->is_string() || format->get_ref<const std::string&>() != kPresetFormat)
            return std::nullopt;
        if (version == document.end() || !isCurrentVersion(*version)) return std::nullopt;
        if (name == document.end() || !name->is_string()) return std::nullopt;
        if (values == document.end() || !values->is_object()) return std::nullopt;

        Snapshot s;
        s.id = fileName;
        s.name = name->get<std::string>();
        for (auto member = values->begin(); member != values->end(); ++member) {
            if (!member->is_number()) return std::nullopt;
            s.values[member.key()] = member->get<double>();
        }
        return validate(std::move(s));
    } catch (const std::exception&) {
        // A refused snapshot, or no memory for an absurd file: either way the file is left out.
        return std::nullopt;
    }
}

}  // namespace kinova::presets
