/*
 * Turns kernel source into a flat token list, then walks that list once at program scope to sort
 * it into functions, structs and other declarations. tokenize must run first, and its line numbers
 * survive into function bodies so a failed check can point at the source. parseProgram leans on
 * closing to jump over whole bracketed groups, which keeps nested code from being taken for
 * declarations. It recognises shapes rather than full grammar, so it expects source that is
 * already well formed.
 */
#pragma once
// A small reader of the kernel text for its static checks: tokens without comments or preprocessor
// lines, top-level function definitions with their parameters and calls, struct definitions, and
// program-scope declarations.

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kinova::gpu::test {

struct Token {
    std::string text;
    int line = 0;
    bool number = false;
};

inline std::vector<Token> tokenize(const std::string& source)
{
    std::vector<Token> out;
    int line = 1;
    size_t i = 0;
    const size_t n = source.size();
    // Stays true across leading spaces, so an indented # still starts a preprocessor line, while a
    // # after other text does not.
    bool lineStart = true;
    while (i < n) {
        const char c = source[i];
        if (c == '\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (lineStart && c == '#') {  // preprocessor line
            while (i < n && source[i] != '\n') ++i;
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < n && source[i + 1] == '/') {
            while (i < n && source[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && source[i + 1] == '*') {
            // Newlines inside a block comment are counted here because the main loop never sees
            // them; otherwise later tokens would report lines that are too small. An unterminated
            // comment simply ends the scan.
            i += 2;
            while (i + 1 < n && !(source[i] == '*' && source[i + 1] == '/')) line += source[i++] == '\n';
            i += 2;
            continue;
        }
        Token t;
        t.line = line;
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(source[i + 1])))) {
            size_t j = i;
            // A sign belongs to the number only right after an exponent letter: "1e-6f" is one
            // token, but "1-x" gives "1", "-" and "x". The first character is a digit or a point,
            // so looking back at j - 1 stays inside the number.
            while (j < n &&
                   (std::isalnum(static_cast<unsigned char>(source[j])) || source[j] == '.' ||
                    ((source[j] == '+' || source[j] == '-') && (source[j - 1] == 'e' || source[j - 1] == 'E'))))
                ++j;
            t.text = source.substr(i, j - i);
            t.number = true;
            i = j;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t j = i;
            while (j < n && (std::isalnum(static_cast<unsigned char>(source[j])) || source[j] == '_')) ++j;
            t.text = source.substr(i, j - i);
            i = j;
        } else {
            static const char* pairs[] = {"[[", "]]", "::", "->", "++", "--", "+=", "-=",
                                          "*=", "/=", "==", "!=", "<=", ">=", "&&", "||"};
            t.text = std::string(1, c);
            // Pairs win over single characters, so "[[" arrives as one token, which the attribute
            // parsing relies on.
            for (const char* p : pairs)
                if (source.compare(i, 2, p) == 0) t.text = p;
            i += t.text.size();
        }
        out.push_back(t);
    }
    return out;
}

// A floating literal: a decimal point or an exponent in a number that is not hexadecimal.
inline bool isFloatLiteral(const std::string& s)
{
    // Hexadecimal is ruled out first because E is also a digit there: 0x1E would otherwise pass
    // for an exponent.
    if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return false;
    return s.find('.') != std::string::npos || s.find_first_of("eE") != std::string::npos;
}

struct Parameter {
    std::vector<std::string> tokens;     // without the attribute
    std::vector<std::string> attribute;  // inside [[ ]]
    std::string name;
};

struct Function {
    std::string name;
    bool isKernel = false;
    std::vector<Parameter> parameters;
    std::vector<Token> body;
    std::set<std::string> calls;  // identifiers followed by '(' in the body
};

struct Field {
    std::string type;
    std::string name;
};

struct Struct {
    std::string name;
    std::vector<Field> fields;
};

struct Program {
    std::vector<Function> functions;
    std::vector<Struct> structs;
    std::vector<std::vector<Token>> otherDeclarations;  // program-scope declarations that are neither
};

