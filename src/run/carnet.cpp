#include "run/carnet.h"

#include <charconv>

namespace quendrilo {

namespace {

constexpr std::array<std::string_view, Carnet::USED_COLUMNS - 1> kHeader{
    "perm", "cn",  "S-NR", "T",   "S",   "cn",  "A-NR", "T",   "S",   "cn", "S-PM", "T",
    "S",    "cn",  "A-PM", "T",   "S",   "cn",  "S-EO", "T",   "S",   "cn", "A-EO", "T",
    "S",    "nrP", "nrT",  "nrS", "pmP", "pmT", "pmS",  "eoP", "eoT", "eoS"};

// The texts every notebook may hold, by id: the header's titles, then the
// six letters. Other texts get ids after them.
constexpr std::array<std::string_view, 2 * kPairCount> kLetters{kPairs[0].first, kPairs[0].second,
                                                                kPairs[1].first, kPairs[1].second,
                                                                kPairs[2].first, kPairs[2].second};
constexpr auto kKnownTexts = static_cast<std::int32_t>(kHeader.size() + kLetters.size());

constexpr std::array<std::int8_t, 256> letterIds()
{
    std::array<std::int8_t, 256> ids{};
    for (auto& id : ids)
        id = -1;
    for (std::size_t i = 0; i < kLetters.size(); ++i)
        ids[static_cast<unsigned char>(kLetters[i][0])] =
            static_cast<std::int8_t>(kHeader.size() + i);
    return ids;
}
constexpr std::array<std::int8_t, 256> kLetterIds = letterIds();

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

Carnet::Row* Carnet::rowFor(int row)
{
    if (row < 0 || row >= ROWS)
        return nullptr;
    const auto wanted = static_cast<std::size_t>(row) + 1;
    if (rows_.size() < wanted) {
        if (rows_.capacity() < wanted)
            rows_.reserve(std::max<std::size_t>({wanted, 2 * rows_.capacity(), 256}));
        rows_.resize(wanted, Row{});
    }
    return &rows_[static_cast<std::size_t>(row)];
}

void Carnet::put(Row* row, std::int32_t number)
{
    const int col = XT_.GETCN();
    if (!row || col < 0 || col >= USED_COLUMNS)
        return;
    row->value[static_cast<std::size_t>(col)] = number;
    row->kind[static_cast<std::size_t>(col)] = Cell::Kind::Number;
}

void Carnet::put(Row* row, std::string_view text)
{
    const int col = XT_.GETCN();
    if (!row || col < 0 || col >= USED_COLUMNS)
        return;
    row->value[static_cast<std::size_t>(col)] = text.empty() ? 0 : textId(text);
    row->kind[static_cast<std::size_t>(col)] = text.empty() ? Cell::Kind::Empty : Cell::Kind::Text;
}

std::int32_t Carnet::textId(std::string_view text)
{
    if (text.size() == 1) {
        const std::int8_t id = kLetterIds[static_cast<unsigned char>(text[0])];
        if (id >= 0)
            return id;
    }
    for (std::size_t i = 0; i < kHeader.size(); ++i)
        if (kHeader[i] == text)
            return static_cast<std::int32_t>(i);
    if (const auto it = textIds_.find(text); it != textIds_.end())
        return it->second;
    const auto id = kKnownTexts + static_cast<std::int32_t>(texts_.size());
    texts_.emplace_back(text);
    textIds_.emplace(texts_.back(), id);
    return id;
}

std::string_view Carnet::textOf(std::int32_t id) const
{
    const auto i = static_cast<std::size_t>(id);
    if (i < kHeader.size())
        return kHeader[i];
    if (id < kKnownTexts)
        return kLetters[i - kHeader.size()];
    return texts_[static_cast<std::size_t>(id - kKnownTexts)];
}

void Carnet::HEADST()
{
    XT_.SETCNCL();
    for (std::string_view title : kHeader) {
        XT_.SETCN();
        put(rowFor(0), title);
    }
}

void Carnet::SETABEL(const Engine& eng)
{
    XT_.SETCNCL();
    YT_.SETCN();
    const std::int32_t r = YT_.GETCN();
    const std::int32_t k = eng.spinIndex();
    Row* row = rowFor(r);

    put(row, r);
    XT_.SETCN();
    put(row, eng.PERM().GETVLAINT(k));
    for (std::int32_t i = 1; i <= 6; ++i) {
        XT_.SETCN();
        put(row, eng.step(i));
        XT_.SETCN();
        put(row, eng.betLetterOf(i));
        XT_.SETCN();
        put(row, eng.stakeOf(i));
        XT_.SETCN();
        put(row, eng.recordedOf(i));
    }
    for (std::int32_t p = 1; p <= 3; ++p) {
        XT_.SETCN();
        put(row, eng.netLetter(p));
        XT_.SETCN();
        put(row, eng.netStake(p));
        XT_.SETCN();
        put(row, eng.recordedBalance(p));
    }
}

} // namespace quendrilo
