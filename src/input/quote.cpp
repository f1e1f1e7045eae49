#include "input/quote.h"

#include <cstdint>

namespace quendrilo::files {

namespace {

constexpr std::size_t kQuotedTokenMax = 40;

// The character that `bytes` starts with, if they start with one in
// well-formed UTF-8 (shortest form, no surrogate, at most U+10FFFF): its
// length in bytes, 0 if none.
std::size_t decode(std::string_view bytes, char32_t& c)
{
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        least = 0x80;
        c = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        least = 0x800;
        c = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        least = 0x10000;
        c = lead & 0x07u;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80)
            return 0;
        c = (c << 6) | (byte(i) & 0x3fu);
    }
    if (c < least || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
        return 0;
    return length;
}

// Whether `c` would not show as itself on a terminal: a control, a line
// or paragraph separator, or a Default_Ignorable_Code_Point of Unicode.
bool hidden(char32_t c)
{
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kHidden[] = {
        {0x0000, 0x001f},   {0x007f, 0x009f},   {0x00ad, 0x00ad},   {0x034f, 0x034f},
        {0x061c, 0x061c},   {0x115f, 0x1160},   {0x17b4, 0x17b5},   {0x180b, 0x180f},
        {0x200b, 0x200f},   {0x2028, 0x202e},   {0x2060, 0x206f},   {0x3164, 0x3164},
        {0xfe00, 0xfe0f},   {0xfeff, 0xfeff},   {0xffa0, 0xffa0},   {0xfff0, 0xfff8},
        {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a}, {0xe0000, 0xe0fff},
    };
    for (const Range& r : kHidden)
        if (c >= r.first && c <= r.last)
            return true;
    return false;
}

// Whether `text` shows as itself on a terminal.
bool showsAsItself(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t length = decode(text.substr(at), c);
        if (length == 0 || hidden(c))
            return false;
        at += length;
    }
    return true;
}

// 'text', for text that shows as itself.
void appendSingleQuoted(std::string& out, std::string_view text)
{
    out += '\'';
    for (const char ch : text) {
        if (ch == '\'')
            out += "'\\''";
        else
            out += ch;
    }
    out += '\'';
}

// $'text', for any bytes.
void appendShellEscaped(std::string& out, std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += "$'";
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        std::size_t length = decode(text.substr(at), c);
        if (length == 0) {
            length = 1; // a byte that is not part of a character
        } else if (c == '\t' || c == '\n' || c == '\r' || c == '\\' || c == '\'') {
            out += '\\';
            out += c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : static_cast<char>(c);
            ++at;
            continue;
        } else if (!hidden(c)) {
            out += text.substr(at, length);
            at += length;
            continue;
        }
        for (const char ch : text.substr(at, length)) {
            const auto b = static_cast<unsigned char>(ch);
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 0xf];
        }
        at += length;
    }
    out += '\'';
}

void appendQuoted(std::string& out, std::string_view text)
{
    if (showsAsItself(text))
        appendSingleQuoted(out, text);
    else
        appendShellEscaped(out, text);
}

} // namespace

std::string quoteToken(std::string_view token)
{
    std::string out;
    if (token.size() <= kQuotedTokenMax) {
        appendQuoted(out, token);
        return out;
    }
    // Back to the start of the character the cut would fall in, if it is one.
    std::size_t cut = kQuotedTokenMax;
    for (std::size_t back = 1; back < 4 && back <= cut; ++back) {
        char32_t c = 0;
        const std::size_t length = decode(token.substr(cut - back), c);
        if (length > back) {
            cut -= back;
            break;
        }
        if ((static_cast<unsigned char>(token[cut - back]) & 0xc0) != 0x80)
            break;
    }
    appendQuoted(out, token.substr(0, cut));
    out += "...";
    return out;
}

std::string quoteName(std::string_view name)
{
    std::string out;
    appendQuoted(out, name);
    return out;
}

std::string quoteNames(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i > 0 ? ", " : "") + quoteName(names[i]);
    return text;
}

std::string escapeName(std::string_view name)
{
    if (showsAsItself(name) && !name.starts_with("$'"))
        return std::string(name);
    std::string out;
    appendShellEscaped(out, name);
    return out;
}

} // namespace quendrilo::files
