/*
 * Writes a plug-in's parameters as Markdown tables, one per non-empty section, and works out by
 * experiment what hides or disables each one. The descriptor gives the panel tree, which is cut
 * into sections, and the choices and check boxes that serve as controls. For each row, condition()
 * asks the Trials cache what the panel shows after given edits, and turns the answers into a
 * sentence. The list of controls must be complete before the first trial, because trials refer to
 * controls by index. Notes read from a file replace the plug-in's hints, and mismatches go to the
 * warnings stream.
 */
#include "host/cli/ParameterReference.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "host/Host.h"
#include "host/HostError.h"
#include "host/Instance.h"
#include "host/Panel.h"
#include "host/Param.h"
#include "host/Plugin.h"
#include "host/cli/Description.h"
#include "host/cli/ValueParsing.h"
#include "ofxParam.h"

namespace kinova::host::cli {
namespace {

// A choice or boolean a user sets in the panel, with the values it takes.
struct Control {
    std::string name;
    bool boolean = false;
    std::vector<std::string> labels;  // per value: the option's label, or off and on
    int defaultValue = 0;
};

// User edits on a fresh instance, in order: (control index, value).
using Edits = std::vector<std::pair<std::size_t, int>>;

// A panel state to try: the controls' values written first as a host opening a project writes
// them (silently; empty for the defaults), then user edits, each heard and answered.
struct Trial {
    // One value per control, in the order of the controls list.
    std::vector<int> written;
    Edits edits;
    // Both members take part, since the cache uses the trial as its key and values written
    // silently may give another panel than the same values set by edits.
    bool operator<(const Trial& t) const { return std::tie(written, edits) < std::tie(t.written, t.edits); }
};

// What a panel shows in one state: the hidden and the greyed-out parameters, and the controls'
// values then (an edit may set others, as a soft material switches the deformation on).
struct Shown {
    std::set<std::string> hidden, disabled;
    std::vector<int> values;
};

// Panels of fresh instances, made once per trial.
class Trials {
public:
    Trials(Plugin& plugin, std::string context, const std::vector<Control>& controls)
        : plugin_(plugin), context_(std::move(context)), controls_(controls)
    {
    }

