// The image effect suite: effect and clip handles, images, abort and image memory.

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "host/Clip.h"
#include "host/Diagnostics.h"
#include "host/Effect.h"
#include "host/Handles.h"
#include "host/Host.h"
#include "host/Image.h"
#include "host/Instance.h"
#include "host/suites/Suites.h"

namespace kinova::host::suites {
namespace {

// Image memory: a block with a lock count, behind an OfxImageMemoryHandle.
struct ImageMemory {
    void* data = nullptr;
    std::size_t size = 0;
    // Locks not yet undone. The block keeps one address for its whole life, so the count serves
    // only to refuse an unlock without a lock.
    int locks = 0;
    std::mutex mutex;
};

// Requests above this are refused rather than handed to an allocator that may abort.
constexpr std::size_t maximumAllocation = std::size_t(1) << 38;

// The handle is resolved before the out pointer is looked at, so a bad handle is reported as such
// even when props is null too. The other handle-taking functions of this suite follow the same
// order.
OfxStatus getPropertySet(OfxImageEffectHandle effect, OfxPropertySetHandle* props)
{
    Effect* e = Effect::fromHandle(effect);
    if (!e) return kOfxStatErrBadHandle;
    if (!props) return kOfxStatErrValue;
    *props = e->props().handle();
    return kOfxStatOK;
}

OfxStatus getParamSet(OfxImageEffectHandle effect, OfxParamSetHandle* paramSet)
{
    Effect* e = Effect::fromHandle(effect);
    if (!e) return kOfxStatErrBadHandle;
    if (!paramSet) return kOfxStatErrValue;
    *paramSet = e->params().handle();
    return kOfxStatOK;
}

OfxStatus clipDefine(OfxImageEffectHandle effect, const char* name, OfxPropertySetHandle* props)
{
    Effect* e = Effect::fromHandle(effect);
    if (!e) return kOfxStatErrBadHandle;
    Clip* clip = nullptr;
    const OfxStatus status = e->defineClip(name, &clip);
    // The property set is optional here, and is written only when the clip was defined.
    if (status == kOfxStatOK && props) *props = clip->props().handle();
    return status;
}

OfxStatus clipGetHandle(OfxImageEffectHandle effect, const char* name, OfxImageClipHandle* clip,
                        OfxPropertySetHandle* props)
{
    Effect* e = Effect::fromHandle(effect);
    if (!e) return kOfxStatErrBadHandle;
    if (!name) return kOfxStatErrValue;
    // An unknown name is a plug-in's mistake worth reading about, so it leaves a note in the
    // diagnostics besides the status.
    Clip* c = e->clip(name);
    if (!c) {
        e->diagnostics().note(std::string("clipGetHandle: no clip named '") + name + "'");
        return kOfxStatErrUnknown;
    }
    // Either result may be left null by a caller that wants only the other.
    if (clip) *clip = c->handle();
    if (props) *props = c->props().handle();
    return kOfxStatOK;
}

OfxStatus clipGetPropertySet(OfxImageClipHandle clip, OfxPropertySetHandle* props)
{
    Clip* c = Clip::fromHandle(clip);
    if (!c) return kOfxStatErrBadHandle;
    if (!props) return kOfxStatErrValue;
    *props = c->props().handle();
    return kOfxStatOK;
}

// The region argument is unnamed and ignored; fetchImage gets only the clip, the time and the
// place for the result.
OfxStatus clipGetImage(OfxImageClipHandle clip, OfxTime time, const OfxRectD*, OfxPropertySetHandle* image)
{
    Clip* c = Clip::fromHandle(clip);
    if (!c) return kOfxStatErrBadHandle;
    if (!image) return kOfxStatErrValue;
    // Images exist only for instances. A clip handle kept from the describe step belongs to a
    // descriptor, for which asInstance gives null.
    Instance* instance = c->owner().asInstance();
    if (!instance) {
        c->owner().diagnostics().note("clipGetImage on the descriptor of clip '" + c->name() + "'");
        return kOfxStatErrBadHandle;
    }
    // The caller is a plug-in behind a C interface, so standard exceptions become statuses here.
    // bad_alloc has to be caught first, as it is itself a std::exception.
    try {
        return instance->fetchImage(*c, time, image);
    } catch (const std::bad_alloc&) {
        // Not "no image here", which a plug-in may render as transparent: it must stop, as the standard asks.
        c->owner().diagnostics().note("clipGetImage('" + c->name() + "') failed: out of memory");
        return kOfxStatErrMemory;
    } catch (const std::exception& e) {
        c->owner().diagnostics().note("clipGetImage('" + c->name() + "') failed: " + e.what());
        return kOfxStatFailed;
    }
}

OfxStatus clipReleaseImage(OfxPropertySetHandle image)
{
    return images::release(image) ? kOfxStatOK : kOfxStatErrBadHandle;
}

OfxStatus clipGetRegionOfDefinition(OfxImageClipHandle clip, OfxTime time, OfxRectD* bounds)
{
    Clip* c = Clip::fromHandle(clip);
    if (!c) return kOfxStatErrBadHandle;
    if (!bounds) return kOfxStatErrValue;
    Instance* instance = c->owner().asInstance();
    if (!instance) return kOfxStatErrBadHandle;
    // The project's bounds are the answer for the output clip, and also the fallback for a
    // connected input that yields no picture.
    OfxRectI r = instance->projectBounds();
    if (!c->isOutput()) {
        if (!c->connected()) return kOfxStatFailed;
        std::shared_ptr<const ImageBuffer> picture;
        try {
            // If this throws, picture stays null and the project bounds stand.
            picture = c->picture(time);
        } catch (...) {
        }
        if (picture) r = picture->bounds;
    }
    *bounds = {double(r.x1), double(r.y1), double(r.x2), double(r.y2)};
    return kOfxStatOK;
}

// The return value is the abort flag, with no room for an error: a bad handle or a descriptor
// simply reads as not aborted.
int abortRender(OfxImageEffectHandle effect)
{
    Effect* e = Effect::fromHandle(effect);
    Instance* instance = e ? e->asInstance() : nullptr;
    return instance && instance->abortRequested() ? 1 : 0;
}

OfxStatus imageMemoryAlloc(OfxImageEffectHandle, size_t nBytes, OfxImageMemoryHandle* memory)
{
    if (!memory) return kOfxStatErrValue;
    // The bound is 2^38 bytes, or 256 GiB.
    if (nBytes > maximumAllocation) return kOfxStatErrMemory;
    auto* m = new ImageMemory;
    // malloc may return null for zero bytes, which would look like running out of memory, so at
    // least one byte is asked for.
    m->data = std::malloc(nBytes ? nBytes : 1);
    if (!m->data) {
        delete m;
        return kOfxStatErrMemory;
    }
    m->size = nBytes;
    // Registered under its own kind, so that the lookups in free, lock and unlock can tell an
    // image memory handle from other pointers.
    handles::add(m, HandleKind::ImageMemory);
    *memory = reinterpret_cast<OfxImageMemoryHandle>(m);
    return kOfxStatOK;
}

OfxStatus imageMemoryFree(OfxImageMemoryHandle memory)
{
    auto* m = handles::get<ImageMemory>(memory, HandleKind::ImageMemory);
    if (!m) return kOfxStatErrBadHandle;
    // Taken out of the registry before the memory goes, so that a later call with the same handle
    // finds nothing instead of a deleted object.
    handles::remove(m, HandleKind::ImageMemory);
    std::free(m->data);
    delete m;
    return kOfxStatOK;
}

OfxStatus imageMemoryLock(OfxImageMemoryHandle memory, void** returnedPtr)
{
    auto* m = handles::get<ImageMemory>(memory, HandleKind::ImageMemory);
    if (!m) return kOfxStatErrBadHandle;
    if (!returnedPtr) return kOfxStatErrValue;
    // The mutex guards the count; data is set before the handle is published and stays unchanged
    // until the free.
    std::lock_guard lock(m->mutex);
    ++m->locks;
    *returnedPtr = m->data;
    return kOfxStatOK;
}

OfxStatus imageMemoryUnlock(OfxImageMemoryHandle memory)
{
    auto* m = handles::get<ImageMemory>(memory, HandleKind::ImageMemory);
    if (!m) return kOfxStatErrBadHandle;
    std::lock_guard lock(m->mutex);
    // An unlock without a matching lock is refused, which keeps the count from going negative.
    if (m->locks == 0) return kOfxStatErrBadHandle;
    --m->locks;
    return kOfxStatOK;
}

// Filled by position, so the order must be that of the members in the OFX header.
const OfxImageEffectSuiteV1 table = {
    getPropertySet,     getParamSet,      clipDefine,       clipGetHandle,
    clipGetPropertySet, clipGetImage,     clipReleaseImage, clipGetRegionOfDefinition,
    abortRender,        imageMemoryAlloc, imageMemoryFree,  imageMemoryLock,
    imageMemoryUnlock,
};

}  // namespace

const OfxImageEffectSuiteV1* imageEffect() { return &table; }

}  // namespace kinova::host::suites
