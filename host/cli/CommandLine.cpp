#include "host/cli/CommandLine.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "host/Clip.h"
#include "host/Host.h"
#include "host/HostError.h"
#include "host/Instance.h"
#include "host/Overlay.h"
#include "host/Param.h"
#include "host/Plugin.h"
#include "host/Status.h"
#include "host/cli/Description.h"
#include "host/cli/EditStatus.h"
#include "host/cli/ErrorText.h"
#include "host/cli/FramePattern.h"
#include "host/cli/FrameWriter.h"
#include "host/cli/Interruption.h"
#include "host/cli/Options.h"
#include "host/cli/OutputChecks.h"
#include "host/cli/PanelState.h"
#include "host/cli/ParameterReference.h"
#include "host/cli/Progress.h"
#include "host/cli/SourcePictures.h"
#include "host/cli/ValueParsing.h"
#include "host/images/ContactSheet.h"
#include "host/images/ImageFiles.h"
#include "host/images/OverlayPainting.h"
#include "ofxImageEffect.h"

namespace kinova::host::cli {
namespace {

namespace fs = std::filesystem;

const char* depthName(const std::string& d)
{
    if (d == "byte") return kOfxBitDepthByte;
    if (d == "short") return kOfxBitDepthShort;
    return kOfxBitDepthFloat;
}

// A parameter whose change the plug-in says needs no new render, and that is no text (a name a
// button reads), acts only when the plug-in hears it changed: written silently it does nothing.
void warnIfOnlyHeard(Instance& instance, const Param& p, const Edit& e)
{
    if (p.kind() == ValueKind::String || p.props().getInt(kOfxParamPropEvaluateOnChange, 0) != 0) return;
    instance.host().diagnostics().warn(
        "--set " + e.name + " writes the value without the plug-in hearing it, and '" + e.name +
        "' changes no frame by itself: to change it as a user does, write --edit " + e.name + "=" + e.value);
}

void applyEdit(Instance& instance, const Edit& e)
{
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
        // A value would be dropped without a word: a button holds none.
        if (e.hasValue)
            throw HostError("parameter '" + e.name + "' is a push button and takes no value", kOfxStatErrValue);
        status = instance.press(e.name);
    } else if (!hasValue(p.kind())) {
        throw HostError("parameter '" + e.name + "' (" + shortTypeName(p.type()) + ") takes no value",
                        kOfxStatErrValue);
    } else if (!e.hasValue) {
        throw HostError("--set " + e.name + " needs a value: --set " + e.name + "=VALUE", kOfxStatErrValue);
    } else if (e.key) {
        if (!p.animates())
            throw HostError("parameter '" + e.name + "' (" + shortTypeName(p.type()) +
                                ") does not animate, so it takes no keys: give it one value with --set " + e.name +
                                "=VALUE",
                            kOfxStatErrValue);
        if (!e.user) {
            p.setKey(e.frame, parseParamValue(p, e.value));
            return;
        }
        status = instance.setKey(e.name, e.frame, parseParamValue(p, e.value));
    } else if (!e.user) {
        warnIfOnlyHeard(instance, p, e);
        // As the host's own write: a key at the current time on an animated parameter.
        if (p.numKeys() > 0)
            p.setKey(instance.host().time(), parseParamValue(p, e.value));
        else
            p.setConstant(parseParamValue(p, e.value));
        return;
    } else {
        status = instance.setValue(e.name, parseParamValue(p, e.value));
    }
    if (!succeeded(status))
        throw HostError("the plug-in refused the change of '" + e.name + "': instance changed returned " +
                            describeStatus(status),
                        status);
}

std::string contextName(const Options& o)
{
    if (o.context == "filter") return kOfxImageEffectContextFilter;
    if (o.context == "general") return kOfxImageEffectContextGeneral;
    return "";
}

void setUpProject(const Options& o, Host& host)
{
    Project project;
    // The project's size is canonical: stored pixels times the pixel aspect ratio.
    project.width = project.extentX = o.width * o.par;
    project.pixelAspectRatio = o.par;
    project.height = project.extentY = o.height;
    project.frameRate = o.fps;
    // The clip's range lays the animation out; the frames rendered are any part of it.
    project.firstFrame = o.rangeFirst;
    project.lastFrame = o.rangeLast;
    project.duration = double(o.rangeLast) - o.rangeFirst + 1;
    host.setProject(project);
    host.setTimeBounds(o.rangeFirst, o.rangeLast);
    // Edits are made at the start of the clip, whatever part of it is rendered: a value set on
    // an animated parameter becomes a key there, the same key for every chunk of the clip.
    host.setTime(o.rangeFirst);
}

void applyEditFrom(Instance& instance, const Edit& e);

int describe(const Options& o, Host& host, std::ostream& out, std::ostream& err)
{
    setUpProject(o, host);
    std::vector<Plugin*> plugins;
    std::vector<std::string> failures;
    if (o.pluginId.empty())
        plugins = host.loadAll(o.bundle, &failures);
    else
        plugins.push_back(&host.load(o.bundle, o.pluginId));
    if (o.markdown) {
        describeParameterReference(out, err, *plugins.front(), contextName(o), o.notes);
        return 0;
    }
    for (Plugin* p : plugins) describePlugin(out, *p);
    // Every plug-in of the bundle is described; those that fail are named, and fail the run.
    for (const std::string& f : failures) out << "Plug-in failed: " << f << "\n";
    if (!failures.empty())
        throw HostError(std::to_string(failures.size()) + " of " + std::to_string(failures.size() + plugins.size()) +
                        " plug-ins of " + o.bundle + " failed to load: " + failures.front() +
                        (failures.size() > 1 ? " (and more, listed above)" : ""));
    // The first plug-in's panel as an instance shows it after the edits. Without edits an
    // effect that cannot be created here is still described.
    if (plugins.empty()) return 0;
    Instance* instance = nullptr;
    try {
        instance = &plugins.front()->createInstance(contextName(o));
    } catch (const HostError& e) {
        if (!o.edits.empty()) throw;
        out << "Panel state: no instance (" << e.what() << ")\n";
        return 0;
    }
    for (const Edit& e : o.edits) applyEditFrom(*instance, e);
    describePanelState(out, *instance, o.edits.size(), host.time());
    return 0;
}

// The edit, with the file and line it came from when it was read from a --params file.
void applyEditFrom(Instance& instance, const Edit& e)
{
    try {
        const EditStatus status(instance);
        applyEdit(instance, e);
        if (e.user) status.check(instance, e.name + (e.hasValue ? "=" + e.value : ""));
    } catch (const HostError& error) {
        if (e.origin.empty()) throw;
        throw HostError(e.origin + ": " + error.what(), error.status());
    }
}

// The host's version, then each plug-in's of the bundle.
int printVersions(const Options& o, Host& host, std::ostream& out)
{
    out << versionText() << "\n";
    std::vector<std::string> failures;
    for (Plugin* p : host.loadAll(o.bundle, &failures))
        out << p->identifier() << " " << p->versionMajor() << "." << p->versionMinor() << "\n";
    for (const std::string& f : failures) out << "Plug-in failed: " << f << "\n";
    return failures.empty() ? 0 : 1;
}

// One instance of the effect and what it was fed, rendering its share of the frames.
struct Job {
    // Not owned: createInstance returns a reference, and the job only points at it.
    Instance* instance = nullptr;
    // Written by the picture callback that connectInputs installs and emptied by the work loop in
    // render, so a message belongs to the job whose frame asked for the picture.
    PictureFailure failure;
};

// An input clip and the pictures it is fed.
struct Feed {
    std::string clip;
    // Shared because several clips can be fed from one object, and every job connects to the same
    // feeds. With more than one job, pictures can be asked for from several threads.
    std::shared_ptr<SourcePictures> pictures;
};

// Every input the effect needs gets the Source's pictures, unless named; optional ones stay
// unconnected unless named (--input CLIP=FILE).
std::vector<Feed> feedsOf(const Instance& instance, const Options& o, std::size_t cacheSize)
{
    const OfxRectI frame = instance.projectBounds();
    const auto source = std::make_shared<SourcePictures>(o.input, frame, cacheSize);
    std::vector<Feed> feeds;
    for (const auto& c : instance.clips())
        if (!c->isOutput() && !c->isOptional()) feeds.push_back({c->name(), source});
    for (const auto& input : o.clipInputs) {
        // Named, not bound: clang before 16 cannot capture a structured binding in a lambda.
        const std::string& name = input.first;
        const std::string& file = input.second;
        Clip* c = instance.clip(name);
        // Source=FILE names the default input too: a plug-in without a Source clip takes it so.
        if (!c && name == kOfxImageEffectSimpleSourceClipName) continue;
        if (!c || c->isOutput()) {
            std::string inputs;
            for (const auto& k : instance.clips())
                if (!k->isOutput()) inputs += (inputs.empty() ? "" : ", ") + k->name();
            throw HostError("--input " + name + "=" + file + ": the plug-in has no input clip '" + name +
                            "' (its input clips: " + (inputs.empty() ? "none" : inputs) + ")");
        }
        auto pictures = std::make_shared<SourcePictures>(file, frame, cacheSize);
        // A lambda may capture a structured binding only from C++20: the name goes by a reference of its own.
        const std::string& clipName = name;
        auto same = std::find_if(feeds.begin(), feeds.end(), [&](const Feed& f) { return f.clip == clipName; });
        if (same != feeds.end())
            same->pictures = pictures;
        else
            feeds.push_back({name, pictures});
    }
    return feeds;
}

void connectInputs(Job& job, const std::vector<Feed>& feeds, const Options& o)
{
    Instance& instance = *job.instance;
    for (const Feed& feed : feeds)
        instance.setSourceProvider(
            feed.clip,
            [pictures = feed.pictures, failure = &job.failure](double time) {
                try {
                    return pictures->at(time);
                } catch (const std::exception& e) {
                    failure->record(errorText(e));
                    throw;
                }
            },
            !feed.pictures->isSequence());  // a still picture is the same at every frame
    if (!o.depth.empty()) instance.setWorkingDepth(depthName(o.depth));
}

void negotiateClips(Instance& instance)
{
    const ClipPreferencesAnswer preferences = instance.clipPreferences();
    if (!preferences.refusal.empty()) throw HostError("clip preferences refused: " + preferences.refusal);
}

// The first frame as a viewer shows it at 100 %, with what the effect's overlay draws there.
void writeOverlayPicture(const Options& o, Host& host, Instance& instance, std::ostream& out)
{
    host.setTime(o.firstFrame);
    RenderOutcome r = instance.renderFrame(o.firstFrame, RenderRequest{});
    if (!succeeded(r.status))
        throw HostError("render of frame " + std::to_string(o.firstFrame) +
                            " for the overlay failed: the plug-in returned " + describeStatus(r.status),
                        r.status);
    ViewerState view;
    view.time = o.firstFrame;
    const OfxRectI frame = instance.projectBounds();  // at the render scale
    view.viewport = {frame.x2 - frame.x1, frame.y2 - frame.y1};
    const DrawResult drawn = instance.overlay().draw(view);
    if (!succeeded(drawn.status) && drawn.status != kOfxStatReplyDefault)
        throw HostError("the overlay's draw action failed with " + describeStatus(drawn.status), drawn.status);
    flattenOver(r.image, 0.18f);
    paintOverlay(r.image, drawn.commands);
    std::error_code ec;
    if (fs::path(o.overlay).has_parent_path()) fs::create_directories(fs::path(o.overlay).parent_path(), ec);
    writePng(o.overlay, r.image);
    out << "overlay " << o.overlay << " (frame " << o.firstFrame << ", " << drawn.commands.size() << " draw calls)\n";
}

int render(const Options& o, Host& host, std::ostream& out, bool terminal)
{
    setUpProject(o, host);
    Plugin& plugin = host.load(o.bundle, o.pluginId);
    const std::string context = contextName(o);

    const int count = o.lastFrame - o.firstFrame + 1;
    const unsigned jobCount = static_cast<unsigned>(std::min<long>(o.jobs, count));
    std::vector<std::unique_ptr<Job>> jobs;
    jobs.push_back(std::make_unique<Job>());
    jobs[0]->instance = &plugin.createInstance(context);
    const std::vector<Feed> feeds = feedsOf(*jobs[0]->instance, o, 2 * jobCount + 2);
    connectInputs(*jobs[0], feeds, o);
    for (const Edit& e : o.edits) applyEditFrom(*jobs[0]->instance, e);
    negotiateClips(*jobs[0]->instance);
    // The other instances are copies of the first, as a host makes for rendering frames in
    // parallel: the values and keys are copied, the edits (a pressed button) not replayed.
    for (unsigned j = 1; j < jobCount; ++j) {
        jobs.push_back(std::make_unique<Job>());
        Instance& copy = plugin.createInstance(context);
        jobs[j]->instance = &copy;
        for (const auto& p : jobs[0]->instance->params().all())
            if (hasValue(p->kind())) copy.param(p->name()).copyFrom(*p, 0, nullptr);
        connectInputs(*jobs[j], feeds, o);
        negotiateClips(copy);
    }

    // Every destination is checked before the first frame: none may be an input, and the sheet and the
    // overlay picture, written last, must be writable.
    std::vector<std::string> outputs;
    for (int f = o.firstFrame; f <= o.lastFrame; ++f) {
        if (o.writeExr) outputs.push_back(frameFileName(o, true, f));
        if (o.writePng) outputs.push_back(frameFileName(o, false, f));
    }
    if (!o.contact.empty()) outputs.push_back(o.contact);
    if (!o.overlay.empty()) outputs.push_back(o.overlay);
    std::vector<std::string> inputs{o.input};
    for (const auto& input : o.clipInputs) inputs.push_back(input.second);
    refuseOutputsThatAreInputs(outputs, inputs, std::min(o.rangeFirst, o.firstFrame),
                               std::max(o.rangeLast, o.lastFrame));
    if (!o.contact.empty()) prepareDestination(o.contact, "the contact sheet");
    if (!o.overlay.empty()) prepareDestination(o.overlay, "the overlay picture");

    std::error_code ec;
    if ((o.writeExr || o.writePng) && !fs::create_directories(o.outDir, ec) && ec)
        throw HostError("cannot create the output folder " + o.outDir + ": " + ec.message());
    std::unique_ptr<ContactSheet> sheet;
    const OfxRectI frame = jobs[0]->instance->projectBounds();  // the frames' size, at the render scale
    const std::vector<int> strip = stripFrames(o);
    if (!o.contact.empty())
        sheet = std::make_unique<ContactSheet>(frame.x2 - frame.x1, frame.y2 - frame.y1,
                                               strip.empty() ? count : static_cast<int>(strip.size()),
                                               static_cast<int>(strip.size()));

    // Files are compressed on a few threads while the next frames render; a frame is reported once its
    // files are published, in frame order (the progress outlives the writer, which reports to it).
    Progress progress(out, terminal, count);
    // Each frame the writer holds is a whole picture (132 MB at 3840 x 2160): as many are compressed at
    // once as keep up with the render within a bound, and one waits, so the memory of the run stays that
    // of its renders and a few frames.
    const std::size_t frameBytes = 16 * static_cast<std::size_t>(frame.x2 - frame.x1) * (frame.y2 - frame.y1);
    FrameWriter writer(writerThreads(frameBytes, std::thread::hardware_concurrency()), 1, o.exr);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (const auto& job : jobs)
        if (OfxStatus s = job->instance->beginSequenceRender(o.firstFrame, o.lastFrame); !succeeded(s))
            throw HostError("the plug-in failed to begin the sequence render with " + describeStatus(s), s);

    // Frames are handed out in order; each one, once rendered, waits for its turn so that the
    // files, the sheet and the progress follow the frame order, and a failure is always the
    // first failing frame's.
    std::mutex mutex;
    std::condition_variable turn;
    int next = o.firstFrame, committed = o.firstFrame;
    std::string failure;
    auto work = [&](Job& job) {
        for (;;) {
            int f;
            {
                std::lock_guard lock(mutex);
                if (!failure.empty() || next > o.lastFrame) return;
                // A stop signal ends the render at a frame boundary: no further frame is started.
                if (const int signal = stopSignal()) {
                    failure = std::string("interrupted by ") + signalName(signal) +
                              ": the frames reported are complete; no later frame was written";
                    turn.notify_all();
                    return;
                }
                f = next++;
            }
            if (jobCount == 1) host.setTime(f);
            const auto t0 = Clock::now();
            RenderRequest request;
            request.sequential = jobCount == 1;
            RenderOutcome r;
            std::string error;
            try {
                job.failure.take();
                r = job.instance->renderFrame(f, request);
                if (!succeeded(r.status)) {
                    error = job.failure.take();
                    if (error.empty())
                        error = "render of frame " + std::to_string(f) + " failed: the plug-in returned " +
                                describeStatus(r.status) + (r.status == kOfxStatErrMemory ? ", out of memory" : "");
                }
            } catch (const std::exception& e) {
                error = errorText(e);
            }
            // A frame nothing keeps is freed here, on the clock: freeing is part of what a frame costs.
            if (!o.writeExr && !o.writePng && !sheet) r.image = ImageBuffer{};
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            std::unique_lock lock(mutex);
            turn.wait(lock, [&] { return committed == f || !failure.empty(); });
            if (!failure.empty()) return;
            try {
                if (!error.empty()) throw HostError(error, r.status);
                const std::string exr = o.writeExr ? frameFileName(o, true, f) : "";
                const std::string png = o.writePng ? frameFileName(o, false, f) : "";
                if (sheet && strip.empty()) sheet->add(f - o.firstFrame, f, r.image);
                for (std::size_t slot = 0; sheet && slot < strip.size(); ++slot)
                    if (strip[slot] == f) sheet->add(static_cast<int>(slot), f, r.image);
                const std::string files = (exr.empty() ? "" : " " + exr) + (png.empty() ? "" : " " + png);
                if (o.writeExr || o.writePng)
                    writer.write(std::make_shared<const ImageBuffer>(std::move(r.image)), exr, png,
                                 [&progress, f, ms, files] { progress.frameDone(f, ms, files); });
                else
                    progress.frameDone(f, ms, files);
                ++committed;
            } catch (const std::exception& e) {
                failure = errorText(e);
                if (failure.empty()) failure = "render of frame " + std::to_string(f) + " failed";
            }
            lock.unlock();
            turn.notify_all();
        }
    };
    // With copies, every job renders on a render thread of its own, never the interface thread
    // the instances were made on.
    std::vector<std::thread> threads;
    for (unsigned j = o.copies ? 0 : 1; j < jobCount; ++j) threads.emplace_back(work, std::ref(*jobs[j]));
    if (!o.copies) work(*jobs[0]);
    for (auto& t : threads) t.join();
    // The frames handed to the writer before a failure are still published and reported.
    std::string writeFailure;
    try {
        writer.finish();
    } catch (const std::exception& e) {
        writeFailure = errorText(e);
    }
    progress.finish();
    for (const auto& job : jobs) job->instance->endSequenceRender(o.firstFrame, o.lastFrame);
    if (!failure.empty()) throw HostError(failure);
    if (!writeFailure.empty()) throw HostError(writeFailure);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (sheet) {
        sheet->write(o.contact);
        out << "contact sheet " << o.contact << " (" << sheet->columns() << " x " << sheet->rows() << ")\n";
    }
    if (!o.overlay.empty()) writeOverlayPicture(o, host, *jobs[0]->instance, out);
    char summary[160];
    std::snprintf(summary, sizeof summary, "rendered %d frame%s in %.2f s (%.1f ms per frame%s)", count,
                  count == 1 ? "" : "s", seconds, seconds * 1000.0 / count,
                  jobCount > 1 ? (", " + std::to_string(jobCount) + " at once").c_str() : "");
    out << summary << std::endl;
    if (!o.outGiven && (o.writeExr || o.writePng))
        out << "frames in " << o.outDir << "/ as "
            << (o.writeExr ? (o.writePng ? "EXR and PNG" : "EXR") : "PNG previews")
            << " (--out DIR for another folder, --exr for float OpenEXR)\n";
    return 0;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool terminal)
{
    Options o;
    try {
        o = parseOptions(args);
    } catch (const UsageError& e) {
        err << "movara-render: error: " << printable(e.what()) << std::endl;
        return 2;
    }
    if (o.help) {
        out << usageText();
        return 0;
    }
    if (o.version && o.bundle.empty()) {
        out << versionText() << "\n";
        return 0;
    }
    HostOptions options;
    options.temporalClipAccess = o.temporal;
    options.threads = o.threads;
    options.metal = o.metal;
    options.renderOnCopies = o.copies;
    options.renderScale = o.renderScale;
    options.echoLogMessages = o.verbose;
    int status = 1;
    std::unique_ptr<Host> host;
    try {
        host = std::make_unique<Host>(options);
        // Said as soon as made, once each: a render that refuses a write per frame says it once.
        auto said = std::make_shared<std::pair<std::mutex, std::set<std::string>>>();
        host->diagnostics().setWarningListener([said, &err](const std::string& text) {
            std::lock_guard lock(said->first);
            if (said->second.insert(text).second) err << "movara-render: warning: " << printable(text) << std::endl;
        });
        if (!o.sizeGiven && !o.input.empty() && !o.version) takeInputSize(o);
        status = o.version    ? printVersions(o, *host, out)
                 : o.describe ? describe(o, *host, out, err)
                              : render(o, *host, out, terminal);
    } catch (const std::exception& e) {
        err << "movara-render: error: " << printable(errorText(e)) << std::endl;
        // Stopped by a signal: the shell's convention, 128 and the signal.
        status = stopSignal() ? 128 + stopSignal() : 1;
    }
    if (o.verbose && host)
        for (const auto& note : host->diagnostics().notes()) err << "movara-render: note: " << printable(note) << "\n";
    try {
        host.reset();  // instances and plug-ins unload here
    } catch (const std::exception& e) {
        err << "movara-render: error: while unloading: " << printable(errorText(e)) << std::endl;
        status = 1;
    }
    return status;
}

}  // namespace kinova::host::cli
