// The message suites, versions 1 and 2: messages are recorded and echoed to standard error.

#include <cstdarg>
#include <cstdio>
#include <string>

#include "host/Effect.h"
#include "host/Host.h"
#include "host/Instance.h"
#include "host/Overlay.h"
#include "host/suites/Suites.h"

namespace kinova::host::suites {
namespace {

// Formats in two passes, the first only to measure. It runs on a copy because vsnprintf uses up
// its va_list: "frame %d" with 12 measures 8, and the second pass fills 8 characters plus the
// terminator.
std::string format(const char* fmt, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // When formatting fails, the raw format string is still better than no message.
    if (n < 0) return fmt;
    std::string out(static_cast<std::size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}

// A handle may be an effect's or an overlay's. For any other, null included, the current host is
// used, which may itself be null, so callers must check.
Host* hostOf(void* handle)
{
    if (Effect* e = Effect::fromHandle(handle)) return &e->host();
    if (Overlay* o = Overlay::fromHandle(handle).overlay) return &o->instance().host();
    return Host::current();
}

std::string shortType(const char* type)
{
    const std::string prefix = "OfxMessage";
    std::string t = type ? type : "?";
    // "OfxMessageError" becomes "Error"; a type without the prefix is kept whole.
    return t.compare(0, prefix.size(), prefix) == 0 ? t.substr(prefix.size()) : t;
}

OfxStatus deliver(void* handle, const char* type, const char* id, const char* text, bool persistent)
{
    Host* host = hostOf(handle);
    const bool log = type && std::string(type) == kOfxMessageLog;
    // Without a host the text is echoed regardless, or it would be lost. With one, a log message
    // needs both options on, any other only echoMessages.
    if (!host || (host->options().echoMessages && (!log || host->options().echoLogMessages)))
        std::fprintf(stderr, "plug-in %s%s: %s\n", persistent ? "persistent " : "", shortType(type).c_str(), text);
    if (host) host->recordMessage({type ? type : "", id ? id : "", text, persistent});
    // Nobody is asked: a question gets the reply set in the host's options, or yes when there is
    // no host.
    if (type && std::string(type) == kOfxMessageQuestion)
        return host ? host->options().questionReply : kOfxStatReplyYes;
    return kOfxStatOK;
}

OfxStatus message(void* handle, const char* messageType, const char* messageId, const char* fmt, ...)
{
    if (!fmt) return kOfxStatErrValue;
    va_list args;
    va_start(args, fmt);
    const std::string text = format(fmt, args);
    va_end(args);
    return deliver(handle, messageType, messageId, text.c_str(), false);
}

OfxStatus setPersistentMessage(void* handle, const char* messageType, const char* messageId, const char* fmt, ...)
{
    Effect* e = Effect::fromHandle(handle);
    Instance* instance = e ? e->asInstance() : nullptr;
    // A persistent message is kept on an instance, so a descriptor is refused, while the plain
    // message function takes any handle.
    if (!instance) return kOfxStatErrBadHandle;
    if (!fmt) return kOfxStatErrValue;
    va_list args;
    va_start(args, fmt);
    const std::string text = format(fmt, args);
    va_end(args);
    instance->setPersistentMessage(text);
    return deliver(handle, messageType, messageId, text.c_str(), true);
}

OfxStatus clearPersistentMessage(void* handle)
{
    Effect* e = Effect::fromHandle(handle);
    Instance* instance = e ? e->asInstance() : nullptr;
    if (!instance) return kOfxStatErrBadHandle;
    // An empty text stands for no message. Nothing is delivered, so messages already recorded by
    // the host stay.
    instance->setPersistentMessage("");
    return kOfxStatOK;
}

const OfxMessageSuiteV1 tableV1 = {message};
const OfxMessageSuiteV2 tableV2 = {message, setPersistentMessage, clearPersistentMessage};

}  // namespace

const OfxMessageSuiteV1* messageV1() { return &tableV1; }
const OfxMessageSuiteV2* messageV2() { return &tableV2; }

}  // namespace kinova::host::suites
