/*
 * Prints an instance's panel as text at a given time: a line for each parameter worth reporting,
 * then the names hidden and disabled. Parameters are walked in flattened panel order, and both
 * name lists are gathered in the same pass, so they also cover parameters that get no line of
 * their own. Choices are compared with the plug-in's context descriptor to tell whether their
 * options still match the declared ones.
 */
#include "host/cli/PanelState.h"

#include <string>
#include <vector>

#include "host/Instance.h"
#include "host/Panel.h"
#include "host/Param.h"
#include "host/Plugin.h"
#include "host/cli/ValueParsing.h"
#include "ofxParam.h"

namespace kinova::host::cli {
namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Numbers each option by its index, the value a choice holds: Off and On give 0 "Off", 1 "On".
std::string optionList(const std::vector<std::string>& options)
{
    std::string list;
    for (std::size_t i = 0; i < options.size(); ++i)
        list += (i ? ", " : "") + std::to_string(i) + " " + quoted(options[i]);
    return list.empty() ? "none" : list;
}

std::string names(const std::vector<std::string>& list)
{
    std::string out;
    for (const auto& n : list) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

}  // namespace

void describePanelState(std::ostream& out, const Instance& instance, std::size_t edits, double time)
{
    const Effect* described = instance.plugin().contextDescriptor(instance.context());
    out << "Panel state at frame " << ParamValue(time).toString() << " after " << edits << " edit"
        << (edits == 1 ? "" : "s") << ":\n";
    std::vector<std::string> hidden, disabled;
    for (const Param* p : buildPanel(instance.params()).flatten()) {
        const PropertySet& props = p->props();
        const std::string label = props.getString(kOfxPropLabel);
        if (props.getInt(kOfxParamPropSecret)) hidden.push_back(p->name());
        if (!props.getInt(kOfxParamPropEnabled)) disabled.push_back(p->name());
        if (p->kind() == ValueKind::String) {
            out << "  " << p->name() << " " << quoted(label) << ": " << quoted(p->textAt(time)) << "\n";
        } else if (p->kind() == ValueKind::Choice) {
            // The choices whose options the plug-in rewrote, with their options, and the ones
            // the host does not store (views of other parameters), with the entry chosen.
            const auto options = props.getStrings(kOfxParamPropChoiceOption);
            const Param* declared = described ? described->params().find(p->name()) : nullptr;
            // A choice the descriptor lacks, or any choice when there is no descriptor, counts as
            // rewritten, so its options are listed rather than dropped silently.
            const bool rewritten = !declared || declared->props().getStrings(kOfxParamPropChoiceOption) != options;
            if (!rewritten && props.getInt(kOfxParamPropPersistant)) continue;
            const int chosen = static_cast<int>(p->valueAt(time)[0]);
            out << "  " << p->name() << " " << quoted(label) << ": " << chosen;
            // An index outside the option list is printed as a bare number instead of reading past
            // the end.
            if (chosen >= 0 && chosen < static_cast<int>(options.size())) out << " " << quoted(options[chosen]);
            if (rewritten) out << "; options " << optionList(options);
            out << "\n";
        } else if (hasValue(p->kind()) && !props.getInt(kOfxParamPropPersistant)) {
            // Other kinds that hold a value appear only when not persistent; stored ones are left
            // out.
            out << "  " << p->name() << " " << quoted(label) << ": " << p->valueAt(time).toString() << "\n";
        }
    }
    out << "  Hidden: " << names(hidden) << "\n";
    out << "  Disabled: " << names(disabled) << "\n";
}

}  // namespace kinova::host::cli
