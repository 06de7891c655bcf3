#pragma once
// The text of movara-render --describe after the edits: an instance's panel as the user sees it
// then, with the texts it shows, the choices whose options it rewrote, and what it hides or greys.

#include <cstddef>
#include <ostream>

namespace kinova::host {
class Instance;
}

namespace kinova::host::cli {

void describePanelState(std::ostream& out, const Instance& instance, std::size_t edits, double time);

}  // namespace kinova::host::cli
