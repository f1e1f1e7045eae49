#include "run/carnet.h"

#include <charconv>

namespace quendrilo {

namespace {

// A column title, put together when the program is compiled.
class Title {
public:
    constexpr Title() = default;
    constexpr Title(std::string_view a, std::string_view b = {})
    {
        append(a);
        append(b);
    }
    constexpr std::string_view view() const { return {bytes_.data(), size_}; }

private:
    constexpr void append(std::string_view t)
    {
        for (const char c : t) {
            if (size_ == bytes_.size())
                throw "a title longer than its room";
            bytes_[size_++] = c;
        }
    }
    std::array<char, 8> bytes_{};
    std::size_t size_ = 0;
};

// The titles of columns 1 to 34 (column 0, the row number, has none): the
// spin; per sub-system its step count, its name ("S-NR") over its bet, its
// stake and its balance; per pair its key and P, T, S ("nrP", "nrT",
// "nrS") over its net bet, stake and balance.
constexpr std::array<Title, Carnet::USED_COLUMNS> kTitles = [] {
    std::array<Title, Carnet::USED_COLUMNS> titles{};
    titles[Carnet::PERM_COLUMN] = Title("perm");
    for (int i = 1; i <= kSubSystemCount; ++i) {
        const PairFacts& pair = pairFacts(pairOfSubSystem(i));
        const auto col = static_cast<std::size_t>(Carnet::stepColumn(i));
        titles[col] = Title("cn");
        titles[col + 1] = Title(isSSubSystem(i) ? pair.sName : pair.aName);
        titles[col + 2] = Title("T");
        titles[col + 3] = Title("S");
    }
    for (int p = 1; p <= kPairCount; ++p) {
        const std::string_view key = pairFacts(p).key;
        titles[static_cast<std::size_t>(Carnet::netLetterColumn(p))] = Title(key, "P");
        titles[static_cast<std::size_t>(Carnet::netStakeColumn(p))] = Title(key, "T");
        titles[static_cast<std::size_t>(Carnet::balanceColumn(p))] = Title(key, "S");
    }
    for (std::size_t col = 1; col < titles.size(); ++col)
        if (titles[col].view().empty())
            throw "a column without a title";
    return titles;
}();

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
        return {Cell::Kind::Text, 0, kTitles[static_cast<std::size_t>(col)].view()};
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
    for (std::size_t col = 1; col < kTitles.size(); ++col)
        XT_.SETCN();
    headerWritten_ = true;
}

void Carnet::countRow()
{
    XT_.SETCNCL();
    YT_.SETCN();
    const std::int32_t r = YT_.GETCN();
    if (r >= 1 && r < ROWS)
        XT_.SETCNTO(USED_COLUMNS - 1);
}

void Carnet::SETABEL(const Engine& eng)
{
    countRow();
    const std::int32_t r = YT_.GETCN();
    if (r < 1 || r >= ROWS)
        return;

    // The row is put together apart, every cell of it, and stored whole; the
    // column cursor, which would run along it as each cell is written, is
    // already where it ends.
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
}

} // namespace quendrilo
