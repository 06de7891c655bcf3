/*
 * Parses a file name that holds one frame number and builds the name of any given frame from it.
 * parse splits the text into the parts before and after the number and keeps its width; name joins
 * them around the digits. A text without a frame number gives nullopt, while a malformed or second
 * one throws std::invalid_argument.
 */
#include "host/cli/FramePattern.h"

#include <cctype>
#include <stdexcept>

namespace kinova::host::cli {

std::optional<FramePattern> FramePattern::parse(const std::string& text)
{
    if (text.find_first_of("%#") == std::string::npos) return std::nullopt;
    FramePattern p;
    p.text_ = text;
    bool found = false;
    // Literal characters go to before_ until the number is found, then to after_.
    std::string* part = &p.before_;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '#') {
            // A run of N '#' is the frame number on N digits, as %0Nd.
            std::size_t j = i;
            while (j < text.size() && text[j] == '#') ++j;
            if (j - i > 9) throw std::invalid_argument("a frame number of '#' has 1 to 9 of them, e.g. ####");
            if (found) throw std::invalid_argument("the name holds more than one frame number");
            found = true;
            p.width_ = static_cast<int>(j - i);
            part = &p.after_;
            // Stops on the last '#', because the loop's own increment moves past it.
            i = j - 1;
            continue;
        }
        if (text[i] != '%') {
            *part += text[i];
            continue;
        }
        // A doubled percent is a literal one and does not count as a number, so "100%%.png" ends
        // in nullopt.
        if (i + 1 < text.size() && text[i + 1] == '%') {
            *part += '%';
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        int width = 0;
        if (j < text.size() && text[j] == '0') {
            ++j;
            const std::size_t digits = j;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
                width = width * 10 + (text[j++] - '0');
            // Exactly one digit from 1 to 9 must follow the zero: %04d gives width 4, while %0d,
            // %00d and %012d are refused.
            if (j == digits || j - digits > 1 || width == 0)
                throw std::invalid_argument("a zero-padded frame number is %0Nd with N from 1 to 9, e.g. %04d");
        }
        if (j >= text.size() || text[j] != 'd')
            throw std::invalid_argument("a '%' starts the frame number %d or %04d, or is written %%");
        if (found) throw std::invalid_argument("the name holds more than one frame number");
        found = true;
        p.width_ = width;
        part = &p.after_;
        i = j;
    }
    if (!found) return std::nullopt;
    return p;
}

std::optional<FramePattern> FramePattern::parsePath(const std::string& path)
{
    // Only the last path component is parsed, so '%' and '#' in directories stay literal. For
    // "a#1/f_##.png", before_ becomes "a#1/f_" and the width is 2.
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::optional<FramePattern> p = parse(path.substr(start));
    if (p) {
        p->text_ = path;
        p->before_.insert(0, path, 0, start);
    }
    return p;
}

std::string FramePattern::name(long frame) const
{
    const bool negative = frame < 0;
    std::string digits = std::to_string(negative ? -frame : frame);
    // The sign counts towards the width, as in printf: at width 4, frame -7 gives -007. A longer
    // number such as 12345 is not cut.
    const std::size_t length = digits.size() + (negative ? 1 : 0);
    if (length < static_cast<std::size_t>(width_)) digits.insert(0, width_ - length, '0');
    return before_ + (negative ? "-" : "") + digits + after_;
}

}  // namespace kinova::host::cli
