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
    return &rows_.slot(row + 1);
}

std::array<std::int8_t, 256> Carnet::letterIds()
{
    std::array<std::int8_t, 256> ids{};
    ids.fill(-1);
    for (std::size_t i = 0; i < kLetters.size(); ++i)
        ids[static_cast<unsigned char>(kLetters[i][0])] =
            static_cast<std::int8_t>(kHeader.size() + i);
    return ids;
}

const std::array<std::int8_t, 256> Carnet::kLetterIds = Carnet::letterIds();

std::int32_t Carnet::otherTextId(std::string_view text)
{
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
    Row* row = rowFor(0);
    for (std::size_t i = 0; i < kHeader.size(); ++i) {
        XT_.SETCN();
        row->putText(XT_.GETCN(), static_cast<std::int32_t>(i));
    }
}

void Carnet::SETABEL(const Engine& eng)
{
    XT_.SETCNCL();
    YT_.SETCN();
    const std::int32_t r = YT_.GETCN();
    if (r < 0 || r >= ROWS)
        return;

    // The row is put together apart and stored whole; the column cursor
    // runs along it as each cell is written and is left where it ends.
    Row next;
    int col = 0;
    auto number = [&](std::int32_t value) { next.putNumber(col++, value); };
    auto text = [&](std::string_view value) {
        if (value.empty())
            next.putEmpty(col++);
        else
            next.putText(col++, textId(value));
    };

    number(r);
    number(eng.PERM().GETVLAINT(eng.spinIndex()));
    for (std::int32_t i = 1; i <= 6; ++i) {
        const SRRIT& s = eng.TBCHSRT()[i];
        const std::int32_t j = s.MCN.GETCN();
        number(j);
        text(s.MP.viewVLASTR(j));
        number(s.MT.GETVLAINT(j));
        number(s.MS.GETVLAINT(j));
    }
    const std::int32_t k = eng.spinIndex();
    for (std::int32_t p = 1; p <= kPairCount; ++p) {
        const SRRIT& P = eng.TBMM()[p];
        text(P.MP.viewVLASTR(k));
        number(P.MT.GETVLAINT(k));
        number(P.MS.GETVLAINT(k));
    }
    rows_.write(r + 1, next);
    XT_.SETCNTO(col - 1);
}

} // namespace quendrilo
