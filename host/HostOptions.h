#pragma once
// How a host presents itself to plug-ins. Plug-ins read the host description once, at load, so
// these are fixed for the life of a Host.

#include <string>
#include <utility>
#include <vector>

#include "ofxCore.h"

namespace kinova::host {

struct HostOptions {
    std::string name = "com.kinova.testhost";
    std::string label = "Kinova Test Host";
    // kOfxImageEffectPropTemporalClipAccess of the host description.
    bool temporalClipAccess = true;
    // Emulated Metal: the host says it renders through Metal, and a plug-in that supports it
    // gets kOfxImageEffectPropMetalEnabled = 1, an emulated command queue, and emulated buffers
    // (gpu/EmulatedMetal.h) wrapping the pixels as its image data.
    bool metal = false;
    // Threads of the multi-thread suite; 0 for one per CPU.
    unsigned threads = 0;
    // Print the plug-in's messages to the standard error stream as well as recording them;
    // kOfxMessageLog ones only when echoLogMessages is set too.
    bool echoMessages = true;
    bool echoLogMessages = true;
    // The answer to a kOfxMessageQuestion.
    OfxStatus questionReply = kOfxStatReplyYes;
    // Suites the host pretends not to have (by name), to test a plug-in's refusal to load.
    std::vector<std::string> withheldSuites;
    // One version of a suite the host pretends not to have, the others still offered.
    std::vector<std::pair<std::string, int>> withheldSuiteVersions;
    // Renders on an extra copy of the instance whose frame rate, project size, extent and offset
    // and effect duration read 0, as some hosts' parallel renderers do.
    bool renderOnCopies = false;
    // The render scale of every action that carries one (a proxy render, 0 < scale <= 1): the
    // render window, the images and the project's pixels are that much smaller.
    double renderScale = 1;
    // The parameter suite's key queries (number of keys, key time, key index) answer
    // kOfxStatErrUnknown, as a host may for a parameter it does not animate.
    bool failKeyQueries = false;
    // A host without GPU rendering: neither its description nor the effect descriptors know the GPU
    // render properties (ofxGPURender.h), so a plug-in setting one gets kOfxStatErrUnknown.
    bool gpuRenderProperties = true;
    // kOfxImageEffectPropSupportsOverlays of the host description.
    bool overlays = true;
};

// The project the effect instances live in; the time line of the host.
struct Project {
    // Size, offset and extent are canonical, as the standard reports them: with a pixel aspect
    // ratio other than 1, the width is the stored pixels' times that ratio.
    double width = 1920;
    double height = 1080;
    double offsetX = 0;
    double offsetY = 0;
    double extentX = 1920;  // the extent is the upper-right corner: offset + size normally
    double extentY = 1080;
    double pixelAspectRatio = 1;
    double frameRate = 24;
    double duration = 72;  // kOfxImageEffectInstancePropEffectDuration, in frames
    // The frame range every clip reports unless a clip overrides it.
    double firstFrame = 0;
    double lastFrame = 71;
};

}  // namespace kinova::host
