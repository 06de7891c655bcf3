#pragma once
// Who the plug-in is to the host: identifier, version, labels, grouping and description.

namespace kinova {

inline constexpr const char* kPluginIdentifier = "com.ardentis.MovaraVadeV2.Engine";
inline constexpr unsigned int kPluginVersionMajor = 2;
inline constexpr unsigned int kPluginVersionMinor = 0;
inline constexpr const char* kPluginLabel = "Movara Zedi V2 Engine";
inline constexpr const char* kPluginGrouping = "Ardentis/Internal";
inline constexpr const char* kPluginDescription =
    "Animations natives avec matieres, trajectoires courbes, anticipation et freinage Cartoon Car.";

}  // namespace kinova
