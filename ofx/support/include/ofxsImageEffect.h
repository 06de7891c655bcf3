/*
 * Carries an OFX action from the host's C entry point to C++ objects: a factory class gives the
 * host a static entry, which forwards the call and the one registered factory object to
 * Private::mainEntry. The factory fills an ImageEffectDescriptor, first in general and then for a
 * context, and later creates ImageEffect instances from host handles. An instance reaches its
 * inputs and output through Clip objects kept by name, and a Clip yields Image objects that hold
 * host memory until they are destroyed. Actions receive a plain argument struct and answer through
 * a bool, reference parameters or a setter object.
 */
#pragma once
// Image effects: the host description, plug-in factories, effect and clip descriptors, effect
// instances with their clips and images, and the arguments of the effect actions.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ofxsCore.h"
#include "ofxsInteract.h"
#include "ofxsMessage.h"
#include "ofxsParam.h"

namespace OFX {

// ---------------------------------------------------------------------------------------------
// Host description, read once at load.

struct ImageEffectHostDescription {
    // The defaults describe the least capable host: API 1.0 and every support flag false. A
    // property that is not read therefore leaves its feature off rather than wrongly on.
    int APIVersionMajor = 1;
    int APIVersionMinor = 0;
    std::string hostName;
    std::string hostLabel;
    int versionMajor = 0;
    int versionMinor = 0;
    int versionMicro = 0;
    std::string versionLabel;
    bool hostIsBackground = false;
    bool supportsOverlays = false;
    bool supportsMultiResolution = false;
    bool supportsTiles = false;
    bool temporalClipAccess = false;
    bool supportsMultipleClipDepths = false;
    bool supportsMultipleClipPARs = false;
    bool supportsSetableFrameRate = false;
    bool supportsSetableFielding = false;
    bool supportsStringAnimation = false;
    bool supportsCustomInteract = false;
    bool supportsChoiceAnimation = false;
    bool supportsBooleanAnimation = false;
    bool supportsCustomAnimation = false;
    bool supportsParametricAnimation = false;
    bool supportsStrChoice = false;
    bool supportsStrChoiceAnimation = false;
    NativeOriginEnum nativeOrigin = eNativeOriginBottomLeft;
    void* osHandle = nullptr;
    bool supportsOpenGLRender = false;
    bool supportsCudaRender = false;
    bool supportsCudaStream = false;
    bool supportsMetalRender = false;
    bool supportsOpenCLRender = false;
    // As in the OFX host property, -1 means no limit. Test for it before comparing a parameter
    // count with this field, or every count would look too large.
    int maxParameters = -1;
    int maxPages = 0;
    int pageRowCount = 0;
    int pageColumnCount = 0;
    std::vector<PixelComponentEnum> _supportedComponents;
    std::vector<ContextEnum> _supportedContexts;
    std::vector<BitDepthEnum> _supportedPixelDepths;
    bool supportsProgressSuite = false;
    bool supportsTimeLineSuite = false;
    bool supportsMessageSuiteV2 = false;
    bool supportsDrawSuite = false;

    bool supportsPixelComponent(PixelComponentEnum component) const;
    bool supportsBitDepth(BitDepthEnum depth) const;
    bool supportsContext(ContextEnum context) const;
};

ImageEffectHostDescription* getImageEffectHostDescription();

// ---------------------------------------------------------------------------------------------
// Factories

class ImageEffect;
// The factory interface names both effect classes only through pointers and references, so forward
// declarations are enough here and the full classes can follow further down.
class ImageEffectDescriptor;

// The host drives a factory in a fixed order: load, describe, describeInContext for the contexts
// it wants, then createInstance as often as needed, and unload last. Only load and unload have
// default bodies, so a factory without global setup can leave them alone.
class PluginFactory {
public:
    virtual ~PluginFactory() = default;
    virtual void load() {}
    virtual void unload() {}
    virtual void describe(ImageEffectDescriptor& desc) = 0;
    virtual void describeInContext(ImageEffectDescriptor& desc, ContextEnum context) = 0;
    virtual ImageEffect* createInstance(OfxImageEffectHandle handle, ContextEnum context) = 0;
    virtual const std::string& getID() const = 0;
    virtual const std::string& getUID() const = 0;
    virtual unsigned int getMajorVersion() const = 0;
    virtual unsigned int getMinorVersion() const = 0;
    virtual OfxPluginEntryPoint* getMainEntry() = 0;
};

// The vector holds raw pointers and deletes nothing, so the factories must outlive their use
// through the array, and their lifetime is managed elsewhere.
typedef std::vector<PluginFactory*> PluginFactoryArray;

namespace Private {
// Being noexcept, this is the barrier between C++ exceptions and the C host: an exception has to
// become a status inside it, since one that escaped would end the process through std::terminate.
OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs,
                    PluginFactory* factory) noexcept;
}

