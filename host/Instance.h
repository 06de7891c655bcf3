#pragma once
// An effect instance: what a user of the host does to it (edit parameters, feed clips, render)
// and the host side of the actions the plug-in answers.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/Clip.h"
#include "host/Effect.h"
#include "host/ImageBuffer.h"
#include "host/Logs.h"
#include "host/ParamValue.h"

namespace kinova::host {

class Overlay;
struct PixelData;

struct RenderRequest {
    // The output image's bounds; by default the project rectangle (offset and size).
    std::optional<OfxRectI> outputBounds;
    // The window to render; by default the whole output.
    std::optional<OfxRectI> window;
    // What the output holds before the plug-in writes (rows it skips keep it).
    float fill[4] = {0, 0, 0, 0};
    bool sequential = false;
    bool interactive = false;
    bool draft = false;
    // What renderFrame asked before rendering, per input clip: the region of interest in pixels
    // (images cover it intersected with the clip's picture; none: whole pictures) and the frames
    // declared needed (a fetch of another frame is delivered, with a note).
    std::map<std::string, OfxRectI> inputRegions;
    std::map<std::string, std::vector<OfxRangeD>> inputFrames;
};

// Where a frame of renderFrame came from.
enum class FrameOrigin {
    Rendered,  // the render action
    Identity,  // a copy of the clip and time the identity action named
    Repeated,  // the frame kept from an earlier render: nothing the output depends on varies
    Empty,     // the window lies outside the output's region of definition: nothing to render
};

struct RenderOutcome {
    OfxStatus status = kOfxStatFailed;
    ImageBuffer image;  // the output converted to float RGBA
    OfxRectI window{0, 0, 0, 0};
    bool metalEnabled = false;
    // Images the plug-in fetched and did not release; the host freed them.
    std::size_t leakedImages = 0;
    FrameOrigin origin = FrameOrigin::Rendered;
    // The clip and time copied for an identity frame.
    std::string identityClip;
    double identityTime = 0;
};

struct IdentityAnswer {
    OfxStatus status = kOfxStatReplyDefault;
    bool identity = false;  // the plug-in answered kOfxStatOK
    std::string clip;
    double time = 0;
};

struct FramesNeededAnswer {
    OfxStatus status = kOfxStatReplyDefault;
    std::map<std::string, std::vector<OfxRangeD>> ranges;  // per input clip
};

struct RegionAnswer {
    OfxStatus status = kOfxStatReplyDefault;
    OfxRectD region{0, 0, 0, 0};
};

struct RegionsOfInterestAnswer {
    OfxStatus status = kOfxStatReplyDefault;
    std::map<std::string, OfxRectD> regions;  // per input clip
};

struct TimeDomainAnswer {
    OfxStatus status = kOfxStatReplyDefault;
    OfxRangeD range{0, 0};
};

struct ClipPreference {
    std::string components;
    std::string depth;
    double pixelAspectRatio = 1;
};

struct ClipPreferencesAnswer {
    OfxStatus status = kOfxStatReplyDefault;
    // Why the host refused the answer (a depth or components the plug-in does not take, a
    // failed action); empty when the answer was applied.
    std::string refusal;
    std::map<std::string, ClipPreference> clips;
    double frameRate = 0;
    std::string premultiplication;
    std::string fieldOrder;
    bool continuousSamples = false;
    bool frameVarying = false;
};

class Instance : public Effect {
public:
    Instance(Plugin& plugin, const Effect& descriptor);
    ~Instance() override;

    // Parameters as a user of the host. An unknown name throws HostError. A set is a user edit:
    // the plug-in hears it through begin/instance changed/end with kOfxChangeUserEdited, and
    // the call returns the status of the instance-changed action.
    Param& param(const std::string& name) const;
    bool hasParam(const std::string& name) const;
    ParamValue value(const std::string& name) const;  // at the current time
    ParamValue valueAt(const std::string& name, double time) const;
    int numKeys(const std::string& name) const;
    std::vector<double> keyTimes(const std::string& name) const;
    // The constant value; on an animated parameter a key at the current time, as a user's entry
    // in an animated field makes.
    OfxStatus setValue(const std::string& name, const ParamValue& value);
    OfxStatus setKey(const std::string& name, double time, const ParamValue& value);
    OfxStatus deleteKey(const std::string& name, double time);
    OfxStatus press(const std::string& name);  // a push button
    OfxStatus clipChanged(const std::string& name);