    const Shown& at(const Trial& trial)
    {
        auto known = cache_.find(trial);
        if (known != cache_.end()) return known->second;
        Instance& instance = plugin_.createInstance(context_);
        const auto value = [&](std::size_t index, int v) {
            return controls_[index].boolean ? ParamValue(v != 0) : ParamValue(v);
        };
        // Written before the edits, so the plug-in reacts to each edit with the other controls
        // already in place. Values equal to the default need no write on a fresh instance.
        for (std::size_t i = 0; i < trial.written.size(); ++i)
            if (trial.written[i] != controls_[i].defaultValue)
                instance.param(controls_[i].name).setConstant(value(i, trial.written[i]));
        for (const auto& [index, v] : trial.edits) instance.setValue(controls_[index].name, value(index, v));
        Shown shown;
        for (const auto& p : instance.params().all()) {
            if (p->props().getInt(kOfxParamPropSecret)) shown.hidden.insert(p->name());
            if (!p->props().getInt(kOfxParamPropEnabled)) shown.disabled.insert(p->name());
        }
        // Read back after the edits rather than copied from the trial, as the plug-in may have
        // changed other controls in answer.
        for (const Control& c : controls_)
            shown.values.push_back(static_cast<int>(instance.param(c.name).valueAt(instance.host().time())[0]));
        plugin_.destroyInstance(instance);
        // References into a std::map stay valid as it grows, so a result handed out earlier
        // survives later trials.
        return cache_.emplace(trial, std::move(shown)).first->second;
    }

private:
    Plugin& plugin_;
    std::string context_;
    // A reference, not a copy: the list has to outlive this object and keep its order, or cached
    // trials would point at other controls.
    const std::vector<Control>& controls_;
    std::map<Trial, Shown> cache_;
};

// The values index the labels and come out in ascending order: 0 and 2 of A, B, C give "A" or "C"
// with the separator " or ", while a boolean's on stays unquoted.
std::string joinedLabels(const Control& c, const std::set<int>& values, const char* separator)
{
    std::string out;
    for (int v : values) out += (out.empty() ? "" : separator) + (c.boolean ? c.labels[v] : "\"" + c.labels[v] + "\"");
    return out;
}

// "Shown only when `usage` is "Sortie" or "Entree + sortie" and ...; hidden when ...": from a
// state where the flag is off, each control is set to each of its values, the others kept.
std::string condition(Trials& trials, const std::vector<Control>& controls, const std::string& name,
                      std::set<std::string> Shown::*flag, const char* onlyWhen, const char* when, const char* always)
{
    const auto off = [&](const Trial& t) { return (trials.at(t).*flag).count(name) == 0; };
    const auto options = [&](std::size_t i) { return static_cast<int>(controls[i].labels.size()); };
    // A state where the flag is off: the defaults, or one or two edits away from them.
    std::optional<Trial> base;
    // The search stops at the first state found, fewest edits first: with a three-option choice
    // and a check box that means the defaults, then up to 3 single edits, then up to 2 pairs.
    if (off({})) base = Trial{};
    for (std::size_t i = 0; !base && i < controls.size(); ++i)
        for (int v = 0; !base && v < options(i); ++v)
            if (v != controls[i].defaultValue && off({{}, {{i, v}}})) base = Trial{{}, {{i, v}}};
    // j starts after i, so each pair of controls is tried in one order only.
    for (std::size_t i = 0; !base && i < controls.size(); ++i)
        for (int v = 0; !base && v < options(i); ++v)
            for (std::size_t j = i + 1; !base && v != controls[i].defaultValue && j < controls.size(); ++j)
                for (int w = 0; !base && w < options(j); ++w)
                    if (w != controls[j].defaultValue && off({{}, {{i, v}, {j, w}}}))
                        base = Trial{{}, {{i, v}, {j, w}}};
    if (!base) return always;
    // Taken after the base's edits, so a control the plug-in changed in response starts from its
    // changed value.
    const std::vector<int> values = trials.at(*base).values;
    std::vector<std::string> only, any;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        if (c.name == name) continue;
        std::set<int> turning, keeping;
        // The base's own value counts as keeping without a trial, because the flag was off there.
        // The others are tried as one user edit on top of the base values.
        for (int v = 0; v < options(i); ++v) (v == values[i] || off({values, {{i, v}}}) ? keeping : turning).insert(v);
        if (turning.empty()) continue;
        // The shorter list is named, ties going to the "only when" form. If just option 0 of three
        // keeps the flag off, 1 <= 2 holds and the text says only when option 0; if just option 2
        // sets it, 2 <= 1 fails and the text names option 2.
        if (keeping.size() <= turning.size())
            only.push_back("`" + c.name + "` is " + joinedLabels(c, keeping, " or "));
        else
            any.push_back("`" + c.name + "` is " + joinedLabels(c, turning, " or "));
    }
    std::string out;
    // The "only" conditions must hold together, hence "and"; one of the others is enough, hence
    // "or".
    for (std::size_t k = 0; k < only.size(); ++k) out += (k ? " and " : std::string(onlyWhen) + " ") + only[k];
    for (std::size_t k = 0; k < any.size(); ++k)
        out += (k ? " or " : std::string(out.empty() ? "" : "; ") + when + " ") + any[k];
    // Needed when there is no "only" part, as the text then starts with the lowercase "when"
    // phrase.
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

std::string cell(std::string text)
{
    // An unescaped bar would split the table cell. The step of 2 passes the backslash and the bar
    // just written; a step of 1 would find the same bar again without end. For a|b the search
    // resumes at b.
    for (std::size_t at = 0; (at = text.find('|', at)) != std::string::npos; at += 2) text.replace(at, 1, "\\|");
    return text;
}

std::string typeOf(const Param& p)
{
    if (p.kind() == ValueKind::String && p.props().getString(kOfxParamPropStringMode) == kOfxParamStringIsLabel)
        return "text (read-only)";
    return shortTypeName(p.type());
}

std::string rangeOf(const Param& p)
{
    const PropertySet& props = p.props();
    switch (p.kind()) {
    case ValueKind::Double:
    case ValueKind::Int:
        if (unbounded(props, kOfxParamPropMin, kOfxParamPropMax)) return "any";
        return values(props, kOfxParamPropMin) + " to " + values(props, kOfxParamPropMax);
    case ValueKind::Bool: return "off, on";
    case ValueKind::Choice: {
        std::string list;
        const auto options = props.getStrings(kOfxParamPropChoiceOption);
        for (std::size_t i = 0; i < options.size(); ++i)
            list += (i ? ", " : "") + std::to_string(i) + " \"" + options[i] + "\"";
        return list;
    }
    default: return "";
    }
}

std::string defaultOf(const Param& p)
{
    const PropertySet& props = p.props();
    switch (p.kind()) {
    case ValueKind::Double:
    case ValueKind::Int: return values(props, kOfxParamPropDefault);
    case ValueKind::Bool: return props.getInt(kOfxParamPropDefault) ? "on" : "off";
    case ValueKind::Choice: {
        const auto options = props.getStrings(kOfxParamPropChoiceOption);
        const int d = props.getInt(kOfxParamPropDefault);
        return std::to_string(d) +
               (d >= 0 && d < static_cast<int>(options.size()) ? " \"" + options[d] + "\"" : std::string());
    }
    case ValueKind::String: return "\"" + props.getString(kOfxParamPropDefault) + "\"";
    default: return "";
    }
}

std::map<std::string, std::string> readNotes(const std::string& path)
{
    std::map<std::string, std::string> notes;
    if (path.empty()) return notes;
    std::ifstream in(path);
    if (!in) throw HostError("cannot read the notes file " + path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // The first colon splits the line, so the text may hold more of them; a later line for the
        // same name replaces the earlier one.
        const auto colon = line.find(':');
        if (colon == std::string::npos) throw HostError(path + ": expected NAME: TEXT, not '" + line + "'");
        const auto start = line.find_first_not_of(' ', colon + 1);
        notes[line.substr(0, colon)] = start == std::string::npos ? "" : line.substr(start);
    }
    return notes;
}

// The sections of the reference: a group with its members, or a run of parameters outside any.
struct Section {
    std::string title;
    bool group = false;
    std::vector<const Param*> members;
};

// Walks the tree depth first. The owner is an index rather than a pointer because push_back in the
// recursion may move the sections. A parameter that follows a nested group still goes to the
// enclosing group's section.
void collect(const std::vector<PanelNode>& nodes, const std::string& path, std::optional<std::size_t> owner,
             std::vector<Section>& sections)
{
    for (const PanelNode& n : nodes) {
        if (n.param->kind() == ValueKind::Group) {
            const std::string label = (path.empty() ? "" : path + " / ") + n.param->props().getString(kOfxPropLabel);
            sections.push_back({label + " (`" + n.param->name() + "`)", true, {}});
            collect(n.children, label, sections.size() - 1, sections);
        } else if (owner) {
            sections[*owner].members.push_back(n.param);
        } else {
            // Consecutive parameters outside groups share a section; a group between them starts a
            // new one, which keeps the panel order.
            if (sections.empty() || sections.back().group) sections.push_back({"Outside the groups", false, {}});
            sections.back().members.push_back(n.param);
        }
    }
}

}  // namespace

void describeParameterReference(std::ostream& out, std::ostream& warnings, Plugin& plugin, const std::string& context,
                                const std::string& notesPath)
{
    std::map<std::string, std::string> notes = readNotes(notesPath);
    const Effect* described = plugin.contextDescriptor(context.empty() ? plugin.contexts().front() : context);
    if (!described) throw HostError("the plug-in describes no context " + context);
    const Panel panel = buildPanel(described->params());

    // The controls tried: what a user chooses in the panel and the host stores and renders from.
    std::vector<Control> controls;
    for (const Param* p : panel.flatten()) {
        const PropertySet& props = p->props();
        if ((p->kind() != ValueKind::Choice && p->kind() != ValueKind::Bool) || props.getInt(kOfxParamPropSecret) ||
            !props.getInt(kOfxParamPropPersistant) || !props.getInt(kOfxParamPropEvaluateOnChange))
            continue;
        Control c{p->name(), p->kind() == ValueKind::Bool, {}, props.getInt(kOfxParamPropDefault)};
        // Labels are indexed by value, so off must come first, at 0.
        c.labels = c.boolean ? std::vector<std::string>{"off", "on"} : props.getStrings(kOfxParamPropChoiceOption);
        controls.push_back(std::move(c));
    }
    Trials trials(plugin, context, controls);

    std::vector<Section> sections;
    collect(panel.tree, "", std::nullopt, sections);
    std::size_t count = 0;
    for (const Section& s : sections) count += s.members.size();

    out << "# Parameters of \"" << described->props().getString(kOfxPropLabel) << "\"\n\n"
        << "The panel of " << plugin.identifier() << " " << plugin.versionMajor() << "." << plugin.versionMinor()
        << ": " << count << " parameters, by group in panel order, with the labels the panel shows. "
        << "Generated from the plug-in's own description by `movara-render --describe --markdown`; what hides a "
        << "parameter or greys it out was found by setting every choice and check box in the panel, one or two at "
        << "a time, on fresh instances.\n";
    for (const Section& s : sections) {
        if (s.members.empty()) continue;
        out << "\n## " << s.title << "\n\n"
            << "| Identifier | Label | What it does | Type | Range | Default | Hidden or greyed out |\n"
            << "|---|---|---|---|---|---|---|\n";
        for (const Param* p : s.members) {
            std::string note;
            if (auto n = notes.find(p->name()); n != notes.end()) {
                note = n->second;
                // Used notes are erased, so what remains after the tables are written matched no
                // row.
                notes.erase(n);
            } else {
                note = p->props().getString(kOfxParamPropHint);
                // Falling back to the hint is reported only when a notes file was given.
                if (!notesPath.empty()) warnings << "movara-render: warning: no note for " << p->name() << "\n";
            }
            // Both calls share the trial cache, as do all rows, so a state already built costs no
            // new instance.
            std::string visibility = condition(trials, controls, p->name(), &Shown::hidden, "Shown only when",
                                               "hidden when", "Hidden whatever the choices");
            const std::string greyed = condition(trials, controls, p->name(), &Shown::disabled, "Enabled only when",
                                                 "greyed out when", "Greyed out whatever the choices");
            if (!greyed.empty()) visibility += (visibility.empty() ? "" : ". ") + greyed;
            out << "| `" << p->name() << "` | " << cell(p->props().getString(kOfxPropLabel)) << " | " << cell(note)
                << " | " << typeOf(*p) << " | " << cell(rangeOf(*p)) << " | " << cell(defaultOf(*p)) << " | "
                << cell(visibility) << " |\n";
        }
    }
    for (const auto& n : notes)
        warnings << "movara-render: warning: a note for " << n.first << ", which the panel lacks\n";
}

}  // namespace kinova::host::cli
