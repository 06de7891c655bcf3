#include "host/cli/CommandLine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "host/Clip.h"
#include "host/Host.h"
#include "host/HostError.h"
#include "host/Instance.h"
#include "host/Param.h"
#include "host/Plugin.h"
#include "host/Status.h"
#include "host/cli/Description.h"
#include "host/cli/FrameWriter.h"
#include "host/cli/Options.h"
#include "host/cli/ValueParsing.h"
#include "host/images/BuiltinLogo.h"
#include "host/images/ContactSheet.h"
#include "host/images/ImageFiles.h"
#include "host/images/Resample.h"
#include "ofxImageEffect.h"

namespace kinova::host::cli {
namespace {

namespace fs = std::filesystem;

const char* depthName(const std::string& d) {
    if (d == "byte") return kOfxBitDepthByte;
    if (d == "short") return kOfxBitDepthShort;
    return kOfxBitDepthFloat;
}

std::string frameFile(const std::string& dir, int frame, const char* extension) {
    char name[64];
    std::snprintf(name, sizeof name, "frame_%04d.%s", frame, extension);
    return (fs::path(dir) / name).string();
}

void applyEdit(Instance& instance, const Edit& e) {
    if (!instance.hasParam(e.name)) {
        std::vector<std::string> names;
        for (const auto& p : instance.params().all()) names.push_back(p->name());
        const std::string near = closestName(e.name, names);
        throw HostError("unknown parameter '" + e.name + "'" + (near.empty() ? "" : " (did you mean '" + near + "'?)"),
                        kOfxStatErrUnknown);
    }
    Param& p = instance.param(e.name);
    OfxStatus status;
    if (p.kind() == ValueKind::None) {
        if (e.key) throw HostError("parameter '" + e.name + "' is a push button and takes no keys", kOfxStatErrValue);
        status = instance.press(e.name);
    } else if (!hasValue(p.kind())) {
        throw HostError("parameter '" + e.name + "' (" + shortTypeName(p.type()) + ") takes no value",
                        kOfxStatErrValue);
    } else if (!e.hasValue) {
        throw HostError("--set " + e.name + " needs a value: --set " + e.name + "=VALUE", kOfxStatErrValue);
    } else if (e.key) {
        if (!p.animates()) throw HostError("parameter '" + e.name + "' does not animate", kOfxStatErrValue);
        status = instance.setKey(e.name, e.frame, parseParamValue(p, e.value));
    } else {
        status = instance.setValue(e.name, parseParamValue(p, e.value));
    }
    if (!succeeded(status))
        throw HostError(
            "the plug-in refused the change of '" + e.name + "': instance changed returned " + describeStatus(status),
            status);
}

int describe(const Options& o, Host& host, std::ostream& out) {
    std::vector<Plugin*> plugins;
    if (o.pluginId.empty())
        plugins = host.loadAll(o.bundle);
    else
        plugins.push_back(&host.load(o.bundle, o.pluginId));
    for (Plugin* p : plugins) describePlugin(out, *p);
    return 0;
}

int render(const Options& o, Host& host, std::ostream& out) {
    Project project;
    project.width = project.extentX = o.width;
    project.height = project.extentY = o.height;
    project.frameRate = o.fps;
    project.firstFrame = o.firstFrame;
    project.lastFrame = o.lastFrame;
    project.duration = o.lastFrame - o.firstFrame + 1;
    host.setProject(project);
    host.setTimeBounds(o.firstFrame, o.lastFrame);
    host.setTime(o.firstFrame);

    Plugin& plugin = host.load(o.bundle, o.pluginId);
    std::string context;
    if (o.context == "filter") context = kOfxImageEffectContextFilter;
    if (o.context == "general") context = kOfxImageEffectContextGeneral;
    Instance& instance = plugin.createInstance(context);

    const OfxRectI frame = instance.projectBounds();
    ImageBuffer picture = o.input.empty() ? builtinLogo(o.width, o.height) : fitInto(readImageFile(o.input), frame);
    if (o.input.empty()) picture.bounds = frame;
    auto shared = std::make_shared<const ImageBuffer>(std::move(picture));
    // Every input the effect needs gets the picture, unless named; optional ones stay
    // unconnected unless named. The pictures are still: the same at every frame.
    for (const auto& c : instance.clips())
        if (!c->isOutput() && !c->isOptional())
            instance.setSourceProvider(c->name(), [shared](double) { return shared; }, true);
    for (const auto& [name, file] : o.clipInputs) {
        Clip* c = instance.clip(name);
        if (!c || c->isOutput()) {
            std::string inputs;
            for (const auto& k : instance.clips())
                if (!k->isOutput()) inputs += (inputs.empty() ? "" : ", ") + k->name();
            throw HostError("--input " + name + "=" + file + ": the plug-in has no input clip '" + name +
                            "' (its input clips: " + (inputs.empty() ? "none" : inputs) + ")");
        }
        auto clipPicture = std::make_shared<const ImageBuffer>(fitInto(readImageFile(file), frame));
        instance.setSourceProvider(name, [clipPicture](double) { return clipPicture; }, true);
    }
    if (!o.depth.empty()) instance.setWorkingDepth(depthName(o.depth));
    for (const Edit& e : o.edits) applyEdit(instance, e);
    const ClipPreferencesAnswer preferences = instance.clipPreferences();
    if (!preferences.refusal.empty()) throw HostError("clip preferences refused: " + preferences.refusal);

    std::error_code ec;
    if ((o.writeExr || o.writePng) && !fs::create_directories(o.outDir, ec) && ec)
        throw HostError("cannot create the output folder " + o.outDir + ": " + ec.message());
    if (!o.contact.empty() && fs::path(o.contact).has_parent_path()) {
        fs::create_directories(fs::path(o.contact).parent_path(), ec);
        if (ec) throw HostError("cannot create the folder of " + o.contact + ": " + ec.message());
    }
    const int count = o.lastFrame - o.firstFrame + 1;
    std::unique_ptr<ContactSheet> sheet;
    if (!o.contact.empty()) sheet = std::make_unique<ContactSheet>(o.width, o.height, count);

    // Files are compressed on a few threads while the next frame renders.
    FrameWriter writer(std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u), 4);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    if (OfxStatus s = instance.beginSequenceRender(o.firstFrame, o.lastFrame); !succeeded(s))
        throw HostError("the plug-in failed to begin the sequence render with " + describeStatus(s), s);
    for (int f = o.firstFrame; f <= o.lastFrame; ++f) {
        host.setTime(f);
        const auto t0 = Clock::now();
        RenderRequest request;
        request.sequential = true;
        RenderOutcome r = instance.renderFrame(f, request);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (!succeeded(r.status)) {
            instance.endSequenceRender(o.firstFrame, o.lastFrame);
            throw HostError(
                "render of frame " + std::to_string(f) + " failed: the plug-in returned " + describeStatus(r.status),
                r.status);
        }
        const std::string exr = o.writeExr ? frameFile(o.outDir, f, "exr") : "";
        const std::string png = o.writePng ? frameFile(o.outDir, f, "png") : "";
        const std::string files = (exr.empty() ? "" : " " + exr) + (png.empty() ? "" : " " + png);
        if (sheet) sheet->add(f - o.firstFrame, f, r.image);
        if (o.writeExr || o.writePng) writer.write(std::make_shared<const ImageBuffer>(std::move(r.image)), exr, png);
        char line[96];
        std::snprintf(line, sizeof line, "frame %d (%d/%d) %.1f ms", f, f - o.firstFrame + 1, count, ms);
        out << line << (files.empty() ? "" : " ->") << files << std::endl;
    }
    instance.endSequenceRender(o.firstFrame, o.lastFrame);
    writer.finish();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (sheet) {
        sheet->write(o.contact);
        out << "contact sheet " << o.contact << " (" << sheet->columns() << " x " << sheet->rows() << ")\n";
    }
    char summary[128];
    std::snprintf(summary, sizeof summary, "rendered %d frame%s in %.2f s (%.1f ms per frame)", count,
                  count == 1 ? "" : "s", seconds, seconds * 1000.0 / count);
    out << summary << std::endl;
    return 0;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    try {
        o = parseOptions(args);
    } catch (const UsageError& e) {
        err << "movara-render: error: " << e.what() << std::endl;
        return 2;
    }
    if (o.help) {
        out << usageText();
        return 0;
    }
    HostOptions options;
    options.temporalClipAccess = o.temporal;
    options.threads = o.threads;
    options.metal = o.metal;
    options.echoLogMessages = o.verbose;
    int status = 1;
    std::unique_ptr<Host> host;
    try {
        host = std::make_unique<Host>(options);
        status = o.describe ? describe(o, *host, out) : render(o, *host, out);
    } catch (const std::exception& e) {
        err << "movara-render: error: " << e.what() << std::endl;
        status = 1;
    }
    if (o.verbose && host)
        for (const auto& note : host->diagnostics().notes()) err << "movara-render: note: " << note << "\n";
    try {
        host.reset();  // instances and plug-ins unload here
    } catch (const std::exception& e) {
        err << "movara-render: error: while unloading: " << e.what() << std::endl;
        status = 1;
    }
    return status;
}

}  // namespace kinova::host::cli
