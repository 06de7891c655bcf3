// Every numeric parameter set to values a careless host or a damaged project can hand over,
// then rendered through the test host: the frame is finite, or the render fails with one of the
// render action's statuses and leaves the failed stage in the diagnostic log.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BundleHost.h"
#include "host/Host.h"
#include "host/Instance.h"
#include "host/Param.h"
#include "host/Plugin.h"
#include "render/DiagnosticLog.h"

namespace kinova::render {
namespace {

using host::Host;
using host::ImageBuffer;
using host::Instance;
using host::ParamValue;

constexpr int W = 48, H = 27;

struct Hostile {
    const char* name;
    double value;
};

const Hostile kHostileValues[] = {
    {"NaN", std::numeric_limits<double>::quiet_NaN()},
    {"+inf", std::numeric_limits<double>::infinity()},
    {"-inf", -std::numeric_limits<double>::infinity()},
    {"1e308", 1e308},
    {"-1e308", -1e308},
    {"float max", FLT_MAX},
    {"float lowest", -FLT_MAX},
    {"float smallest normal", FLT_MIN},
    {"float smallest subnormal", FLT_TRUE_MIN},
    {"minus float smallest normal", -FLT_MIN},
};

// Every effect on, so each value reaches the code that reads it.
const std::pair<const char*, ParamValue> kEverythingOn[] = {
    {"usage", 3},
    {"material", 4},
    {"deformation", true},
    {"gelContinuous", true},
    {"movement", 2},
    {"pathEnabled", true},
    {"anticipation", true},
    {"customStart", true},
    {"motionBlur", true},
    {"shockEnabled", true},
    {"shockTarget", 1},
    {"stopMotion", true},
    {"radialBlur", true},
    {"chromaticAberration", true},
    {"physicalReaction", 1},
    {"glow", true},
    {"glowTint", true},
    {"glowProcessA", true},
    {"edgeMode", 2},
};

// The render action's documented failures.
bool documentedFailure(OfxStatus s)
{
    return s == kOfxStatFailed || s == kOfxStatErrValue || s == kOfxStatErrUnsupported;
}

const char* const kStageLabels[] = {"depth",        "fetch output", "fetch source", "frame rate",
                                    "effect range", "settings",     "processor"};

std::streamoff logSize()
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(diagnosticLogPath(), ec);
    return ec ? 0 : static_cast<std::streamoff>(size);
}

bool stageLoggedSince(std::streamoff offset)
{
    std::ifstream in(diagnosticLogPath());
    in.seekg(offset);
    for (std::string line; std::getline(in, line);)
        for (const char* label : kStageLabels)
            if (line == label) return true;
    return false;
}

// The plug-in rightly drops its lines into a log that is not its own plain file.
bool logWritable()
{
#if defined(_WIN32)
    std::error_code ec;
    const std::filesystem::file_type type = std::filesystem::symlink_status(diagnosticLogPath(), ec).type();
    if (type == std::filesystem::file_type::not_found) return true;
    return type == std::filesystem::file_type::regular &&
           std::filesystem::hard_link_count(diagnosticLogPath(), ec) == 1;
#else
    struct stat st;
    if (::lstat(kDiagnosticLogPath, &st) != 0) return true;
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
#endif
}

bool allFinite(const ImageBuffer& image)
{
    for (float v : image.pixels)
        if (!std::isfinite(v)) return false;
    return true;
}

// What went wrong with one render, or "" when it gave a finite frame or failed as documented.
std::string renderFault(Instance& instance, double t, bool checkLog)
{
    const std::streamoff before = logSize();
    const host::RenderOutcome out = instance.render(t);
    std::string fault;
    if (out.status == kOfxStatOK) {
        if (!allFinite(out.image)) fault = "non-finite frame";
    } else if (!documentedFailure(out.status)) {
        fault = "status " + std::to_string(out.status);
    } else if (checkLog && !stageLoggedSince(before)) {
        fault = "failed without a log line";
    }
    if (out.leakedImages != 0) fault += " images left unreleased";
    // The other render actions read the same values: they must not fail the process either.
    instance.isIdentity(t);
    instance.framesNeeded(t);
    return fault;
}

class HostileValues : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileValues, EveryNumericParameterRendersAFiniteFrameOrFailsWithALoggedStatus)
{
    const Hostile hostile = GetParam();
    const std::unique_ptr<Host> host = test::bundleHost(W, H);
    Instance& instance = host->load(KINOVA_BUNDLE).createInstance();
    instance.setSource("Source", test::sourceCard(instance.projectBounds()));
    for (const auto& [name, value] : kEverythingOn) ASSERT_EQ(instance.setValue(name, value), kOfxStatOK) << name;

    // The state every case starts from, restored quietly after each so one case cannot leak into the next.
    std::vector<std::pair<host::Param*, ParamValue>> baseline;
    std::vector<host::Param*> numeric;
    for (const auto& p : instance.params().all()) {
        const host::ValueKind kind = p->kind();
        if (kind == host::ValueKind::None || kind == host::ValueKind::Group || kind == host::ValueKind::Page) continue;
        baseline.emplace_back(p.get(), p->constant());
        if (kind == host::ValueKind::Double) numeric.push_back(p.get());
    }
    ASSERT_GE(numeric.size(), 50u);  // the catalogue's numbers, the 2D offsets and the speed

    // The frames before the impact, at it and while its waves run.
    const double frames[] = {5.0, 16.0, 30.0};
    const bool checkLog = logWritable();
    std::vector<std::string> faults;
    int renders = 0;
    for (host::Param* param : numeric) {
        for (int component = 0; component < param->components(); ++component) {
            const std::string what = param->name() + "[" + std::to_string(component) + "] = " + hostile.name;
            ParamValue v = param->constant();
            v.numbers[component] = hostile.value;
            instance.setValue(param->name(), v);  // the plug-in may refuse the edit; the value stays
            for (double t : frames) {
                ++renders;
                const std::string fault = renderFault(instance, t, checkLog);
                if (!fault.empty()) faults.push_back(what + " at " + std::to_string(t) + ": " + fault);
            }
            for (auto& [p, value] : baseline) p->setConstant(value);
        }
    }
    std::string list;
    for (size_t i = 0; i < faults.size() && i < 40; ++i) list += "\n  " + faults[i];
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << renders << " renders went wrong:" << list;
    RecordProperty("renders", renders);
}

// A host whose project frame rate is not a time line: the render still gives a finite frame or
// fails as documented.
TEST(HostileHost, FrameRatesThatCannotBeATimeLine)
{
    const bool checkLog = logWritable();
    for (const Hostile& rate : kHostileValues) {
        SCOPED_TRACE(rate.name);
        const std::unique_ptr<Host> host = test::bundleHost(W, H);
        host::Project project = host->project();
        project.frameRate = rate.value;
        host->setProject(project);
        Instance& instance = host->load(KINOVA_BUNDLE).createInstance();
        instance.setSource("Source", test::sourceCard(instance.projectBounds()));
        for (const auto& [name, value] : kEverythingOn) instance.setValue(name, value);
        for (double t : {5.0, 16.0, 30.0}) EXPECT_EQ(renderFault(instance, t, checkLog), "") << "at " << t;
    }
}

std::string caseName(const ::testing::TestParamInfo<Hostile>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : (*c == '-' ? 'M' : (*c == '+' ? 'P' : '_'));
    return name;
}

INSTANTIATE_TEST_SUITE_P(Values, HostileValues, ::testing::ValuesIn(kHostileValues), caseName);

}  // namespace
}  // namespace kinova::render
