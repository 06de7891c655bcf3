#pragma once
// The text of movara-render --describe: a plug-in's identity, contexts and clips, and its whole
// panel as a tree with every parameter's settings.

#include <ostream>

namespace kinova::host {
class Plugin;
}

namespace kinova::host::cli {

void describePlugin(std::ostream& out, const Plugin& plugin);

}  // namespace kinova::host::cli