    // What the plug-in was told and did.
    std::vector<ChangeRecord> changes() const;
    std::vector<EditBlockRecord> editBlocks() const;
    int openEditBlocks() const;
    void clearLogs();
    std::string persistentMessage() const;

    // Clips as the host feeds them.
    Clip& clipNamed(const std::string& name) const;
    // A still picture, the same at every time.
    void setSource(const std::string& clip, ImageBuffer picture);
    // Pictures by time; still says the provider gives the same picture at every time.
    void setSourceProvider(const std::string& clip, Clip::Provider provider, bool still = false);
    // Fixes the depth and components the clip presents, whatever the clip preferences say.
    void setClipFormat(const std::string& clip, const std::string& depth, const std::string& components);
    // The depth the host works in: the footage's depth on every input, and the depth proposed
    // for every clip when clip preferences are negotiated. Empty (the default) proposes the
    // deepest depth the plug-in supports.
    void setWorkingDepth(const std::string& depth);
    const std::string& workingDepth() const { return workingDepth_; }
    void setClipFrameRange(const std::string& clip, double first, double last);
    void setRowPadding(const std::string& clip, int bytes);
    // The project rectangle in pixels: the default output bounds.
    OfxRectI projectBounds() const;
    // Canonical coordinates (regions of definition and interest) and pixels (windows, images):
    // x differs by the project's pixel aspect ratio.
    OfxRectI pixelsOf(const OfxRectD& canonical) const;
    OfxRectD canonicalOf(const OfxRectI& pixels) const;
    double pixelAspect() const;
    // The scale every render, identity, region and frames-needed action is made at.
    double renderScale() const;

    // Render actions; the plug-in's status is returned, never thrown.
    RenderOutcome render(double time, const RenderRequest& request = {});
    // One frame as an editing host makes it: clip preferences negotiated again when a clip,
    // the working depth or a parameter they follow changed; then the identity action, and a
    // copy of the clip and time it names; else the frame kept from an earlier render when the
    // output does not vary by frame (no frame-varying output, still inputs, no animated
    // parameter, nothing changed since); else the render action.
    RenderOutcome renderFrame(double time, const RenderRequest& request = {});
    IdentityAnswer isIdentity(double time, std::optional<OfxRectI> window = {});
    FramesNeededAnswer framesNeeded(double time);
    RegionAnswer regionOfDefinition(double time);
    RegionsOfInterestAnswer regionsOfInterest(double time, OfxRectD window);
    TimeDomainAnswer timeDomain();
    // Negotiates the clip preferences: proposes a format for every clip, asks the plug-in,
    // refuses what it does not support, and applies the rest to the clips whose format the host
    // did not fix, with the output's premultiplication and frame varying.
    ClipPreferencesAnswer clipPreferences();
    // The last negotiated answer.
    ClipPreferencesAnswer negotiated() const;
    OfxStatus beginSequenceRender(double first, double last, double step = 1, bool interactive = false);
    OfxStatus endSequenceRender(double first, double last, double step = 1, bool interactive = false);
    OfxStatus beginEdit();
    OfxStatus endEdit();
    OfxStatus syncPrivateData();
    OfxStatus purgeCaches();

    // The host's answer to abort(); asked once per call.
    void setAbortCallback(std::function<bool()> callback);
    bool abortRequested();

    // The overlay interact, created on first use; throws HostError when the plug-in has none.
    Overlay& overlay();
    bool hasOverlay() const;

