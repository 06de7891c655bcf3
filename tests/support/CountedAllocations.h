#pragma once
// A test binary linked with kinova_counted_allocations counts every global operator new it makes.

namespace kinova::testing {

// How many times operator new and new[] have been called so far in this process.
long allocationsSoFar();

}  // namespace kinova::testing
