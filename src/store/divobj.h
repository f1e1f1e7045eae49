#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quendrilo {

// The indexed value store: a counter, four scalars and three series
// indexed 1 to 9999. Every counter and per-spin series of the run is one.
//
// An index outside 1..9999 never touches memory: a write is dropped and a
// read gives the neutral value (0, "" or false).
//
// A series takes room for all its slots on its first write and is then
// zero-filled up to the highest index written (by doubling): a run
// touches only the slots it reaches, and the many stores that only count
// cost nothing. The slots never move.
// Strings of up to seven bytes (every letter of the run) are kept in the
// slot itself; a longer one is kept aside, under its index.
class DIVERS {
public:
    static constexpr std::int32_t CAPACITY = 9999;

    static constexpr bool inRange(std::int32_t IX) { return IX >= 1 && IX <= CAPACITY; }

    DIVERS() = default;
    DIVERS(DIVERS&&) noexcept = default;
    DIVERS& operator=(DIVERS&&) noexcept = default;

    // The counter.
    void SETCN() { ++CN; }
    void SETCNCL() { CN = 0; }
    std::int32_t GETCN() const { return CN; }
    // Puts the counter at VL: the one move the counter makes other than
    // one up or back to 0 (the capacity stop's jump of the row counter).
    void SETCNTO(std::int32_t VL) { CN = VL; }

    // Scalars.
    void SETVLINT(std::int32_t VL) { VLINT = VL; }
    std::int32_t GETVLINT() const { return VLINT; }
    void SETVLSTR(const std::string& VL) { VLSTR = VL; }
    const std::string& GETVLSTR() const { return VLSTR; }
    void SETVLBOOL(bool VL) { VLBOOL = VL; }
    bool GETVLBOOL() const { return VLBOOL; }
    void SETVLDOUBLE(double VL) { VLDOUBLE = VL; }
    double GETVLDOUBLE() const { return VLDOUBLE; }

    // Series: value first, index second.
    void SETVLAINT(std::int32_t VL, std::int32_t IX)
    {
        if (inRange(IX))
            slot(VLAINT, IX) = VL;
    }
    std::int32_t GETVLAINT(std::int32_t IX) const
    {
        return inRange(IX) && written(VLAINT, IX) ? VLAINT[index(IX)] : 0;
    }
    void SETVLASTR(std::string_view VL, std::int32_t IX)
    {
        if (!inRange(IX))
            return;
        TextSlot& s = slot(VLASTR, IX);
        if (s.size == kLong || VL.size() > sizeof s.bytes) {
            setLongText(s, VL, IX);
            return;
        }
        storeInPlace(s, VL);
    }
    std::string GETVLASTR(std::int32_t IX) const { return std::string(viewVLASTR(IX)); }
    // The same slot, without a copy: valid until the slot is written again.
    std::string_view viewVLASTR(std::int32_t IX) const
    {
        if (!inRange(IX) || !written(VLASTR, IX))
            return {};
        const TextSlot& s = VLASTR[index(IX)];
        return s.size == kLong ? longText(IX) : std::string_view(s.bytes, s.size);
    }
    void SETVLABOOL(bool VL, std::int32_t IX)
    {
        if (inRange(IX))
            slot(VLABOOL, IX) = VL ? 1 : 0;
    }
    bool GETVLABOOL(std::int32_t IX) const
    {
        return inRange(IX) && written(VLABOOL, IX) ? VLABOOL[index(IX)] != 0 : false;
    }

private:
    std::int32_t CN = 0;
    std::int32_t VLINT = 0;
    std::string VLSTR;
    bool VLBOOL = false;
    double VLDOUBLE = 0.0;

    // A string slot: up to seven bytes in place; `size` 0xFF marks a
    // string kept in `longTexts_`.
    struct TextSlot {
        char bytes[7];
        std::uint8_t size;
    };
    static constexpr std::uint8_t kLong = 0xFF;

    // VL, of at most seven bytes, into the slot itself.
    static void storeInPlace(TextSlot& s, std::string_view VL)
    {
        for (std::size_t i = 0; i < VL.size(); ++i)
            s.bytes[i] = VL[i];
        s.size = static_cast<std::uint8_t>(VL.size());
    }
    void setLongText(TextSlot& s, std::string_view VL, std::int32_t IX);
    std::string_view longText(std::int32_t IX) const;

    template <typename T> using Series = std::vector<T>;

    static std::size_t index(std::int32_t IX) { return static_cast<std::size_t>(IX - 1); }
    template <typename T> static bool written(const Series<T>& series, std::int32_t IX)
    {
        return index(IX) < series.size();
    }
    template <typename T> static T& slot(Series<T>& series, std::int32_t IX)
    {
        if (!written(series, IX)) {
            // Room for the whole series is taken on the first write, so the
            // slots never move: a view of a slot outlives writes to others.
            if (series.capacity() < static_cast<std::size_t>(CAPACITY))
                series.reserve(static_cast<std::size_t>(CAPACITY));
            const std::size_t wanted = std::max(index(IX) + 1, series.size() * 2);
            series.resize(std::min(wanted, static_cast<std::size_t>(CAPACITY)));
        }
        return series[index(IX)];
    }

    Series<std::int32_t> VLAINT;
    Series<TextSlot> VLASTR;
    Series<std::uint8_t> VLABOOL; // not vector<bool>: plain bytes
    std::map<std::int32_t, std::string> longTexts_;
};

// Whole-string equality, inline: the run compares one-letter strings by
// the hundred per spin, too short to be worth a call to memcmp.
inline bool sameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace quendrilo
