#pragma once

#include "store/onebased.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quendrilo {

// Code numbers of the six even chances; they pick the table field on
// which a bet is shown.
inline constexpr std::int32_t XR = 7;  // red
inline constexpr std::int32_t XN = 8;  // black
inline constexpr std::int32_t XO = 9;  // odd
inline constexpr std::int32_t XE = 10; // even
inline constexpr std::int32_t XM = 11; // low, 1 to 18
inline constexpr std::int32_t XP = 12; // high, 19 to 36

// Classification of the spins and their letter histories. A zero is not
// recorded: index i of every history is the i-th non-zero spin of the run.
class Rout {
public:
    // Every history holds as many spins as a run can ever reach.
    static constexpr std::int32_t CAPACITY = 9999;

    Rout();

    void SETALL(std::int32_t NUM);

    void SETRNX(std::int32_t NUM);
    void SETPMX(std::int32_t NUM);
    void SETOEX(std::int32_t NUM);
    void SETDOZZINE(std::int32_t NUM);
    void SETCOONNE(std::int32_t NUM);
    void SETDOZZ(const std::string& VL);
    void SETCOL(const std::string& VL);

    const std::string& GETRNX(std::int32_t IX) const { return read(RN, IX); }
    const std::string& GETPMX(std::int32_t IX) const { return read(PM, IX); }
    const std::string& GETOEX(std::int32_t IX) const { return read(OE, IX); }
    const std::string& GETDOZZ(std::int32_t IX) const { return read(DOZZ, IX); }
    const std::string& GETCOL(std::int32_t IX) const { return read(COL, IX); }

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
    using History = std::vector<std::string>; // slot i at [i - 1]

    static const std::string& read(const History& h, std::int32_t IX);
    void write(History& h, const std::string& VL);

    std::int32_t CN = 0;
    OneBased<std::int32_t, 20> TBRR_;
    OneBased<std::int32_t, 20> TBNN_;
    History RN, PM, OE, DOZZ, COL;
};

} // namespace quendrilo
