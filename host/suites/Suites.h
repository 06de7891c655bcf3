#pragma once
// The suite tables the host hands to plug-ins, and the host's fetchSuite.

#include "ofxCore.h"
#include "ofxDrawSuite.h"
#include "ofxImageEffect.h"
#include "ofxInteract.h"
#include "ofxMemory.h"
#include "ofxMessage.h"
#include "ofxMultiThread.h"
#include "ofxParam.h"
#include "ofxParametricParam.h"
#include "ofxProgress.h"
#include "ofxProperty.h"
#include "ofxTimeLine.h"

#include <functional>

namespace kinova::host::suites {

const OfxPropertySuiteV1* property();
const OfxImageEffectSuiteV1* imageEffect();
const OfxParameterSuiteV1* parameter();
const OfxParametricParameterSuiteV1* parametric();
const OfxMemorySuiteV1* memory();
const OfxMultiThreadSuiteV1* multiThread();
// How many times a plug-in has asked the multi-thread suite to run a job (nested calls aside),
// in this process: tests that must know a plug-in spread its work over the host's threads.
unsigned long long multiThreadJobs();
// The thread count the last of those jobs asked for: a plug-in's split of its work by area.
unsigned multiThreadLastCount();
const OfxMessageSuiteV1* messageV1();
const OfxMessageSuiteV2* messageV2();
const OfxProgressSuiteV1* progressV1();
const OfxProgressSuiteV2* progressV2();
const OfxTimeLineSuiteV1* timeLine();
const OfxInteractSuiteV1* interact();
const OfxDrawSuiteV1* draw();

// The suite of that name and version, or nullptr for a name or version the host lacks.
const void* find(const char* name, int version);

// Every suite the host offers, as (name, version) pairs, for documentation and tests.
struct SuiteName {
    const char* name;
    int version;
};
const SuiteName* offered(int* count);

// The number of threads the multi-thread suite runs on: 0 means one per CPU.
void setThreadCount(unsigned count);
unsigned threadCount();

// Runs rows first..last-1 of the host's own work (image copies and fills) in slices on the
// suite's threads, not counted as a plug-in's job; inline when called from one of them.
void forRows(int first, int last, const std::function<void(int first, int last)>& rows);

}  // namespace kinova::host::suites
