/*
 * Turns command-line text into a parameter value according to the parameter's kind. Text kinds
 * pass through unchanged, choices are matched by index, enumeration string or label, and numbers
 * are split at commas, parsed one by one and then checked against the declared range. Whatever
 * does not fit ends in bad(), which throws with the text, the parameter and what was expected.
 * closestName is separate: it picks a suggestion for a mistyped name by edit distance.
 */
#include "host/cli/ValueParsing.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "host/HostError.h"
#include "host/Param.h"

namespace kinova::host::cli {
namespace {

std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Lower case without accents, as a label is typed on a keyboard without them: "Gelée" and
// "GELEE" both read "gelee". Latin letters with accents (UTF-8, U+00C0 to U+00FF, and the
// ligatures) fold to their base letters; other bytes are kept.
std::string folded(const std::string& s)
{
    // U+00C0 to U+00DF, and U+00E0 to U+00FF likewise: '*' keeps the character, '2' is a ligature.
    static const char base[] = "aaaaaa2ceeeeiiiidnooooo*ouuuuy*2";
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        const auto next = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0u;
        if (c == 0xC3 && next >= 0x80 && next <= 0xBF) {
            const unsigned offset = next & 0x1F, code = 0xC0 + (next - 0x80);
            // In UTF-8 the upper and lower case forms lie 0x20 apart, so the low five bits serve
            // both: É (C3 89) and é (C3 A9) give offset 9, an 'e'. ÿ needs its own test because it
            // shares offset 31 with ß, which folds to "ss".
            const char b = code == 0xFF ? 'y' : base[offset];
            if (b != '*') {
                out += b != '2' ? std::string(1, b) : offset == 0x06 ? "ae" : "ss";
                ++i;
                continue;
            }
        } else if (c == 0xC5 && (next == 0x92 || next == 0x93)) {
            out += "oe";
            ++i;
            continue;
        }
        // A '*' character arrives here too: its first byte is copied now and its second on the
        // next pass.
        out += static_cast<char>(std::tolower(c));
    }
    return out;
}

std::string trim(const std::string& s)
{
    // Blanks are spaces and tabs only; text made of nothing else gives "", which the npos test
    // catches before substr would throw.
    const auto a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto at = s.find(sep, start);
        // Empty parts are kept: "1,,2" gives three parts and "" gives one. The count check in
        // parseParamValue therefore sees missing numbers as parts, and parseNumber refuses them.
        parts.push_back(s.substr(start, at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// noreturn lets the cases of parseParamValue end in a call to this without a return or a fall into
// the next case.
[[noreturn]] void bad(const Param& p, const std::string& text, const std::string& expected)
{
    throw HostError("bad value '" + text + "' for parameter '" + p.name() + "' (" + shortTypeName(p.type()) +
                        "): expected " + expected,
                    kOfxStatErrValue);
}

// The number of keys is small; a full table of edit distances is fine.
std::size_t distance(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // One row stands in for the whole table. Before it is overwritten, row[j] is the cell
        // above, row[j - 1] is already the cell to the left, and diagonal keeps the old value
        // above left. Case costs nothing and a swap costs two: "Gain" to "gian" is 2.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                               diagonal + (std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                                                   std::tolower(static_cast<unsigned char>(b[j - 1]))
                                               ? 0
                                               : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

}  // namespace

bool parseNumber(const std::string& text, double* out)
{
    const std::string s = trim(text);
    if (s.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on failure but does not clear it on success, so a stale value would make a
    // good number look bad. On any refusal *out is left untouched.
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    // ERANGE also flags an underflow to a subnormal number, which is a value like any other;
    // an overflow comes back infinite and is refused with the rest of the non-finite ones.
    if ((errno && errno != ERANGE) || *end || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

std::string shortTypeName(const std::string& type)
{
    const std::string prefix = "OfxParamType";
    return type.compare(0, prefix.size(), prefix) == 0 ? type.substr(prefix.size()) : type;
}

std::string closestName(const std::string& name, const std::vector<std::string>& candidates,
                        std::size_t maximumDistance)
{
    std::string best;
    // The limit plus one, because the test below is strict: a 12-letter name allows 4 edits, so
    // the search starts at 5. On a tie the earlier candidate stays.
    std::size_t bestDistance = (maximumDistance ? maximumDistance : std::max<std::size_t>(3, name.size() / 3)) + 1;
    for (const auto& c : candidates) {
        const std::size_t d = distance(name, c);
        if (d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

ParamValue parseParamValue(const Param& p, const std::string& text)
{
    switch (p.kind()) {
    case ValueKind::String:
    case ValueKind::Custom:
    case ValueKind::Bytes:  // the text's bytes
        return ParamValue(text);
    case ValueKind::Bool: {
        const std::string t = lower(trim(text));
        if (t == "on" || t == "true" || t == "1" || t == "yes") return ParamValue(true);
        if (t == "off" || t == "false" || t == "0" || t == "no") return ParamValue(false);
        bad(p, text, "on, off, true, false, yes, no, 1 or 0");
    }
    case ValueKind::StrChoice: {
        // An option's enumeration string or its label.
        const auto values = p.props().getStrings(kOfxParamPropChoiceEnum);
        const auto labels = p.props().getStrings(kOfxParamPropChoiceOption);
        // Without declared options there is nothing to check against, so the text is taken as
        // typed. Otherwise labels are tried only after the text itself was not accepted as an
        // option.
        if (values.empty() || p.isOption(text)) return ParamValue(text);
        // The label only finds the position; the value returned is the enumeration string at the
        // same index. The loop stops at the shorter list, so neither is read past its end.
        for (std::size_t i = 0; i < values.size() && i < labels.size(); ++i)
            if (folded(labels[i]) == folded(trim(text))) return ParamValue(values[i]);
        std::string list;
        for (std::size_t i = 0; i < values.size(); ++i)
            list += (i ? ", " : "") + values[i] + (i < labels.size() ? " \"" + labels[i] + "\"" : "");
        bad(p, text, "an option or its label: " + list);
    }
    case ValueKind::Choice: {
        const auto options = p.props().getStrings(kOfxParamPropChoiceOption);
        double index = 0;
        // A number is taken as an index before any label is looked at: with the options "2", "4"
        // and "8", the text 2 selects index 2, which is "8".
        if (parseNumber(text, &index)) {
            if (index != std::floor(index) || index < 0 || index >= static_cast<double>(options.size()))
                bad(p, text,
                    options.empty() ? std::string("an option, but the parameter has none")
                                    : "an option index from 0 to " + std::to_string(options.size() - 1));
            return ParamValue(static_cast<int>(index));
        }
        // Exact labels go first, so that two labels differing only in case or accents can both be
        // chosen; the folded pass after it would stop at the first of them.
        for (std::size_t i = 0; i < options.size(); ++i)
            if (options[i] == text) return ParamValue(static_cast<int>(i));
        for (std::size_t i = 0; i < options.size(); ++i)
            if (folded(options[i]) == folded(trim(text))) return ParamValue(static_cast<int>(i));
        std::string list;
        for (std::size_t i = 0; i < options.size(); ++i)
            list += (i ? ", " : "") + std::to_string(i) + " \"" + options[i] + "\"";
        bad(p, text, "an option index or label: " + list);
    }
    case ValueKind::Double:
    case ValueKind::Int: {
        const auto parts = split(text, ',');
        const int n = p.components();
        // The number of parts must match exactly; a single number is not spread over the
        // components of a 2D or 3D parameter.
        if (static_cast<int>(parts.size()) != n)
            bad(p, text, n == 1 ? std::string("a number") : std::to_string(n) + " numbers separated by commas");
        ParamValue v;
        v.count = n;
        for (int i = 0; i < n; ++i) {
            if (!parseNumber(parts[i], &v.numbers[i])) bad(p, text, n == 1 ? "a number" : "numbers");
            if (p.kind() == ValueKind::Int &&
                (v.numbers[i] != std::floor(v.numbers[i]) || std::fabs(v.numbers[i]) > double(INT_MAX)))
                bad(p, text, "whole numbers");
        }
        // The range the plug-in declared is the range a user may enter.
        for (int i = 0; i < n; ++i) {
            // Runs only once all components have parsed, so a malformed number is reported before
            // a range error. Each component has its own limits, and both ends are allowed.
            double lo, hi;
            if (p.kind() == ValueKind::Double) {
                lo = p.props().getDouble(kOfxParamPropMin, i);
                hi = p.props().getDouble(kOfxParamPropMax, i);
            } else {
                lo = p.props().getInt(kOfxParamPropMin, i);
                hi = p.props().getInt(kOfxParamPropMax, i);
            }
            if (v.numbers[i] < lo || v.numbers[i] > hi)
                bad(p, text, "a value from " + ParamValue(lo).toString() + " to " + ParamValue(hi).toString());
        }
        return v;
    }
    default:
        throw HostError("parameter '" + p.name() + "' (" + shortTypeName(p.type()) + ") takes no value",
                        kOfxStatErrValue);
    }
}

}  // namespace kinova::host::cli