    // Used by the suites.
    bool created() const { return state_ == State::Live; }
    bool inRender() const { return renderDepth_.load() > 0; }
    // Refuses a plug-in edit made by `call` (a suite function's name) inside an action where
    // the standard allows no parameter writes, or whose notification would nest too deep.
    OfxStatus admitPluginEdit(const Param& param, const char* call);
    // Raises the notification of a plug-in edit when the standard asks for one.
    void pluginEdited(const Param& param, double time);
    OfxStatus beginEditBlock(const char* name);
    OfxStatus endEditBlock();
    OfxStatus fetchImage(Clip& clip, double time, OfxPropertySetHandle* image);
    void setPersistentMessage(std::string text);
    void updateProject();
    // Called by Plugin around the create and destroy actions.
    void markCreated() { state_ = State::Live; }
    void markDestroying();

    // The deepest nesting of plug-in edits that still raise instance changed.
    static constexpr int maximumChangeDepth = 16;

private:
    enum class State { Creating, Live, Destroying };
    OfxStatus raiseChange(const std::string& type, const std::string& name, const char* reason, double time);
    OfxStatus call(const char* action, PropertySet* in, PropertySet* out);
    void addRenderArguments(PropertySet& in, double time, OfxRectI window, const RenderRequest& request,
                            bool* metalEnabled);
    OfxRectD sourceRegion(double time) const;
    // The render action; *renderId is the render's number when it ran on this instance, 0 otherwise.
    // `keepOutput`: the output pixels stay the spare output, for a frame that may be repeated from them;
    // otherwise float RGBA output without padding becomes the outcome's image without a copy.
    RenderOutcome render(double time, const RenderRequest& request, unsigned long* renderId, bool keepOutput);
    RenderOutcome identityFrame(const IdentityAnswer& identity, const OfxRectI& bounds, const RenderRequest& request);
    // True when the output may be repeated from frame to frame.
    bool outputIsStill() const;
    void inputsChanged();

    // The frame kept for repeating, with what it was made from.
    struct KeptFrame {
        bool valid = false;
        unsigned long paramGeneration = 0;
        unsigned long clipGeneration = 0;
        OfxRectI bounds{0, 0, 0, 0};
        OfxRectI window{0, 0, 0, 0};
        float fill[4] = {0, 0, 0, 0};
        RenderOutcome outcome;  // without its image, which is one of the two below
        // The render that made it, when it was made on this instance: its output pixels are still the
        // spare output until the next render. 0: made on a copy, whose image is kept here.
        unsigned long render = 0;
        ImageBuffer image;
    };

    State state_ = State::Creating;
    std::thread::id interfaceThread_;
    int changeDepth_ = 0;
    std::atomic<int> renderDepth_{0};
    std::atomic<bool> actionHasTime_{false};
    std::atomic<double> actionTime_{0};
    mutable std::mutex logMutex_;
    std::vector<ChangeRecord> changes_;
    std::vector<EditBlockRecord> editBlocks_;
    std::vector<std::size_t> openBlocks_;
    std::string persistentMessage_;
    std::mutex renderMutex_;
    std::shared_ptr<PixelData> output_;       // the output of the render under way
    const RenderRequest* request_ = nullptr;  // the request of the render under way
    // The last render's output pixels when they were not handed to the outcome, painted over by the next
    // render of the same format: a frame's worth of fresh memory costs more than the render of a simple
    // effect.
    std::shared_ptr<PixelData> spareOutput_;
    unsigned long renders_ = 0;  // renders made on this instance, under renderMutex_
    double outputTime_ = 0;
    std::mutex abortMutex_;
    std::function<bool()> abortCallback_;
    std::unique_ptr<Overlay> overlay_;
    std::string workingDepth_;
    mutable std::mutex negotiatedMutex_;
    ClipPreferencesAnswer negotiated_;
    // Set from the interface thread, read by renderFrame on any thread.
    std::atomic<bool> preferencesDirty_{true};
    std::atomic<unsigned long> clipGeneration_{0};
    std::mutex frameMutex_;  // one renderFrame at a time: the kept frame and the negotiation
    KeptFrame kept_;
};

}  // namespace kinova::host
