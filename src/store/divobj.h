#pragma once

#include "store/blockcache.h"

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quendrilo {

// One series of a store: slots 1 to `Capacity`. Room for every slot is
// taken on the first write, from the blocks recycled per thread (see
// blockcache.h), so a slot never moves; but nothing is written beyond the
// highest slot reached: slots up to it that were skipped are zero-filled
// when the frontier passes them, and a read past it gives the neutral
// value. A run touches only the slots it reaches, and the stores that only
// count cost nothing. T is a plain type, valid as all-zero bytes.
template <typename T, std::int32_t Capacity> class Series {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    static constexpr std::size_t kBytes = sizeof(T) * static_cast<std::size_t>(Capacity);

public:
    Series() = default;
    ~Series()
    {
        if (slots_)
            detail::giveBlock(slots_, kBytes);
    }
    Series(Series&& other) noexcept
        : slots_(std::exchange(other.slots_, nullptr)), size_(std::exchange(other.size_, 0))
    {
    }
    Series& operator=(Series&& other) noexcept
    {
        if (this != &other) {
            this->~Series();
            slots_ = std::exchange(other.slots_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    Series(const Series&) = delete;
    Series& operator=(const Series&) = delete;

    // Whether slot IX has been reached; IX outside 1..Capacity never is.
    bool reached(std::int32_t IX) const
    {
        return static_cast<std::uint32_t>(IX) - 1u < static_cast<std::uint32_t>(size_);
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
    // Slot IX := value; nothing outside 1..Capacity. A slot already
    // reached costs one comparison; the next slot, as a run goes, is
    // written once, not cleared first.
    void write(std::int32_t IX, const T& value)
    {
        if (reached(IX)) [[likely]]
            slots_[static_cast<std::size_t>(IX - 1)] = value;
        else if (IX == size_ + 1 && slots_ && IX <= Capacity)
            slots_[static_cast<std::size_t>(size_++)] = value;
        else if (IX >= 1 && IX <= Capacity)
            slot(IX) = value;
    }
    // The highest slot reached.
    std::int32_t reachedUpTo() const { return size_; }

private:
    void advanceTo(std::int32_t IX)
    {
        if (!slots_)
            slots_ = static_cast<T*>(detail::takeBlock(kBytes)); // unwritten until reached
        for (auto i = static_cast<std::size_t>(size_); i < static_cast<std::size_t>(IX); ++i)
            slots_[i] = T{};
        size_ = IX;
    }

    T* slots_ = nullptr;
    std::int32_t size_ = 0; // slots 1..size_ have been reached
};

// A text of up to seven bytes as one word: its bytes, the rest zero, and
// its length in the last byte. Two such texts are equal exactly when their
// words are, and the empty text is 0. A longer text has no word of its own.
using TextWord = std::uint64_t;
inline constexpr TextWord kLongText = ~TextWord{0};

constexpr TextWord textWord(std::string_view t)
{
    if (t.size() > 7)
        return kLongText;
    std::array<char, 8> bytes{};
    bytes[7] = static_cast<char>(t.size());
    // Byte by byte, the longest first: a loop here would become a call to
    // copy a letter.
    switch (t.size()) {
    case 7: bytes[6] = t[6]; [[fallthrough]];
    case 6: bytes[5] = t[5]; [[fallthrough]];
    case 5: bytes[4] = t[4]; [[fallthrough]];
    case 4: bytes[3] = t[3]; [[fallthrough]];
    case 3: bytes[2] = t[2]; [[fallthrough]];
    case 2: bytes[1] = t[1]; [[fallthrough]];
    case 1: bytes[0] = t[0]; [[fallthrough]];
    default: break;
    }
    return std::bit_cast<TextWord>(bytes);
}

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
    void SETVLAINT(std::int32_t VL, std::int32_t IX) { VLAINT.write(IX, VL); }
    std::int32_t GETVLAINT(std::int32_t IX) const { return VLAINT.reached(IX) ? VLAINT.at(IX) : 0; }
    void SETVLASTR(std::string_view VL, std::int32_t IX) { setText(textWord(VL), VL, IX); }
    std::string GETVLASTR(std::int32_t IX) const { return std::string(viewVLASTR(IX)); }
    // The same slot, without a copy: valid until the slot is written again.
    std::string_view viewVLASTR(std::int32_t IX) const
    {
        if (!VLASTR.reached(IX))
            return {};
        const TextWord& w = VLASTR.at(IX);
        if (w == kLongText)
            return longText(IX);
        // The word's bytes are the text's, in order, then its length.
        const char* bytes = reinterpret_cast<const char*>(&w);
        return {bytes, static_cast<std::size_t>(static_cast<unsigned char>(bytes[7]))};
    }

    // Slot IX := the text whose word is `w`, a text of up to seven bytes
    // (kLongText, which stands for no text in particular, writes nothing).
    void setTextWord(TextWord w, std::int32_t IX)
    {
        if (w != kLongText)
            setText(w, {}, IX);
    }
    // The text of slot IX as a word (0 when empty or never written,
    // kLongText for a text of more than seven bytes).
    TextWord wordVLASTR(std::int32_t IX) const { return VLASTR.reached(IX) ? VLASTR.at(IX) : 0; }
    void SETVLABOOL(bool VL, std::int32_t IX) { VLABOOL.write(IX, VL ? 1 : 0); }
    bool GETVLABOOL(std::int32_t IX) const { return VLABOOL.reached(IX) && VLABOOL.at(IX) != 0; }

private:
    std::int32_t CN = 0;
    std::int32_t VLINT = 0;
    std::string VLSTR;
    bool VLBOOL = false;
    double VLDOUBLE = 0.0;

    // Slot IX := the text of word `w` (VL, when it is a long one). A text
    // of up to seven bytes is its word, in the slot itself; a longer one is
    // kept in `longTexts_` and its slot says kLongText.
    void setText(TextWord w, std::string_view VL, std::int32_t IX)
    {
        // With no long text in the store, no slot can hold one.
        if (w != kLongText && longTexts_.empty()) [[likely]] {
            VLASTR.write(IX, w);
            return;
        }
        if (inRange(IX))
            setLongText(VLASTR.slot(IX), w, VL, IX);
    }
    void setLongText(TextWord& slot, TextWord w, std::string_view VL, std::int32_t IX);
    std::string_view longText(std::int32_t IX) const;

    Series<std::int32_t, CAPACITY> VLAINT;
    Series<TextWord, CAPACITY> VLASTR;
    Series<std::uint8_t, CAPACITY> VLABOOL; // plain bytes
    std::map<std::int32_t, std::string> longTexts_;
};

} // namespace quendrilo
