#include "input/quote.h"

namespace quendrilo::files {

namespace {

constexpr std::size_t kQuotedTokenMax = 40;

void appendEscaped(std::string& out, std::string_view bytes)
{
    static constexpr char hex[] = "0123456789abcdef";
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        }
    }
}

} // namespace

std::string quoteToken(std::string_view token)
{
    std::string out = "'";
    appendEscaped(out, token.substr(0, kQuotedTokenMax));
    if (token.size() > kQuotedTokenMax)
        out += "...";
    out += "'";
    return out;
}

std::string quoteName(std::string_view name)
{
    std::string out = "'";
    appendEscaped(out, name);
    out += "'";
    return out;
}

std::string escapeName(std::string_view name)
{
    std::string out;
    appendEscaped(out, name);
    return out;
}

} // namespace quendrilo::files