// Index of the token closing the bracket opened at `open`.
inline size_t closing(const std::vector<Token>& t, size_t open)
{
    const std::string o = t[open].text;
    const std::string c = o == "(" ? ")" : (o == "{" ? "}" : (o == "[[" ? "]]" : "]"));
    // Only brackets of the opening kind are counted. For "( a ( b ) c )" the depth goes 1, 2, 1, 0
    // and the last token is returned; an unclosed bracket yields t.size().
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        if (t[i].text == o) ++depth;
        if (t[i].text == c && --depth == 0) return i;
    }
    return t.size();
}

inline Program parseProgram(const std::vector<Token>& t)
{
    Program p;
    size_t i = 0;
    while (i < t.size()) {
        if (t[i].text == "using") {
            while (i < t.size() && t[i].text != ";") ++i;
            ++i;
            continue;
        }
        if (t[i].text == "struct" && i + 2 < t.size() && t[i + 2].text == "{") {
            Struct s;
            s.name = t[i + 1].text;
            const size_t end = closing(t, i + 2);
            std::vector<std::string> decl;
            for (size_t k = i + 3; k < end; ++k) {
                if (t[k].text == ";") {
                    // The last two tokens are type and name, so "float wave ;" becomes {float,
                    // wave}. Each field needs its own declaration for this to hold.
                    if (decl.size() >= 2) s.fields.push_back({decl[decl.size() - 2], decl.back()});
                    decl.clear();
                } else {
                    decl.push_back(t[k].text);
                }
            }
            p.structs.push_back(s);
            i = end + 2;  // past "};"
            continue;
        }
        // A function definition: ... name ( params ) { body }, or another declaration up to ';'.
        size_t k = i;
        while (k < t.size() && t[k].text != "(" && t[k].text != ";" && t[k].text != "{") ++k;
        // The first of "(", ";" or "{" decides the case; a parenthesis must have a token before it
        // to serve as the name.
        if (k < t.size() && t[k].text == "(" && k > i) {
            const size_t close = closing(t, k);
            // A brace right after the parameter list marks a definition; a prototype falls through
            // to the other declarations.
            if (close + 1 < t.size() && t[close + 1].text == "{") {
                Function f;
                f.name = t[k - 1].text;
                for (size_t m = i; m < k; ++m) f.isKernel = f.isKernel || t[m].text == "kernel";
                Parameter param;
                // The closing parenthesis is included so that it flushes the last parameter just
                // as a comma does. An empty list leaves no tokens and adds no parameter.
                for (size_t m = k + 1; m <= close; ++m) {
                    if (m == close || t[m].text == ",") {
                        if (!param.tokens.empty()) {
                            param.name = param.tokens.back();
                            f.parameters.push_back(param);
                        }
                        param = Parameter{};
                    } else if (t[m].text == "[[") {
                        const size_t end = closing(t, m);
                        for (size_t a = m + 1; a < end; ++a) param.attribute.push_back(t[a].text);
                        // Jumps to "]]", so attribute tokens stay out of the parameter and its
                        // name remains the last token: "device float4 * out [[buffer(1)]]" is
                        // named out.
                        m = end;
                    } else {
                        param.tokens.push_back(t[m].text);
                    }
                }
                const size_t end = closing(t, close + 1);
                f.body.assign(t.begin() + static_cast<long>(close + 2), t.begin() + static_cast<long>(end));
                // Any identifier before a parenthesis counts, including keywords such as if and
                // constructors such as float4, so users of calls must allow for those.
                for (size_t b = 0; b + 1 < f.body.size(); ++b)
                    if (f.body[b + 1].text == "(" &&
                        (std::isalpha(static_cast<unsigned char>(f.body[b].text[0])) || f.body[b].text[0] == '_'))
                        f.calls.insert(f.body[b].text);
                p.functions.push_back(f);
                i = end + 1;
                continue;
            }
        }
        std::vector<Token> decl;
        while (i < t.size() && t[i].text != ";") decl.push_back(t[i++]);
        ++i;
        p.otherDeclarations.push_back(decl);
    }
    return p;
}

}  // namespace kinova::gpu::test