// One plug-in per factory class: the class's static entry point dispatches to the one object.
template <class FACTORY>
class PluginFactoryHelper : public PluginFactory {
public:
    // The UID joins the id and both version numbers with dots, so id "blur" with version 2.1 gives
    // "blur.2.1". It is built from the parameter, not from _id, and so does not depend on the
    // order of the members.
    PluginFactoryHelper(const std::string& id, unsigned int verMaj, unsigned int verMin)
        : _id(id), _uid(id + "." + std::to_string(verMaj) + "." + std::to_string(verMin)), _maj(verMaj), _min(verMin)
    {
        // Registers this object as the one the static entry point dispatches to. Building a second
        // object of the same class replaces the first.
        factory() = this;
    }
    ~PluginFactoryHelper() override
    {
        // Clears the slot only if this object still holds it. If A is built and then B of the same
        // class, the slot holds B; destroying A must leave it alone, or actions for B would arrive
        // with a null factory.
        if (factory() == this) factory() = nullptr;
    }

    const std::string& getID() const override { return _id; }
    const std::string& getUID() const override { return _uid; }
    unsigned int getMajorVersion() const override { return _maj; }
    unsigned int getMinorVersion() const override { return _min; }
    OfxPluginEntryPoint* getMainEntry() override { return &mainEntry; }

private:
    // Returns a reference to the pointer so that callers can assign through it. As a member of a
    // template it exists once for each FACTORY, which keeps the plug-ins of one binary apart.
    static PluginFactory*& factory()
    {
        // A function-local static is initialised no later than its first use, so factories that
        // are themselves global objects can register during start-up whatever the initialisation
        // order of the source files.
        static PluginFactory* instance = nullptr;
        return instance;
    }
    // An OFX entry point is a bare C function pointer with no argument for an object, hence the
    // lookup through factory(). The pointer passed on is null while no factory object exists.
    static OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                               OfxPropertySetHandle outArgs)
    {
        // The Private:: qualifier is required: inside the class, plain mainEntry names the
        // four-argument member and hides the namespace function.
        return Private::mainEntry(action, handle, inArgs, outArgs, factory());
    }

    std::string _id;
    std::string _uid;
    unsigned int _maj;
    unsigned int _min;
};

// Declares a factory class CLASS with the usual overrides; load and unload take the given bodies.
#define mDeclarePluginFactory(CLASS, LOADFUNCDEF, UNLOADFUNCDEF)                                          \
    class CLASS : public OFX::PluginFactoryHelper<CLASS> {                                                \
    public:                                                                                               \
        CLASS(const std::string& id, unsigned int verMaj, unsigned int verMin)                            \
            : OFX::PluginFactoryHelper<CLASS>(id, verMaj, verMin)                                         \
        {                                                                                                 \
        }                                                                                                 \
        void load() override LOADFUNCDEF void unload() override UNLOADFUNCDEF                             \
            void describe(OFX::ImageEffectDescriptor& desc) override;                                     \
        void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;      \
        OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum context) override; \
    };

namespace Plugin {
// Supplied by the plug-in: appends its factories.
void getPluginIDs(PluginFactoryArray& ids);
}  // namespace Plugin

// ---------------------------------------------------------------------------------------------
// Descriptors

class ClipDescriptor {
public:
    // The name is kept as a C++ string beside the property set, so getName() needs no host call.
    // The property set wraps the host's handle and does not make a separate copy of the
    // properties.
    ClipDescriptor(const std::string& name, OfxPropertySetHandle props);
    ClipDescriptor(const ClipDescriptor&) = delete;
    ClipDescriptor& operator=(const ClipDescriptor&) = delete;

    const std::string& getName() const { return _clipName; }
    PropertySet& getPropertySet() { return _clipProps; }
    const PropertySet& getPropertySet() const { return _clipProps; }

