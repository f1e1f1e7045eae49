#include "run/carnet.h"

#include <charconv>

namespace quendrilo {

namespace {

const Carnet::Cell kEmptyCell;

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
    case Kind::Text: return text;
    case Kind::Empty: break;
    }
    return {};
}

Carnet::Carnet()
{
    rows_.reserve(ROWS);
}

Carnet::Cell& Carnet::at(int col, int row)
{
    if (rows_.size() <= static_cast<std::size_t>(row))
        rows_.resize(static_cast<std::size_t>(row) + 1);
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

const Carnet::Cell& Carnet::cell(int col, int row) const
{
    if (row < 0 || col < 0 || col >= USED_COLUMNS || static_cast<std::size_t>(row) >= rows_.size())
        return kEmptyCell;
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void Carnet::put(int row, std::int32_t number)
{
    const int col = XT.GETCN();
    if (col < 0 || col >= USED_COLUMNS || row < 0 || row >= ROWS)
        return;
    Cell& c = at(col, row);
    c.kind = Cell::Kind::Number;
    c.number = number;
}

void Carnet::put(int row, const std::string& text)
{
    const int col = XT.GETCN();
    if (col < 0 || col >= USED_COLUMNS || row < 0 || row >= ROWS)
        return;
    Cell& c = at(col, row);
    c.kind = text.empty() ? Cell::Kind::Empty : Cell::Kind::Text;
    c.text = text;
}

void Carnet::HEADST()
{
    XT.SETCNCL();
    for (const char* title : kHeader) {
        XT.SETCN();
        put(0, std::string(title));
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
        put(r, s.MP.GETVLASTR(j));
        XT.SETCN();
        put(r, s.MT.GETVLAINT(j));
        XT.SETCN();
        put(r, s.MS.GETVLAINT(j));
    }
    for (std::int32_t p = 1; p <= 3; ++p) {
        const SRRIT& P = eng.TBMM[p];
        XT.SETCN();
        put(r, P.MP.GETVLASTR(k));
        XT.SETCN();
        put(r, P.MT.GETVLAINT(k));
        XT.SETCN();
        put(r, P.MS.GETVLAINT(k));
    }
}

} // namespace quendrilo
