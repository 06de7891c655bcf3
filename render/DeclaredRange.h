#pragma once
// A parameter value brought back inside the range the catalogue declares for it.

namespace kinova::render {

// `value` limited to the catalogue row `id`'s bounds; a NaN takes the row's default. A host that
// does not enforce the declared range, or a damaged project, can hand over anything, and values
// that end up in single-precision records must not overflow there. An id without a row keeps the value.
double withinDeclaredRange(const char* id, double value);

}  // namespace kinova::render
