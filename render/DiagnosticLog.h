#pragma once
// The plug-in's diagnostic log: one line appended per call, dropped when the file cannot be opened safely.

namespace kinova::render {

#if !defined(_WIN32)
// The log every instance writes to.
constexpr const char* kDiagnosticLogPath = "/tmp/MovaraVadeV2Engine.log";
#endif

// The log every instance writes to: kDiagnosticLogPath, or on Windows "MovaraVadeV2Engine.log" in
// the user's temporary folder (UTF-8).
const char* diagnosticLogPath() noexcept;

// Appends `text` and a newline to the file at `path` in one write. The file lives in a world-writable
// folder, so it is never followed through a link, is created readable by its owner only, and the line
// is dropped unless the opened file is a regular file of the current user with no other hard link.
// Never throws.
void appendLogLine(const char* path, const char* text) noexcept;

// appendLogLine on the plug-in's log.
void diagnosticLog(const char* text) noexcept;

}  // namespace kinova::render