    void setLabel(const std::string& label);
    void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
    void setOptional(bool v);
    void setIsMask(bool v);
    void addSupportedComponent(PixelComponentEnum v);
    // Takes the component name as a string, for types the enum can express only as
    // ePixelComponentCustom. A string literal selects this overload, because it does not convert
    // to the enum.
    void addSupportedComponent(const std::string& v);
    void setTemporalClipAccess(bool v);
    void setSupportsTiles(bool v);
    void setFieldExtraction(FieldExtractionEnum v);

private:
    std::string _clipName;
    PropertySet _clipProps;
};

class EffectOverlayDescriptor;

class ImageEffectDescriptor : public ParamSetDescriptor {
public:
    explicit ImageEffectDescriptor(OfxImageEffectHandle handle);
    ~ImageEffectDescriptor() override;

    OfxImageEffectHandle getImageEffectHandle() const { return _effectHandle; }
    PropertySet& getPropertySet() { return _effectProps; }

    void setLabel(const std::string& label);
    void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
    void setPluginGrouping(const std::string& group);
    void setPluginDescription(const std::string& description);
    // Each context added here is one the host may pass to describeInContext and createInstance, so
    // both must be able to handle it.
    void addSupportedContext(ContextEnum v);
    void addSupportedBitDepth(BitDepthEnum v);
    void setSingleInstance(bool v);
    void setHostFrameThreading(bool v);
    void setSupportsMultiResolution(bool v);
    void setSupportsTiles(bool v);
    void setTemporalClipAccess(bool v);
    void setRenderTwiceAlways(bool v);
    void setSupportsMultipleClipDepths(bool v);
    void setSupportsMultipleClipPARs(bool v);
    // This is a promise about render(). With eRenderFullySafe the host may run several renders on
    // one instance at once, so render() must not change members without a lock;
    // eRenderInstanceSafe limits it to one render per instance at a time, and eRenderUnsafe to one
    // across all instances.
    void setRenderThreadSafety(RenderSafetyEnum v);
    void setSequentialRender(bool v);
    // The GPU capabilities are string properties ("true" / "false"); hosts without GPU support
    // do not know them, which is not an error.
    // Whether the effect renders on the CPU at all; hosts that do not know the property assume it does.
    void setSupportsCPURender(bool v);
    void setSupportsOpenGLRender(bool v);
    void setSupportsCudaRender(bool v);
    void setSupportsCudaStream(bool v);
    void setSupportsMetalRender(bool v);
    void setSupportsOpenCLRender(bool v);

    // Takes ownership (deleting any previous one) and registers its entry point as the effect's
    // overlay, for draw-suite hosts and for hosts that only know the first overlay property.
    void setOverlayInteractDescriptor(EffectOverlayDescriptor* desc);

    ClipDescriptor* defineClip(const std::string& name);

private:
    OfxImageEffectHandle _effectHandle;
    PropertySet _effectProps;
    // Keyed by clip name, with at most one descriptor per name. The map holds raw pointers, so
    // erasing an entry does not free its descriptor.
    std::map<std::string, ClipDescriptor*> _definedClips;
    // Must point to an object made with new, since the unique_ptr deletes it. For descriptors
    // based on DefaultEffectOverlayDescriptor, overlay actions run on the static DESC inside
    // overlayMain, not on this object.
    std::unique_ptr<EffectOverlayDescriptor> _overlayDescriptor;
};

// ---------------------------------------------------------------------------------------------
// Images and clips

class ImageBase {
public:
    explicit ImageBase(OfxPropertySetHandle props);
    // Virtual so that deleting an Image through an ImageBase pointer still runs the Image
    // destructor, which gives the image back to the host.
    virtual ~ImageBase() = default;
    // Copying is barred because two objects for one host image would release it twice.
    ImageBase(const ImageBase&) = delete;
    ImageBase& operator=(const ImageBase&) = delete;

