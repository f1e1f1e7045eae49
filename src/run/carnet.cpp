#include "run/carnet.h"

#include <charconv>

namespace quendrilo {

namespace {

constexpr std::array<std::string_view, Carnet::USED_COLUMNS - 1> kHeader{
    "perm", "cn",  "S-NR", "T",   "S",   "cn",  "A-NR", "T",   "S",   "cn", "S-PM", "T",
    "S",    "cn",  "A-PM", "T",   "S",   "cn",  "S-EO", "T",   "S",   "cn", "A-EO", "T",
    "S",    "nrP", "nrT",  "nrS", "pmP", "pmT", "pmS",  "eoP", "eoT", "eoS"};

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

Carnet::Cell Carnet::cell(int col, int row) const
{
    if (row == 0) {
        if (!headerWritten_ || col < 1 || col >= USED_COLUMNS)
            return {};
        return {Cell::Kind::Text, 0, kHeader[static_cast<std::size_t>(col - 1)]};
    }
    const Row* r = written(col, row);
    if (!r)
        return {};
    const std::int8_t letter = kLetterOf[static_cast<std::size_t>(col)];
    if (letter < 0)
        return {Cell::Kind::Number, r->value[static_cast<std::size_t>(col)], {}};
    const TextWord& w = r->letter[static_cast<std::size_t>(letter)];
    if (w == 0)
        return {};
    if (w == kLongText)
        return {Cell::Kind::Text, 0,
                texts_[static_cast<std::size_t>(r->value[static_cast<std::size_t>(col)])]};
    // The word's bytes are the letter's, in order, then its length.
    const char* bytes = reinterpret_cast<const char*>(&w);
    return {Cell::Kind::Text,
            0,
            {bytes, static_cast<std::size_t>(static_cast<unsigned char>(bytes[7]))}};
}

void Carnet::HEADST()
{
    // The titles go to columns 1 to 34 in turn; they are the notebook's own
    // and are shown from its table of them.
    XT_.SETCNCL();
    for (std::size_t i = 0; i < kHeader.size(); ++i)
        XT_.SETCN();
    headerWritten_ = true;
}

void Carnet::SETABEL(const Engine& eng)
{
    XT_.SETCNCL();
    YT_.SETCN();
    const std::int32_t r = YT_.GETCN();
    if (r < 1 || r >= ROWS)
        return;

    // The row is put together apart, every cell of it, and stored whole; the
    // column cursor runs along it as each cell is written and is left where
    // it ends.
    Row next;
    next.written = true;
    auto letter = [&](int col, const DIVERS& store, std::int32_t IX) {
        const TextWord w = store.wordVLASTR(IX);
        next.letter[static_cast<std::size_t>(kLetterOf[static_cast<std::size_t>(col)])] = w;
        next.value[static_cast<std::size_t>(col)] = 0;
        if (w == kLongText) [[unlikely]] {
            next.value[static_cast<std::size_t>(col)] = static_cast<std::int32_t>(texts_.size());
            texts_.emplace_back(store.viewVLASTR(IX));
        }
    };
    auto number = [&](int col, std::int32_t value) {
        next.value[static_cast<std::size_t>(col)] = value;
    };

    const std::int32_t k = eng.spinIndex();
    number(0, r);
    number(PERM_COLUMN, eng.PERM().GETVLAINT(k));
    for (std::int32_t i = 1; i <= kSubSystemCount; ++i) {
        const SRRIT& s = eng.TBCHSRT()[i];
        const std::int32_t j = s.MCN.GETCN();
        const int col = stepColumn(i);
        number(col, j);
        letter(col + 1, s.MP, j);
        number(col + 2, s.MT.GETVLAINT(j));
        number(col + 3, s.MS.GETVLAINT(j));
    }
    for (std::int32_t p = 1; p <= kPairCount; ++p) {
        const SRRIT& P = eng.TBMM()[p];
        letter(netLetterColumn(p), P.MP, k);
        number(netStakeColumn(p), P.MT.GETVLAINT(k));
        number(balanceColumn(p), P.MS.GETVLAINT(k));
    }
    rows_.write(r, next);
    XT_.SETCNTO(USED_COLUMNS - 1);
}

} // namespace quendrilo
