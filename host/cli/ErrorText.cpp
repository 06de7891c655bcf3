/*
 * Prepares failure messages for a terminal: errorText chooses the words for an exception, and
 * printable escapes control bytes. Neither calls the other, so the caller combines them.
 */
#include "host/cli/ErrorText.h"

#include <cstdio>
#include <new>

namespace kinova::host::cli {

namespace {

void escape(std::string& out, unsigned char c)
{
    // Room for four characters and the terminating null: byte 0x1b becomes \x1b.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", c);
    out += hex;
}

}  // namespace

std::string printable(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            escape(out, c);
        } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // U+0080 to U+009F: the C1 controls, CSI among them.
            escape(out, c);
            // Advancing i consumes the second byte, so c2 9b becomes \xc2\x9b. A c2 followed by a0
            // or higher is an ordinary character and is copied unchanged.
            escape(out, static_cast<unsigned char>(text[++i]));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string errorText(const std::exception& e)
{
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return "out of memory (try fewer --jobs, a smaller --size or a higher memory limit)";
    return e.what();
}

}  // namespace kinova::host::cli
