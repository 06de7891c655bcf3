#include "render/PostFrame.h"

namespace kinova::render {

PostFrame::Lease::Lease(PostFrame& kept, std::size_t floats)
    : lock_(kept.mutex_, std::try_to_lock), frame_(lock_.owns_lock() ? &kept.frame_ : &own_)
{
    // Growing only: a frame of another size reuses the storage without clearing it.
    if (frame_->size() < floats) frame_->resize(floats);
}

}  // namespace kinova::render