    const PropertySet& getPropertySet() const { return _imageProps; }
    PropertySet& getPropertySet() { return _imageProps; }
    OfxPointD getRenderScale() const { return _renderScale; }
    double getPixelAspectRatio() const { return _pixelAspectRatio; }
    BitDepthEnum getPixelDepth() const { return _pixelDepth; }
    PixelComponentEnum getPixelComponents() const { return _pixelComponents; }
    // Number of components: 4, 3, 1, or 0 for unknown components.
    int getPixelComponentCount() const { return _pixelComponentCount; }
    PreMultiplicationEnum getPreMultiplication() const { return _preMultiplication; }
    OfxRectI getRegionOfDefinition() const { return _regionOfDefinition; }
    // The pixel rectangle actually held in memory, with x2 and y2 exclusive: bounds {0, 0, 100,
    // 50} cover x 0 to 99 and y 0 to 49. Use it, not the region of definition, to limit pixel
    // access, since a tile can be smaller than the full image.
    OfxRectI getBounds() const { return _bounds; }
    FieldEnum getField() const { return _field; }
    const std::string& getUniqueIdentifier() const { return _uniqueID; }

protected:
    PropertySet _imageProps;
    int _pixelComponentCount = 0;
    int _pixelBytes = 0;
    OfxPointD _renderScale{1.0, 1.0};
    double _pixelAspectRatio = 1.0;
    BitDepthEnum _pixelDepth = eBitDepthNone;
    PixelComponentEnum _pixelComponents = ePixelComponentNone;
    PreMultiplicationEnum _preMultiplication = eImageOpaque;
    OfxRectI _regionOfDefinition{0, 0, 0, 0};
    OfxRectI _bounds{0, 0, 0, 0};
    FieldEnum _field = eFieldNone;
    std::string _uniqueID;
};

// A CPU image fetched from a clip; released to the host when destroyed.
class Image : public ImageBase {
public:
    explicit Image(OfxPropertySetHandle props);
    ~Image() override;

    void* getPixelData() const { return _pixelData; }
    int getRowBytes() const { return _rowBytes; }
    // Address of pixel (x, y), or null outside the bounds.
    void* getPixelAddress(int x, int y);

private:
    void* _pixelData = nullptr;
    // Distance in bytes from one row to the next, which can exceed the width times the pixel size.
    // OFX allows negative values, so keep row offsets in signed arithmetic.
    int _rowBytes = 0;
};

class Clip {
public:
    Clip(ImageEffect* effect, const std::string& name, OfxImageClipHandle handle, OfxPropertySetHandle props);
    // Clips are handed out as pointers from the effect's map, so code holds on to one object per
    // clip instead of passing copies around.
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    const std::string& name() const { return _clipName; }
    const std::string& getName() const { return _clipName; }
    OfxImageClipHandle getHandle() const { return _clipHandle; }
    const PropertySet& getPropertySet() const { return _clipProps; }
    PropertySet& getPropertySet() { return _clipProps; }

    BitDepthEnum getPixelDepth() const;
    PixelComponentEnum getPixelComponents() const;
    BitDepthEnum getUnmappedPixelDepth() const;
    PixelComponentEnum getUnmappedPixelComponents() const;
    PreMultiplicationEnum getPreMultiplication() const;
    FieldEnum getFieldOrder() const;
    bool isConnected() const;
    bool hasContinuousSamples() const;
    double getPixelAspectRatio() const;
    double getFrameRate() const;
    OfxRangeD getFrameRange() const;
    double getUnmappedFrameRate() const;
    OfxRangeD getUnmappedFrameRange() const;
    OfxRectD getRegionOfDefinition(double t) const;

    // The image at time t, or null when the host has none there (out of range, disconnected).
    Image* fetchImage(double t);
    // As above, but asks only for the given region, in canonical coordinates rather than pixels. A
    // Clip has no field that tracks its images, so the caller must delete the result; until then
    // the host's image stays held.
    Image* fetchImage(double t, const OfxRectD& bounds);

private:
    std::string _clipName;
    PropertySet _clipProps;
    OfxImageClipHandle _clipHandle;
};

