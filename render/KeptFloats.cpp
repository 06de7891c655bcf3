#include "render/KeptFloats.h"

namespace kinova::render {

KeptFloats::Lease::Lease(KeptFloats& kept, std::size_t floats)
    : lock_(kept.mutex_, std::try_to_lock), floats_(lock_.owns_lock() ? &kept.floats_ : &own_)
{
    // Growing only: a render that needs less reuses the storage without clearing it.
    if (floats_->size() < floats) floats_->resize(floats);
}

}  // namespace kinova::render
