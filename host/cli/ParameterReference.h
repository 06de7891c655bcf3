#pragma once
// movara-render --describe --markdown: a plug-in's panel as a Markdown reference, one table per
// group, each parameter with its label, what it does, type, range, default, and the controls
// that hide it or grey it out. Those are found by trying them: every value of every choice and
// boolean, on fresh instances, as a user would set it in the panel.

#include <ostream>
#include <string>

namespace kinova::host {
class Plugin;
}

namespace kinova::host::cli {

// notesPath: "NAME: TEXT" lines saying what each parameter does ("" for the plug-in's hints).
// Warnings (a parameter without a note, a note naming none) go to warnings.
void describeParameterReference(std::ostream& out, std::ostream& warnings, Plugin& plugin, const std::string& context,
                                const std::string& notesPath);

}  // namespace kinova::host::cli
