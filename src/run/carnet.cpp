#include "run/carnet.h"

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
    rows_.reserve(ROWS);
}

Carnet::Stored* Carnet::at(int row)
{
    const int col = XT.GETCN();
    if (col < 0 || col >= USED_COLUMNS || row < 0 || row >= ROWS)
        return nullptr;
    if (rows_.size() <= static_cast<std::size_t>(row))
        rows_.resize(static_cast<std::size_t>(row) + 1);
    return &rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

std::int32_t Carnet::textId(std::string_view text)
{
    if (const auto it = textIds_.find(text); it != textIds_.end())
        return it->second;
    const auto id = static_cast<std::int32_t>(texts_.size());
    texts_.emplace_back(text);
    textIds_.emplace(texts_.back(), id);
    return id;
}

Carnet::Cell Carnet::cell(int col, int row) const
{
    if (row < 0 || col < 0 || col >= USED_COLUMNS || static_cast<std::size_t>(row) >= rows_.size())
        return {};
    const Stored& s = rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    switch (s.kind) {
    case Cell::Kind::Number: return {Cell::Kind::Number, s.value, {}};
    case Cell::Kind::Text: return {Cell::Kind::Text, 0, texts_[static_cast<std::size_t>(s.value)]};
    case Cell::Kind::Empty: break;
    }
    return {};
}

void Carnet::put(int row, std::int32_t number)
{
    if (Stored* s = at(row))
        *s = {number, Cell::Kind::Number};
}

void Carnet::put(int row, std::string_view text)
{
    if (Stored* s = at(row))
        *s = text.empty() ? Stored{} : Stored{textId(text), Cell::Kind::Text};
}

void Carnet::HEADST()
{
    XT.SETCNCL();
    for (const char* title : kHeader) {
        XT.SETCN();
        put(0, std::string_view(title));
    }
}
void Carnet::SETABEL(const Engine& eng)
{
    XT.SETCNCL();
    YT.SETCN();
    const std::int32_t r = YT.GETCN();
    const std::int32_t k = eng.MCN.GETCN();

    put(r, r);
    XT.SETCN();
    put(r, eng.PERM.GETVLAINT(k));
    for (std::int32_t i = 1; i <= 6; ++i) {
        const SRRIT& s = eng.TBCHSRT[i];
        const std::int32_t j = s.MCN.GETCN();
        XT.SETCN();
        put(r, j);
        XT.SETCN();
        put(r, s.MP.viewVLASTR(j));
        XT.SETCN();
        put(r, s.MT.GETVLAINT(j));
        XT.SETCN();
        put(r, s.MS.GETVLAINT(j));
    }
    for (std::int32_t p = 1; p <= 3; ++p) {
        const SRRIT& P = eng.TBMM[p];
        XT.SETCN();
        put(r, P.MP.viewVLASTR(k));
        XT.SETCN();
        put(r, P.MT.GETVLAINT(k));
        XT.SETCN();
        put(r, P.MS.GETVLAINT(k));
    }
}

} // namespace quendrilo
