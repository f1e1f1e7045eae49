#pragma once

#include "intake/pairs.h"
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
    void SETDOZZ(std::string_view VL);
    void SETCOL(std::string_view VL);

    std::string GETRNX(std::int32_t IX) const { return RN().GETVLASTR(IX); }
    std::string GETPMX(std::int32_t IX) const { return PM().GETVLASTR(IX); }
    std::string GETOEX(std::int32_t IX) const { return OE().GETVLASTR(IX); }
    std::string GETDOZZ(std::int32_t IX) const { return DOZZ.GETVLASTR(IX); }
    std::string GETCOL(std::int32_t IX) const { return COL.GETVLASTR(IX); }

    // The letter history of pair p (1 black/red, 2 high/low, 3 even/odd),
    // and its letter at slot IX.
    const DIVERS& letters(std::int32_t p) const
    {
        return letters_[static_cast<std::size_t>(p - 1)];
    }
    std::string_view viewLetter(std::int32_t p, std::int32_t IX) const
    {
        return letters(p).viewVLASTR(IX);
    }

    void SETCN() { ++CN; }
    std::int32_t GETCN() const { return CN; }
    std::int32_t GETCNCL()
    {
        CN = 0;
        return CN;
    }

    void SETTBRR();
    void SETTBNN();

    const OneBased<std::int32_t, 20>& TBRR() const { return TBRR_; }
    const OneBased<std::int32_t, 20>& TBNN() const { return TBNN_; }

private:
    static constexpr std::string_view XXN_ = pairFacts(1).first;
    static constexpr std::string_view XXR_ = pairFacts(1).second;

    // The colour letter of each number 0 to 36 as the tables give it.
    void scanColours();

    std::int32_t CN = 0;
    std::array<TextWord, 37> colour_{}; // 0: in neither table
    OneBased<std::int32_t, 20> TBRR_;
    OneBased<std::int32_t, 20> TBNN_;
    // The histories, each written at slot CN.
    // The letter histories, one per pair in pair order, then the dozens and
    // the columns.
    std::array<DIVERS, kPairCount> letters_;
    DIVERS DOZZ, COL;
    DIVERS& RN() { return letters_[0]; }
    DIVERS& PM() { return letters_[1]; }
    DIVERS& OE() { return letters_[2]; }
    const DIVERS& RN() const { return letters_[0]; }
    const DIVERS& PM() const { return letters_[1]; }
    const DIVERS& OE() const { return letters_[2]; }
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

inline void Rout::SETRNX(std::int32_t NUM)
{
    if (NUM < 0 || NUM >= static_cast<std::int32_t>(colour_.size()))
        return; // in neither table
    if (const TextWord letter = colour_[static_cast<std::size_t>(NUM)]; letter != 0)
        RN().setTextWord(letter, CN);
}

inline void Rout::SETPMX(std::int32_t NUM)
{
    if (NUM >= 1 && NUM <= 18)
        PM().SETVLASTR("M", CN);
    else if (NUM > 18)
        PM().SETVLASTR("P", CN);
}

inline void Rout::SETOEX(std::int32_t NUM)
{
    OE().SETVLASTR(NUM % 2 > 0 ? "O" : "E", CN);
}

inline void Rout::SETDOZZINE(std::int32_t NUM)
{
    if (NUM >= 1 && NUM <= 12)
        SETDOZZ("D1");
    else if (NUM >= 13 && NUM <= 24)
        SETDOZZ("D2");
    else if (NUM >= 25 && NUM <= 36)
        SETDOZZ("D3");
}

inline void Rout::SETCOONNE(std::int32_t NUM)
{
    switch (NUM % 3) {
    case 1: SETCOL("C1"); break;
    case 2: SETCOL("C2"); break;
    case 0: SETCOL("C3"); break;
    default: break; // a negative number has no column
    }
}

inline void Rout::SETDOZZ(std::string_view VL)
{
    DOZZ.SETVLASTR(VL, CN);
}

inline void Rout::SETCOL(std::string_view VL)
{
    COL.SETVLASTR(VL, CN);
}

} // namespace quendrilo
