#pragma once
// The effect instance: one use of the effect in the host, with its clips and parameters, read and
// written in panel units.

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "ofxsImageEffect.h"
#include "plugin/instance/EffectHandles.h"
#include "presets/Snapshot.h"
#include "render/KeptFloats.h"

namespace kinova {

// Declared only: the action handlers that use them include them, so a change to the engine's records
// rebuilds only those.
struct Controls;
namespace creative {
struct Controls;
struct Plan;
}  // namespace creative
namespace render {
struct RenderSettings;
}  // namespace render

class KinovaPlugin : public OFX::ImageEffect {
public:
    explicit KinovaPlugin(OfxImageEffectHandle handle);
    ~KinovaPlugin() override;

    void render(const OFX::RenderArguments& args) override;
    bool isIdentity(const OFX::IsIdentityArguments& args, OFX::Clip*& identityClip, double& identityTime) override;
    void getFramesNeeded(const OFX::FramesNeededArguments& args, OFX::FramesNeededSetter& frames) override;
    void getClipPreferences(OFX::ClipPreferencesSetter& preferences) override;
    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) override;
    void changedClip(const OFX::InstanceChangedArgs& args, const std::string& clipName) override;

    // The creative controls at a host frame time, exactly as the host returns them.
    creative::Controls creativeAt(double time) const;

    // Writes a parameter without changing whether it is animated: a key at `time` when it has
    // keys, its constant value otherwise.
    template <class Param, class... Values>
    static void setAt(Param* param, double time, Values... values)
    {
        if (keyCount(*param) > 0)
            param->setValueAtTime(time, values...);
        else
            param->setValue(values...);
    }

    // The clips and parameters, fetched once at creation; the overlay and tests read them here.
    const EffectHandles& handles() const { return handles_; }

    // The number of keys of a parameter; 0 when the host fails the query, as a host may for a
    // parameter it does not animate.
    static unsigned keyCount(OFX::ValueParam& param);

    // The effect's frame rate, project size, pixel aspect and duration as the host gives them, or,
    // where one is missing, zero or not finite (hosts render on extra copies of an instance whose
    // effect-level properties read 0): the last usable value any instance of this process read
    // from the host, then the Output clip's frame rate (then the Source clip's), the size of the
    // Output clip's region of definition at `time`, the Output clip's pixel aspect (then 1), and
    // NaN for the duration so the frame range takes the Output clip's. Each stand-in is noted once
    // per instance in the diagnostic log.
    double frameRate();
    OfxPointD projectSize(double time);
    double pixelAspectRatio();
    double effectDuration();
    // Width over height of an image of `width` x `height` pixels as it is shown: the motion turns and
    // measures distances in display units, which differ from pixels in anamorphic projects (the
    // project size, in canonical coordinates, is in display units already).
    double displayAspect(double width, double height);

    // The span of frames the animation is laid out on (the clip's placement on the time line).
    OfxRangeD effectFrameRange(double time);
    // The frame time at which the Source is fetched for output frame `time` (stop motion may hold it).
    double sourceTime(double time);
    // One frame's render record; `fps` at least 1, `aspect` the width / height of the image rendered as
    // it is shown (displayAspect).
    render::RenderSettings renderSettingsAt(double time, OfxRangeD range, double fps, double aspect);

    // Rewrites the panel's summaries and visibility for `time`, and keeps the preset menu and the
    // speed in step with the hidden preset and arrival; does nothing while `updating`.
    void refreshUi(double time);
    // Hides, shows, enables and disables the controls for the values `c` read at `time`; property
    // writes only, which hosts allow on an instance at any time.
    void showControls(const kinova::creative::Controls& c, double time);
    // Reads the user presets from disk into savedPresets and the saved preset list, which goes
    // back to "Aucun"; may throw.
    void refreshPresets();
    // The value writes the instance's creation leaves for later (the standard allows them only in
    // instance-changed and interact actions): done once, at the first of those actions, before it
    // is handled. `changing` is the parameter the action is about, if any: the user's own pick of a
    // saved preset is kept.
    void settlePanel(const std::string& changing = std::string());
    // Writes the start pose of resolved engine controls into the custom-start parameters (pixels
    // from the centre, percent, degrees), keyed where they are animated.
    void captureStart(const Controls& engine, double time);
    // The plan `controls` resolve to at `time`, over the effect's frame range and the project size.
    creative::Plan planAt(const creative::Controls& controls, double time);

    // Entry i is option i + 1 of savedPresetList.
    std::vector<presets::Snapshot> savedPresets;
    // True while the instance writes its own parameters, so the change and refresh handlers ignore
    // the notifications those writes cause.
    bool updating = false;
    // Set at creation until settlePanel runs; presetListUnreadable remembers a failed read for it.
    bool panelUnsettled = true;
    bool presetListUnreadable = false;
    // Set by the first render of the instance, which writes the one diagnostic line.
    std::atomic<bool> renderLogged{false};
    // One bit per effect property whose stand-in has been logged.
    std::atomic<unsigned> standInsLogged{0};
    // The frame the CPU post effects work on, kept between renders.
    render::KeptFloats postFrame;
    // The CPU resampler's per-tap tables of the shock warp, kept between renders.
    render::KeptFloats shockTables;

private:
    EffectHandles handles_;

    // The reactions of user edits: one per parameter that has one.
    void react(const std::string& paramName, double time);
    // Rewrites the parameters a built-in preset sets, for the presets that set any.
    void applyPreset(double time);
    // The "My Presets" commands, each reporting its outcome in presetStatus.
    void runPresetCommand(const std::string& paramName, double time);
    void saveCurrentPreset(double time);
    void loadSelectedPreset(double time, bool& editBlockOpen);
    // The preset folder read into savedPresets and the list's options, leaving its value alone.
    void readPresetList();
};

}  // namespace kinova
