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

    // The letters of slot IX without a copy, for the engine's comparisons.
    std::string_view viewRNX(std::int32_t IX) const { return RN().viewVLASTR(IX); }
    std::string_view viewPMX(std::int32_t IX) const { return PM().viewVLASTR(IX); }
    std::string_view viewOEX(std::int32_t IX) const { return OE().viewVLASTR(IX); }
    // The letter of pair p (1 black/red, 2 high/low, 3 even/odd) at slot IX.
    std::string_view viewLetter(std::int32_t p, std::int32_t IX) const
    {
        return letters_[static_cast<std::size_t>(p - 1)].viewVLASTR(IX);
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
    std::array<std::string_view, 37> colour_{};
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

} // namespace quendrilo
