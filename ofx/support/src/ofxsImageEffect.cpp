// Effect instances: clips, project and time line queries, messages, progress, and the default
// behaviour of every action.

#include <memory>

#include "ofxsImageEffect.h"
#include "ofxsSupportPrivate.h"

namespace OFX {

namespace {

// Connects a running effect instance to its host, turning method calls into property reads and
// suite calls, and supplies a neutral answer for actions an effect does not override. Construction
// registers the instance with the host, then reads its context and parameter set. Clips are looked
// up by name once, then cached and owned by the instance. Time line, message and progress calls
// test for their suite and do without it when absent. The progress calls share one flag, so
// progressStart has to come first. The setters at the end gather an action's answers, either in
// containers keyed by clip name or directly in the host's out arguments.
const char* messageTypeString(Message::MessageTypeEnum type)
{
    switch (type) {
    case Message::eMessageFatal: return kOfxMessageFatal;
    case Message::eMessageError: return kOfxMessageError;
    case Message::eMessageWarning: return kOfxMessageWarning;
    case Message::eMessageMessage: return kOfxMessageMessage;
    case Message::eMessageLog: return kOfxMessageLog;
    case Message::eMessageQuestion: return kOfxMessageQuestion;
    }
    // Reached only by a value that matches none of the cases, such as one cast from an integer; it
    // is sent as an ordinary message.
    return kOfxMessageMessage;
}

// Folds a host status into a reply. Any status other than OK, yes or no counts as a failure, which
// is also what the callers return when the message suite is absent.
Message::MessageReplyEnum messageReply(OfxStatus status)
{
    switch (status) {
    case kOfxStatOK: return Message::eMessageReplyOK;
    case kOfxStatReplyYes: return Message::eMessageReplyYes;
    case kOfxStatReplyNo: return Message::eMessageReplyNo;
    default: return Message::eMessageReplyFailed;
    }
}

}  // namespace

ImageEffect::ImageEffect(OfxImageEffectHandle handle)
    : _effectHandle(handle), _effectProps(Private::fetchEffectProps(handle)), _context(eContextNone)
{
    // The host hands this pointer back with every action on the instance.
    _effectProps.propSetPointer(kOfxPropInstanceData, this);
    _context = mapContextStringToEnum(_effectProps.propGetString(kOfxImageEffectPropContext));
    OfxParamSetHandle paramSet = nullptr;
    throwSuiteStatusException(
        Private::require(Private::gEffectSuite, kOfxImageEffectSuite)->getParamSet(handle, &paramSet));
    setParamSetHandle(paramSet);
}

// The cache owns its clips, so every Clip pointer that fetchClip returned dangles once the effect
// is gone. Callers must not delete those pointers themselves.
ImageEffect::~ImageEffect()
{
    for (auto& clip : _fetchedClips) delete clip.second;
}

// Default actions: answer "do the default" so the host applies its own behaviour.
bool ImageEffect::isIdentity(const IsIdentityArguments&, Clip*&, double&) { return false; }
// Leaves the setter empty, so no clip gets a frame range from the default.
void ImageEffect::getFramesNeeded(const FramesNeededArguments&, FramesNeededSetter&) {}
void ImageEffect::changedParam(const InstanceChangedArgs&, const std::string&) {}
void ImageEffect::changedClip(const InstanceChangedArgs&, const std::string&) {}
void ImageEffect::purgeCaches() {}
void ImageEffect::syncPrivateData() {}
void ImageEffect::beginSequenceRender(const BeginSequenceRenderArguments&) {}
void ImageEffect::endSequenceRender(const EndSequenceRenderArguments&) {}
// The false return means the rectangle was not filled in; an override that writes it has to return
// true.
bool ImageEffect::getRegionOfDefinition(const RegionOfDefinitionArguments&, OfxRectD&) { return false; }
void ImageEffect::getRegionsOfInterest(const RegionsOfInterestArguments&, RegionOfInterestSetter&) {}
void ImageEffect::getClipPreferences(ClipPreferencesSetter&) {}
void ImageEffect::beginEdit() {}
void ImageEffect::endEdit() {}
void ImageEffect::beginChanged(InstanceChangeReason) {}
void ImageEffect::endChanged(InstanceChangeReason) {}
// The first value is held for the whole interval: an amount of 0.75 still gives value1, and only
// 1.0 or more gives value2.
void ImageEffect::interpolateCustomParam(const InterpolateCustomArgs& args, std::string& interpolatedValue)
{
    // Without an interpolation of its own a custom value steps at the second key.
    interpolatedValue = args.amount < 1.0 ? args.value1 : args.value2;
}
bool ImageEffect::getTimeDomain(OfxRangeD&) { return false; }
bool ImageEffect::getOutputColourspace(const std::vector<std::string>&, std::string&) { return false; }

// Returns one shared Clip per name: a second call with the same name finds the cached object and
// does not ask the host again. A clip the host does not know raises a suite exception that carries
// the host's status, so use clipExists first for a clip that may be missing.
Clip* ImageEffect::fetchClip(const std::string& name)
{
    auto found = _fetchedClips.find(name);
    if (found != _fetchedClips.end()) return found->second;
    OfxImageClipHandle handle = nullptr;
    OfxPropertySetHandle props = nullptr;
    const OfxStatus status = Private::require(Private::gEffectSuite, kOfxImageEffectSuite)
                                 ->clipGetHandle(_effectHandle, name.c_str(), &handle, &props);
    if (status != kOfxStatOK) throw Exception::Suite(status, "the host has no clip " + name);
    // The unique_ptr holds the clip until the map has it. If the insertion throws, the clip is
    // freed; after release the map is the sole owner.
    auto clip = std::make_unique<Clip>(this, name, handle, props);
    _fetchedClips[name] = clip.get();
    return clip.release();
}

// Asks the host directly and discards the handles, so it neither fills nor consults the clip cache
// and does not throw for an unknown name.
bool ImageEffect::clipExists(const std::string& name) const
{
    OfxImageClipHandle handle = nullptr;
    OfxPropertySetHandle props = nullptr;
    return Private::require(Private::gEffectSuite, kOfxImageEffectSuite)
               ->clipGetHandle(_effectHandle, name.c_str(), &handle, &props) == kOfxStatOK;
}

bool ImageEffect::isInteractive() const { return _effectProps.propGetInt(kOfxPropIsInteractive, false) != 0; }

// Asks the host anew on each call, so a long render loop has to keep calling it to notice a
// cancellation.
bool ImageEffect::abort() const
{
    return Private::require(Private::gEffectSuite, kOfxImageEffectSuite)->abort(_effectHandle) != 0;
}

// Writes to this instance only; the descriptor has a method of the same name that writes the
// property while the effect is being described.
void ImageEffect::setSequentialRender(bool v)
{
    _effectProps.propSetInt(kOfxImageEffectInstancePropSequentialRender, v ? 1 : 0);
}

// Index 0 is x and index 1 is y, as in the offset and extent below. Nothing is cached, so a
// changed project setting shows up at the next call.
OfxPointD ImageEffect::getProjectSize() const
{
    return OfxPointD{_effectProps.propGetDouble(kOfxImageEffectPropProjectSize, 0),
                     _effectProps.propGetDouble(kOfxImageEffectPropProjectSize, 1)};
}

OfxPointD ImageEffect::getProjectOffset() const
{
    return OfxPointD{_effectProps.propGetDouble(kOfxImageEffectPropProjectOffset, 0),
                     _effectProps.propGetDouble(kOfxImageEffectPropProjectOffset, 1)};
}

OfxPointD ImageEffect::getProjectExtent() const
{
    return OfxPointD{_effectProps.propGetDouble(kOfxImageEffectPropProjectExtent, 0),
                     _effectProps.propGetDouble(kOfxImageEffectPropProjectExtent, 1)};
}

double ImageEffect::getProjectPixelAspectRatio() const
{
    return _effectProps.propGetDouble(kOfxImageEffectPropProjectPixelAspectRatio);
}

double ImageEffect::getEffectDuration() const
{
    return _effectProps.propGetDouble(kOfxImageEffectInstancePropEffectDuration);
}

double ImageEffect::getFrameRate() const { return _effectProps.propGetDouble(kOfxImageEffectPropFrameRate); }

// Gives 0 both without a time line suite and when the host reports an error, so a result of 0 does
// not prove that the time line stands at frame 0.
double ImageEffect::timeLineGetTime()
{
    double t = 0.0;
    // The reset discards whatever a failing host may have written to t.
    if (Private::gTimeLineSuite && Private::gTimeLineSuite->getTime(_effectHandle, &t) != kOfxStatOK) t = 0.0;
    return t;
}

void ImageEffect::timeLineGotoTime(double t)
{
    if (Private::gTimeLineSuite) Private::gTimeLineSuite->gotoTime(_effectHandle, t);
}

// Without the suite, or on failure, both bounds come back as 0. Callers should treat an empty 0 to
// 0 range as possibly unknown.
void ImageEffect::timeLineGetBounds(double& t1, double& t2)
{
    t1 = 0.0;
    t2 = 0.0;
    if (Private::gTimeLineSuite && Private::gTimeLineSuite->getTimeBounds(_effectHandle, &t1, &t2) != kOfxStatOK) {
        // Both are cleared again because a failing call may have written one of them, which would
        // leave a mixed range.
        t1 = 0.0;
        t2 = 0.0;
    }
}

// Messages go through a "%s" format so text from the user is never read as a format.
Message::MessageReplyEnum ImageEffect::sendMessage(Message::MessageTypeEnum type, const std::string& id,
                                                   const std::string& msg)
{
    // Failed is also the answer when no message suite exists, so a question put to the user needs
    // a path for a reply that is neither yes nor no.
    if (!Private::gMessageSuite) return Message::eMessageReplyFailed;
    return messageReply(
        Private::gMessageSuite->message(_effectHandle, messageTypeString(type), id.c_str(), "%s", msg.c_str()));
}

Message::MessageReplyEnum ImageEffect::setPersistentMessage(Message::MessageTypeEnum type, const std::string& id,
                                                            const std::string& msg)
{
    // Persistent messages need the second version of the suite; there is no fallback to
    // sendMessage on a host that has only the first.
    if (!Private::gMessageSuiteV2) return Message::eMessageReplyFailed;
    return messageReply(Private::gMessageSuiteV2->setPersistentMessage(_effectHandle, messageTypeString(type),
                                                                       id.c_str(), "%s", msg.c_str()));
}

void ImageEffect::clearPersistentMessage()
{
    if (Private::gMessageSuiteV2) Private::gMessageSuiteV2->clearPersistentMessage(_effectHandle);
}

// Prefers the newer suite and drops messageId on the older one, whose call has no place for it.
// The update and end calls choose in the same order, so a progress report stays with the suite
// that opened it.
void ImageEffect::progressStart(const std::string& message, const std::string& messageId)
{
    if (Private::gProgressSuiteV2)
        _progressStartSuccess =
            Private::gProgressSuiteV2->progressStart(_effectHandle, message.c_str(), messageId.c_str()) == kOfxStatOK;
    else if (Private::gProgressSuiteV1)
        _progressStartSuccess = Private::gProgressSuiteV1->progressStart(_effectHandle, message.c_str()) == kOfxStatOK;
}

// True means carry on. Without a successful start it returns true at once, so an effect can run
// its loop unchanged on a host without progress display.
bool ImageEffect::progressUpdate(double t)
{
    if (!_progressStartSuccess) return true;
    OfxStatus status = kOfxStatOK;
    if (Private::gProgressSuiteV2)
        status = Private::gProgressSuiteV2->progressUpdate(_effectHandle, t);
    else if (Private::gProgressSuiteV1)
        status = Private::gProgressSuiteV1->progressUpdate(_effectHandle, t);
    // Only an explicit no from the host stops the work; an error status from the update still
    // returns true.
    return status != kOfxStatReplyNo;
}

void ImageEffect::progressEnd()
{
    if (!_progressStartSuccess) return;
    if (Private::gProgressSuiteV2)
        Private::gProgressSuiteV2->progressEnd(_effectHandle);
    else if (Private::gProgressSuiteV1)
        Private::gProgressSuiteV1->progressEnd(_effectHandle);
    // Clearing the flag makes a second progressEnd do nothing and lets later updates return true
    // without a host call.
    _progressStartSuccess = false;
}

// ---------------------------------------------------------------------------------------------

void FramesNeededSetter::setFramesNeeded(Clip& clip, const OfxRangeD& range)
{
    // Ranges accumulate: asking for frames 1 to 1 and then 5 to 5 on the same clip keeps both
    // entries.
    _frameRanges[clip.name()].push_back(range);
}

void RegionOfInterestSetter::setRegionOfInterest(const Clip& clip, const OfxRectD& roi) { _regions[clip.name()] = roi; }

// The property name is built per clip: for a clip named Source it is
// OfxImageClipPropComponents_Source. Depth and pixel aspect ratio follow the same pattern, so the
// clip name must match the defined one exactly.
void ClipPreferencesSetter::setClipComponents(Clip& clip, PixelComponentEnum comps)
{
    _outArgs.propSetString(("OfxImageClipPropComponents_" + clip.name()).c_str(), mapPixelComponentEnumToString(comps));
    // Set after the write, here and in the other setters, so a write that throws does not record a
    // preference that was not stored.
    _doneSomething = true;
}

void ClipPreferencesSetter::setClipBitDepth(Clip& clip, BitDepthEnum depth)
{
    _outArgs.propSetString(("OfxImageClipPropDepth_" + clip.name()).c_str(), mapBitDepthEnumToString(depth));
    _doneSomething = true;
}

void ClipPreferencesSetter::setPixelAspectRatio(Clip& clip, double par)
{
    _outArgs.propSetDouble(("OfxImageClipPropPAR_" + clip.name()).c_str(), par);
    _doneSomething = true;
}

void ClipPreferencesSetter::setOutputFrameVarying(bool v)
{
    _outArgs.propSetInt(kOfxImageEffectFrameVarying, v ? 1 : 0);
    _doneSomething = true;
}

void ClipPreferencesSetter::setOutputHasContinuousSamples(bool v)
{
    _outArgs.propSetInt(kOfxImageClipPropContinuousSamples, v ? 1 : 0);
    _doneSomething = true;
}

void ClipPreferencesSetter::setOutputPremultiplication(PreMultiplicationEnum v)
{
    _outArgs.propSetString(kOfxImageEffectPropPreMultiplication, mapPreMultiplicationEnumToString(v));
    _doneSomething = true;
}

void ClipPreferencesSetter::setOutputFielding(FieldEnum v)
{
    _outArgs.propSetString(kOfxImageClipPropFieldOrder, mapFieldEnumToString(v));
    _doneSomething = true;
}

// Writes the rate to the action's out arguments, while ImageEffect::getFrameRate reads the
// property of the same name from the effect itself.
void ClipPreferencesSetter::setOutputFrameRate(double v)
{
    _outArgs.propSetDouble(kOfxImageEffectPropFrameRate, v);
    _doneSomething = true;
}

}  // namespace OFX