// Host image memory: a block the host may move between locks.
class ImageMemory {
public:
    ImageMemory(std::size_t nBytes, ImageEffect* associatedEffect = nullptr);
    ~ImageMemory();
    ImageMemory(const ImageMemory&) = delete;
    ImageMemory& operator=(const ImageMemory&) = delete;
    // The address is good only until the matching unlock(). Take it afresh from each lock() rather
    // than storing it, as the block may have moved.
    void* lock();
    void unlock();

private:
    OfxImageMemoryHandle _handle = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Action arguments

struct RenderArguments {
    double time = 0.0;
    OfxPointD renderScale{1.0, 1.0};
    // In pixels at the current render scale, with x2 and y2 exclusive. Positions kept in canonical
    // coordinates must be scaled first: with scale 0.5 and square pixels, canonical (100, 50) is
    // pixel (50, 25).
    OfxRectI renderWindow{0, 0, 0, 0};
    FieldEnum fieldToRender = eFieldNone;
    bool sequentialRenderStatus = false;
    bool interactiveRenderStatus = false;
    bool renderQualityDraft = false;
    // All four GPU flags start false and the queue pointers null, which describes a CPU render.
    // Check the flag before using the matching pointer.
    bool isEnabledOpenGLRender = false;
    bool isEnabledCudaRender = false;
    bool isEnabledMetalRender = false;
    bool isEnabledOpenCLRender = false;
    // The stream and queues are void pointers so that this header needs no GPU headers; the effect
    // casts them to the type its GPU library expects.
    void* pCudaStream = nullptr;
    void* pMetalCmdQ = nullptr;
    void* pOpenCLCmdQ = nullptr;
};

struct IsIdentityArguments {
    double time = 0.0;
    OfxPointD renderScale{1.0, 1.0};
    OfxRectI renderWindow{0, 0, 0, 0};
    FieldEnum fieldToRender = eFieldNone;
};

struct FramesNeededArguments {
    double time = 0.0;
};

// Shared by changedParam and changedClip. Check the reason before setting parameters from within
// changedParam: such a change can come back as eChangePluginEdit, and answering it with another
// set could loop.
struct InstanceChangedArgs {
    InstanceChangeReason reason = eChangeUserEdit;
    double time = 0.0;
    OfxPointD renderScale{1.0, 1.0};
};

// Describes the whole run of frames, not one render: range 1 to 10 with step 2 stands for frames
// 1, 3, 5, 7 and 9. The matching end arguments carry the same fields.
struct BeginSequenceRenderArguments {
    OfxRangeD frameRange{0.0, 0.0};
    double frameStep = 1.0;
    bool isInteractive = false;
    OfxPointD renderScale{1.0, 1.0};
    bool sequentialRenderStatus = false;
    bool interactiveRenderStatus = false;
};

struct EndSequenceRenderArguments {
    OfxRangeD frameRange{0.0, 0.0};
    double frameStep = 1.0;
    bool isInteractive = false;
    OfxPointD renderScale{1.0, 1.0};
    bool sequentialRenderStatus = false;
    bool interactiveRenderStatus = false;
};

struct RegionOfDefinitionArguments {
    double time = 0.0;
    OfxPointD renderScale{1.0, 1.0};
};

// The region is the part of the output that is wanted, in canonical coordinates. The effect turns
// it into one region per input: a blur reaching 5 units asked for {0, 0, 100, 100} needs {-5, -5,
// 105, 105} of its source.
struct RegionsOfInterestArguments {
    double time = 0.0;
    OfxPointD renderScale{1.0, 1.0};
    OfxRectD regionOfInterest{0.0, 0.0, 0.0, 0.0};
};

// Holds two neighbouring keys and the position between them. For keys at 10 and 20, time 12.5 lies
// a quarter of the way along; amount is a separate field, so use it for blending rather than
// recomputing a linear fraction.
struct InterpolateCustomArgs {
    double time = 0.0;
    std::string value1;
    std::string value2;
    double keyTime1 = 0.0;
    double keyTime2 = 0.0;
    double amount = 0.0;
};

// Collects the source frames a render needs, per clip, for the frames-needed action.
class FramesNeededSetter {
public:
    void setFramesNeeded(Clip& clip, const OfxRangeD& range);
    const std::map<std::string, std::vector<OfxRangeD>>& ranges() const { return _frameRanges; }

private:
    // Each clip name maps to a list, so separate ranges stay separate: {9, 9} and {11, 11} ask for
    // both neighbours of frame 10 without frame 10 itself.
    std::map<std::string, std::vector<OfxRangeD>> _frameRanges;
};

// Collects the region of each input clip a render reads.
class RegionOfInterestSetter {
public:
    void setRegionOfInterest(const Clip& clip, const OfxRectD& roi);
    const std::map<std::string, OfxRectD>& regions() const { return _regions; }

private:
    // One rectangle per clip name, unlike the frame ranges above; an effect that reads two areas
    // of a clip has to give a rectangle enclosing both.
    std::map<std::string, OfxRectD> _regions;
};

// Writes the clip preferences the effect chooses into the action's out arguments.
class ClipPreferencesSetter {
public:
    // Wraps the action's own out arguments, so there is no collected map to read back afterwards
    // as with the two setters above.
    explicit ClipPreferencesSetter(OfxPropertySetHandle outArgs) : _outArgs(outArgs) {}
    void setClipComponents(Clip& clip, PixelComponentEnum comps);
    void setClipBitDepth(Clip& clip, BitDepthEnum depth);
    void setPixelAspectRatio(Clip& clip, double par);
    void setOutputFrameVarying(bool v);
    void setOutputHasContinuousSamples(bool v);
    void setOutputPremultiplication(PreMultiplicationEnum v);
    void setOutputFielding(FieldEnum v);
    void setOutputFrameRate(double v);
    bool didSomething() const { return _doneSomething; }

private:
    PropertySet _outArgs;
    // Starts false and has no public way to be set directly, so the caller of getClipPreferences
    // can use didSomething() to tell an effect that chose something from one that kept the
    // defaults.
    bool _doneSomething = false;
};

// ---------------------------------------------------------------------------------------------
// Effect instances

class ImageEffect : public ParamSet {
public:
    explicit ImageEffect(OfxImageEffectHandle handle);
    ~ImageEffect() override;

