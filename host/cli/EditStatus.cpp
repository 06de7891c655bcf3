/*
 * Detects a failed edit by comparing the string parameters' texts from before and after it.
 * Construct the object before the edit and call check afterwards; the snapshot is not updated, so
 * the next edit needs a new object.
 */
#include "host/cli/EditStatus.h"

#include "host/HostError.h"
#include "host/Param.h"

namespace kinova::host::cli {

namespace {

std::map<std::string, std::string> statusTexts(const Instance& instance)
{
    std::map<std::string, std::string> texts;
    for (const auto& p : instance.params().all())
        if (p->kind() == ValueKind::String) texts[p->name()] = p->constant().text;
    return texts;
}

}  // namespace

EditStatus::EditStatus(const Instance& instance) : before_(statusTexts(instance)) {}

void EditStatus::check(const Instance& instance, const std::string& edit) const
{
    for (const auto& [name, text] : statusTexts(instance)) {
        const auto was = before_.find(name);
        // Skipping unchanged texts keeps an older failure message from failing this edit. A
        // parameter missing from the snapshot is still tested.
        if (was != before_.end() && was->second == text) continue;
        for (const char* prefix : kFailureStatusPrefixes)
            if (text.rfind(prefix, 0) == 0)
                throw HostError("--edit " + edit + " failed: the plug-in's '" + name + "' says \"" + text + "\"",
                                kOfxStatFailed);
    }
}

}  // namespace kinova::host::cli
