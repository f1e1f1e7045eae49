#pragma once

#include "intake/pairs.h"
#include "intake/wheel.h"
#include "store/divobj.h"
#include "store/onebased.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quendrilo {

// Classification of the spins and their letter histories. A zero is not
// recorded: index i of every history is the i-th non-zero spin of the run.
class Rout {
public:
    // Every history holds as many spins as a run can ever reach.
    static constexpr std::int32_t CAPACITY = DIVERS::CAPACITY;

    void SETALL(std::int32_t NUM);

    void SETRNX(std::int32_t NUM);
    void SETPMX(std::int32_t NUM);
    void SETOEX(std::int32_t NUM);
    void SETDOZZINE(std::int32_t NUM);
    void SETCOONNE(std::int32_t NUM);

    std::string GETRNX(std::int32_t IX) const { return RN().GETVLASTR(IX); }
    std::string GETPMX(std::int32_t IX) const { return PM().GETVLASTR(IX); }
    std::string GETOEX(std::int32_t IX) const { return OE().GETVLASTR(IX); }
    std::string GETDOZZ(std::int32_t IX) const { return DOZZ.GETVLASTR(IX); }
    std::string GETCOL(std::int32_t IX) const { return COL.GETVLASTR(IX); }

    // The letter history of pair p (1 black/red, 2 high/low, 3 even/odd),
    // and its letter at slot IX.
    const DIVERS& letters(std::int32_t p) const { return letters_[p]; }
    std::string_view viewLetter(std::int32_t p, std::int32_t IX) const
    {
        return letters(p).viewVLASTR(IX);
    }

    void SETCN() { ++CN; }
    std::int32_t GETCN() const { return CN; }
    // Clears the count, and gives it: 0.
    std::int32_t GETCNCL()
    {
        clearCount();
        return CN;
    }

    // The red and the black numbers in the colour tables TBRR and TBNN,
    // slots 1 to 18, the count serving as the cursor (left at 0). The
    // classification reads the colours from the wheel's facts (wheel.h),
    // not from the tables.
    void SETTBRR();
    void SETTBNN();

    // Pair p's first (which 0) or second (which 1) letter as the word its
    // history holds it in.
    static constexpr TextWord letterWord(std::int32_t p, int which)
    {
        return kLetterWords[p][static_cast<std::size_t>(which)];
    }

    const OneBased<std::int32_t, 20>& TBRR() const { return TBRR_; }
    const OneBased<std::int32_t, 20>& TBNN() const { return TBNN_; }

private:
    // Each pair's two letters as words.
    static constexpr PerPair<std::array<TextWord, 2>> kLetterWords = [] {
        PerPair<std::array<TextWord, 2>> words;
        for (int p = 1; p <= kPairCount; ++p)
            words[p] = {textWord(pairFacts(p).first), textWord(pairFacts(p).second)};
        return words;
    }();
    // The names of the dozens and the columns as words.
    static constexpr auto kWordsOf = [](const std::array<std::string_view, 3>& labels) {
        std::array<TextWord, 3> words{};
        for (std::size_t i = 0; i < labels.size(); ++i)
            words[i] = textWord(labels[i]);
        return words;
    };
    static constexpr std::array<TextWord, 3> kDozenWords = kWordsOf(kDozenLabels);
    static constexpr std::array<TextWord, 3> kColumnWords = kWordsOf(kColumnLabels);

    void clearCount() { CN = 0; }

    std::int32_t CN = 0;
    OneBased<std::int32_t, 20> TBRR_;
    OneBased<std::int32_t, 20> TBNN_;
    // The histories, each written at slot CN: the letters of each pair,
    // then the dozens and the columns.
    PerPair<DIVERS> letters_;
    DIVERS DOZZ, COL;
    DIVERS& RN() { return letters_[kBlackRed]; }
    DIVERS& PM() { return letters_[kHighLow]; }
    DIVERS& OE() { return letters_[kEvenOdd]; }
    const DIVERS& RN() const { return letters_[kBlackRed]; }
    const DIVERS& PM() const { return letters_[kHighLow]; }
    const DIVERS& OE() const { return letters_[kEvenOdd]; }
};

// Recording a spin runs for every entry: inline, so that the letters
// written are known words at compile time.

inline void Rout::SETALL(std::int32_t NUM)
{
    if (NUM == 0)
        return;
    SETCN();
    SETRNX(NUM);
    SETPMX(NUM);
    SETOEX(NUM);
    SETDOZZINE(NUM);
    SETCOONNE(NUM);
}

// A number without chances (off the wheel) leaves each slot as it was,
// empty; so does SETALL's zero, which it does not record.

inline void Rout::SETRNX(std::int32_t NUM)
{
    if (isBlack(NUM))
        RN().setTextWord(letterWord(kBlackRed, 0), CN); // N
    else if (isRed(NUM))
        RN().setTextWord(letterWord(kBlackRed, 1), CN); // R
}

inline void Rout::SETPMX(std::int32_t NUM)
{
    if (isHigh(NUM))
        PM().setTextWord(letterWord(kHighLow, 0), CN); // P
    else if (isLow(NUM))
        PM().setTextWord(letterWord(kHighLow, 1), CN); // M
}

inline void Rout::SETOEX(std::int32_t NUM)
{
    if (isEven(NUM))
        OE().setTextWord(letterWord(kEvenOdd, 0), CN); // E
    else if (isOdd(NUM))
        OE().setTextWord(letterWord(kEvenOdd, 1), CN); // O
}

inline void Rout::SETDOZZINE(std::int32_t NUM)
{
    if (const int d = dozenOf(NUM); d != 0)
        DOZZ.setTextWord(kDozenWords[static_cast<std::size_t>(d - 1)], CN);
}

inline void Rout::SETCOONNE(std::int32_t NUM)
{
    if (const int c = columnOf(NUM); c != 0)
        COL.setTextWord(kColumnWords[static_cast<std::size_t>(c - 1)], CN);
}

} // namespace quendrilo