    // The actions, with the defaults the dispatcher relies on.
    virtual void render(const RenderArguments& args) = 0;
    // The clip and time are results. An effect that would change nothing, such as a blur of size
    // 0, returns true with its source clip and usually args.time, which spares the host a render.
    virtual bool isIdentity(const IsIdentityArguments& args, Clip*& identityClip, double& identityTime);
    virtual void getFramesNeeded(const FramesNeededArguments& args, FramesNeededSetter& frames);
    virtual void changedParam(const InstanceChangedArgs& args, const std::string& paramName);
    virtual void changedClip(const InstanceChangedArgs& args, const std::string& clipName);
    virtual void purgeCaches();
    virtual void syncPrivateData();
    // Begin and end bracket a run of renders, so resources shared by the frames can be set up here
    // and freed in endSequenceRender.
    virtual void beginSequenceRender(const BeginSequenceRenderArguments& args);
    virtual void endSequenceRender(const EndSequenceRenderArguments& args);
    // The bool tells whether the effect supplied rod itself, so fill rod before returning true.
    virtual bool getRegionOfDefinition(const RegionOfDefinitionArguments& args, OfxRectD& rod);
    virtual void getRegionsOfInterest(const RegionsOfInterestArguments& args, RegionOfInterestSetter& rois);
    virtual void getClipPreferences(ClipPreferencesSetter& clipPreferences);
    virtual void beginEdit();
    virtual void endEdit();
    virtual void beginChanged(InstanceChangeReason reason);
    virtual void endChanged(InstanceChangeReason reason);
    virtual void interpolateCustomParam(const InterpolateCustomArgs& args, std::string& interpolatedValue);
    virtual bool getTimeDomain(OfxRangeD& range);
    // Colour-managed hosts offer preferred colourspaces; true when the effect names its output's.
    virtual bool getOutputColourspace(const std::vector<std::string>& preferred, std::string& colourspace);

    OfxImageEffectHandle getHandle() const { return _effectHandle; }
    PropertySet& getPropertySet() { return _effectProps; }
    const PropertySet& getPropertySet() const { return _effectProps; }
    ContextEnum getContext() const { return _context; }

    Clip* fetchClip(const std::string& name);
    bool clipExists(const std::string& name) const;

    bool isInteractive() const;
    // Meant to be polled during long renders, for instance once per row, so that work the host no
    // longer wants can stop early.
    bool abort() const;
    void setSequentialRender(bool v);

    OfxPointD getProjectSize() const;
    OfxPointD getProjectOffset() const;
    OfxPointD getProjectExtent() const;
    double getProjectPixelAspectRatio() const;
    double getEffectDuration() const;
    double getFrameRate() const;

    // Without a time line suite: time 0 and bounds (0, 0); going to a time does nothing.
    double timeLineGetTime();
    void timeLineGotoTime(double t);
    void timeLineGetBounds(double& t1, double& t2);

    Message::MessageReplyEnum sendMessage(Message::MessageTypeEnum type, const std::string& id, const std::string& msg);
    Message::MessageReplyEnum setPersistentMessage(Message::MessageTypeEnum type, const std::string& id,
                                                   const std::string& msg);
    void clearPersistentMessage();

    void progressStart(const std::string& message, const std::string& messageId = std::string());
    // False when the user asked to stop.
    bool progressUpdate(double t);
    // Closes what progressStart opened. A loop that stops because progressUpdate returned false
    // still has to reach this call.
    void progressEnd();

private:
    OfxImageEffectHandle _effectHandle;
    PropertySet _effectProps;
    ContextEnum _context;
    // Keyed by clip name and holding raw pointers: removing an entry does not delete the Clip, and
    // deleting a Clip leaves dangling any pointer that fetchClip gave out.
    std::map<std::string, Clip*> _fetchedClips;
    bool _progressStartSuccess = false;
};

}  // namespace OFX
