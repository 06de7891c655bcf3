#pragma once
// The text of movara-render --describe: a plug-in's identity, contexts and clips, and its whole
// panel as a tree with every parameter's settings.

#include <ostream>
#include <string>

namespace kinova::host {
class Plugin;
class PropertySet;
}  // namespace kinova::host

namespace kinova::host::cli {

void describePlugin(std::ostream& out, const Plugin& plugin);

// A numeric property in the parameter's own numbers: "0.5" or "(0, 80)".
std::string values(const PropertySet& p, const char* name);
// True when a minimum and maximum pair are the API's defaults, the widest numbers there are.
bool unbounded(const PropertySet& p, const char* lo, const char* hi);

}  // namespace kinova::host::cli
