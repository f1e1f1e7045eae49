#include "run/carnet.h"

#include <algorithm>
#include <charconv>

namespace quendrilo {

namespace {

const char* const kHeader[] = {"perm", "cn",   "S-NR", "T",   "S",    "cn",   "A-NR", "T",   "S",
                               "cn",   "S-PM", "T",    "S",   "cn",   "A-PM", "T",    "S",   "cn",
                               "S-EO", "T",    "S",    "cn",  "A-EO", "T",    "S",    "nrP", "nrT",
                               "nrS",  "pmP",  "pmT",  "pmS", "eoP",  "eoT",  "eoS"};
static_assert(std::size(kHeader) == Carnet::USED_COLUMNS - 1);

} // namespace

std::string Carnet::Cell::toString() const
{
    switch (kind) {
    case Kind::Number: {
        char buf[12];
        const auto res = std::to_chars(buf, buf + sizeof buf, number);
        return std::string(buf, res.ptr);
    }
    case Kind::Text: return std::string(text);
    case Kind::Empty: break;
    }
    return {};
}

Carnet::Carnet()
{
    letterIds_.fill(-1);
}

Carnet::Row* Carnet::rowFor(int row)
{
    if (row < 0 || row >= ROWS)
        return nullptr;
    rowsUsed_ = std::max(rowsUsed_, row + 1);
    return &rows_[static_cast<std::size_t>(row)];
}

void Carnet::put(Row* row, std::int32_t number)
{
    const int col = XT.GETCN();
    if (!row || col < 0 || col >= USED_COLUMNS)
        return;
    row->value[static_cast<std::size_t>(col)] = number;
    row->kind[static_cast<std::size_t>(col)] = Cell::Kind::Number;
}

void Carnet::put(Row* row, std::string_view text)
{
    const int col = XT.GETCN();
    if (!row || col < 0 || col >= USED_COLUMNS)
        return;
    row->value[static_cast<std::size_t>(col)] = text.empty() ? 0 : textId(text);
    row->kind[static_cast<std::size_t>(col)] = text.empty() ? Cell::Kind::Empty : Cell::Kind::Text;
}

std::int32_t Carnet::textId(std::string_view text)
{
    // One-byte texts (the letters) are looked up by their byte.
    std::int32_t* cached = nullptr;
    if (text.size() == 1) {
        cached = &letterIds_[static_cast<unsigned char>(text[0])];
        if (*cached >= 0)
            return *cached;
    }
    if (const auto it = textIds_.find(text); it != textIds_.end())
        return it->second;
    const auto id = static_cast<std::int32_t>(texts_.size());
    texts_.emplace_back(text);
    textViews_.push_back(texts_.back());
    textIds_.emplace(texts_.back(), id);
    if (cached)
        *cached = id;
    return id;
}

void Carnet::HEADST()
{
    XT.SETCNCL();
    for (const char* title : kHeader) {
        XT.SETCN();
        put(rowFor(0), std::string_view(title));
    }
}

void Carnet::SETABEL(const Engine& eng)
{
    XT.SETCNCL();
    YT.SETCN();
    const std::int32_t r = YT.GETCN();
    const std::int32_t k = eng.MCN.GETCN();
    Row* row = rowFor(r);

    put(row, r);
    XT.SETCN();
    put(row, eng.PERM.GETVLAINT(k));
    for (std::int32_t i = 1; i <= 6; ++i) {
        const SRRIT& s = eng.TBCHSRT[i];
        const std::int32_t j = s.MCN.GETCN();
        XT.SETCN();
        put(row, j);
        XT.SETCN();
        put(row, s.MP.viewVLASTR(j));
        XT.SETCN();
        put(row, s.MT.GETVLAINT(j));
        XT.SETCN();
        put(row, s.MS.GETVLAINT(j));
    }
    for (std::int32_t p = 1; p <= 3; ++p) {
        const SRRIT& P = eng.TBMM[p];
        XT.SETCN();
        put(row, P.MP.viewVLASTR(k));
        XT.SETCN();
        put(row, P.MT.GETVLAINT(k));
        XT.SETCN();
        put(row, P.MS.GETVLAINT(k));
    }
}

} // namespace quendrilo
