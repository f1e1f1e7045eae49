#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace quendrilo {

// One series of a store: slots 1 to `Capacity`. Room for every slot is
// taken on the first write, so a slot never moves, but nothing is written
// beyond the highest slot reached: slots up to it that were skipped are
// zero-filled when the frontier passes them, and a read past it gives the
// neutral value. A run touches only the slots it reaches, and the stores
// that only count cost nothing.
template <typename T, std::int32_t Capacity> class Series {
public:
    Series() = default;
    Series(Series&&) noexcept = default;
    Series& operator=(Series&&) noexcept = default;

    // Whether slot IX has been reached; IX outside 1..Capacity never is.
    bool reached(std::int32_t IX) const
    {
        return static_cast<std::uint32_t>(IX - 1) < static_cast<std::uint32_t>(size_);
    }
    // Slot IX, which must have been reached.
    const T& at(std::int32_t IX) const { return slots_[static_cast<std::size_t>(IX - 1)]; }
    // Slot IX, 1..Capacity, for writing; reached from now on.
    T& slot(std::int32_t IX)
    {
        if (IX > size_)
            advanceTo(IX);
        return slots_[static_cast<std::size_t>(IX - 1)];
    }

private:
    void advanceTo(std::int32_t IX)
    {
        if (!slots_)
            slots_.reset(new T[Capacity]); // left unwritten until reached
        for (auto i = static_cast<std::size_t>(size_); i < static_cast<std::size_t>(IX); ++i)
            slots_[i] = T{};
        size_ = IX;
    }

    std::unique_ptr<T[]> slots_;
    std::int32_t size_ = 0; // slots 1..size_ have been reached
};

// The indexed value store: a counter, four scalars and three series
// indexed 1 to 9999. Every counter and per-spin series of the run is one.
//
// An index outside 1..9999 never touches memory: a write is dropped and a
// read gives the neutral value (0, "" or false).
//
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
            VLAINT.slot(IX) = VL;
    }
    std::int32_t GETVLAINT(std::int32_t IX) const { return VLAINT.reached(IX) ? VLAINT.at(IX) : 0; }
    void SETVLASTR(std::string_view VL, std::int32_t IX)
    {
        if (!inRange(IX))
            return;
        TextSlot& s = VLASTR.slot(IX);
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
        if (!VLASTR.reached(IX))
            return {};
        const TextSlot& s = VLASTR.at(IX);
        return s.size == kLong ? longText(IX) : std::string_view(s.bytes, s.size);
    }
    void SETVLABOOL(bool VL, std::int32_t IX)
    {
        if (inRange(IX))
            VLABOOL.slot(IX) = VL ? 1 : 0;
    }
    bool GETVLABOOL(std::int32_t IX) const { return VLABOOL.reached(IX) && VLABOOL.at(IX) != 0; }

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

    Series<std::int32_t, CAPACITY> VLAINT;
    Series<TextSlot, CAPACITY> VLASTR;
    Series<std::uint8_t, CAPACITY> VLABOOL; // plain bytes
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
