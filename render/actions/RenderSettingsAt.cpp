// Reading one frame's render parameters into the pure settings builder.

#include <algorithm>

#include "plugin/catalogue/ParameterIds.h"
#include "plugin/instance/KinovaPlugin.h"
#include "render/ComposeSettings.h"
#include "render/DeclaredRange.h"
#include "render/HeldFrame.h"
#include "render/actions/HostThreads.h"

namespace ids = kinova::creative::ids;

namespace kinova {

using kinova::render::FrameControls;
using render::HostThreads;
using render::RenderSettings;

namespace {

// Every parameter the settings read besides the creative controls, at the effective time t.
FrameControls frameControlsAt(const EffectHandles& fx, double t)
{
    // These readers look the id up with at, so an id without a registered parameter throws instead
    // of yielding a default. During a render the exception is logged under the settings stage and
    // passed on.
    const auto flag = [&](const char* id) { return fx.booleanParams.at(id)->getValueAtTime(t); };
    const auto choice = [&](const char* id) { return static_cast<int32_t>(fx.choiceParams.at(id)->getValueAtTime(t)); };
    const auto number = [&](const char* id) { return fx.doubleParams.at(id)->getValueAtTime(t); };
    // The glow works in single precision: an unchecked value overflows there and turns the frame to NaN.
    const auto glowNumber = [&](const char* id) { return kinova::render::withinDeclaredRange(id, number(id)); };

    FrameControls c;
    c.motionBlur = fx.motionBlur->getValueAtTime(t);
    c.shutterAngle = fx.shutterAngle->getValueAtTime(t);
    c.blurSamples = static_cast<int32_t>(fx.blurSamples->getValueAtTime(t));
    c.edgeMode = static_cast<int32_t>(fx.edgeMode->getValueAtTime(t));

    // g, and s and p further down, are references into c, so filling them fills the struct that is
    // returned.
    kinova::fx::Glow& g = c.glow;
    g.glow = flag(ids::glow);
    g.glowOnly = flag(ids::glowOnly);
    g.glowTint = flag(ids::glowTint);
    g.glowProcessA = flag(ids::glowProcessA);
    g.glowChannel = choice(ids::glowChannel);
    g.glowMode = choice(ids::glowMode);
    g.glowComposite = choice(ids::glowComposite);
    g.glowTintMode = choice(ids::glowTintMode);
    g.glowLow = glowNumber(ids::glowLow);
    g.glowHigh = glowNumber(ids::glowHigh);
    g.glowExposure = glowNumber(ids::glowExposure);
    g.glowRadius = glowNumber(ids::glowRadius);
    g.glowSoftness = glowNumber(ids::glowSoftness);
    g.glowSaturation = glowNumber(ids::glowSaturation);
    g.glowRed = glowNumber(ids::glowRed);
    g.glowGreen = glowNumber(ids::glowGreen);
    g.glowBlue = glowNumber(ids::glowBlue);
    g.glowGain = glowNumber(ids::glowGain);
    g.glowOpacity = glowNumber(ids::glowOpacity);
    g.glowProcessR = flag(ids::glowProcessR);
    g.glowProcessG = flag(ids::glowProcessG);
    g.glowProcessB = flag(ids::glowProcessB);

    kinova::fx::Shock& s = c.shock;
    s.shockEnabled = flag(ids::shockEnabled);
    s.shockTarget = choice(ids::shockTarget);
    s.shockDuration = number(ids::shockDuration);
    s.shockForce = number(ids::shockForce);
    s.shockWave = number(ids::shockWave);
    s.shockSpeed = number(ids::shockSpeed);
    s.shockCamera = number(ids::shockCamera);
    s.shockTremor = number(ids::shockTremor);
    s.shockX = number(ids::shockX);
    s.shockY = number(ids::shockY);
    s.shockWaveDuration = number(ids::shockWaveDuration);
    s.shockTail = number(ids::shockTail);

    kinova::render::PhysicalControls& p = c.physical;
    p.radialBlur = flag(ids::radialBlur);
    p.radialAmount = number(ids::radialAmount);
    p.chromaticAberration = flag(ids::chromaticAberration);
    p.chromaticAmount = number(ids::chromaticAmount);
    p.physicalReaction = choice(ids::physicalReaction);
    p.physicalRecovery = number(ids::physicalRecovery);
    return c;
}

// Whether any engine parameter or 2D offset has a keyframe: only then can plans differ by time.
bool anyKeys(const EffectHandles& fx)
{
    // Stops at the first key found. Glow, shock and physical controls live in these same maps, so
    // a key on one of them also answers true, even if the motion itself has none.
    for (const auto& entry : fx.doubleParams)
        if (KinovaPlugin::keyCount(*entry.second) > 0) return true;
    for (const auto& entry : fx.choiceParams)
        if (KinovaPlugin::keyCount(*entry.second) > 0) return true;
    for (const auto& entry : fx.booleanParams)
        if (KinovaPlugin::keyCount(*entry.second) > 0) return true;
    // The four 2D positions are separate handles outside the maps and need their own pass. They
    // are dereferenced unchecked, so all four must be set before this runs.
    for (OFX::Double2DParam* p : {fx.startPosition, fx.endPosition, fx.pathControl1, fx.pathControl2})
        if (KinovaPlugin::keyCount(*p) > 0) return true;
    return false;
}

}  // namespace

// Settles the effective time first, then reads the controls there, and finally hands a sampler for
// the creative controls to composeRenderSettings. Both render and isIdentity come through here, so
// a change affects the picture and the decision to skip it alike.
RenderSettings KinovaPlugin::renderSettingsAt(double time, OfxRangeD range, double fps, double aspect)
{
    // A stepped animation shows its held frame; every later read happens there.
    double t = time;
    bool stopped = false;
    // The two stop motion controls are read at the real time, because the held time is not known
    // until they have been read.
    if (handles_.booleanParams.at(ids::stopMotion)->getValueAtTime(time)) {
        const double stopFps = handles_.doubleParams.at(ids::stopFps)->getValueAtTime(time);
        // Stepping applies only below the frame rate. At 24 fps, a stop rate of 12 moves t to a
        // held frame, while 24 or 30 leaves t at the asked time and stopped false, as if the
        // option were off.
        if (stopFps < fps) {
            t = kinova::render::heldFrame(time, range.min, range.max, fps, stopFps);
            stopped = true;
        }
    }
    // Read at t, so keyed glow, shock and blur controls step together with the animation instead
    // of gliding between held frames.
    const FrameControls controls = frameControlsAt(handles_, t);

    kinova::render::SamplerSetup setup;
    // The range stays that of the whole effect, in the same frame units as t, even when t is held.
    setup.range = {range.min, range.max};
    setup.fps = fps;
    setup.aspect = aspect;
    setup.pixelAspect = pixelAspectRatio();
    const OfxPointD project = projectSize(time);
    setup.projectWidth = project.x;
    setup.projectHeight = project.y;
    // Walks the parameters once per call, so the sampler gets the answer ready-made and need not
    // ask the host for each sample.
    setup.hasKeys = anyKeys(handles_);

    // The sampler gets a callback rather than finished values because it may need the creative
    // controls at times other than t. The callback captures this, so the sampler must not outlive
    // the call; as a local it does not.
    kinova::render::TapSampler sampler(
        setup, [this](double x) { return creativeAt(x); }, t);
    // Passed by address, so it has to live until composeRenderSettings returns. It holds no
    // threads of its own: forRows borrows the host's and comes back only when its bands are done.
    const HostThreads threads;
    return kinova::render::composeRenderSettings(t, stopped, controls, sampler, &threads);
}

}  // namespace kinova
