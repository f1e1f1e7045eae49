#pragma once

#include "engine/tbsrrit.h"
#include "intake/rout.h"
#include "store/onebased.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quendrilo {

// The engine's letters; they equal the ones the classification stores.
inline const std::string XXN = "N";
inline const std::string XXR = "R";
inline const std::string XXP = "P";
inline const std::string XXM = "M";
inline const std::string XXE = "E";
inline const std::string XXO = "O";

// Amounts are 32-bit. Sums are taken in 64 bits and kept at the 32-bit
// bounds, so a run that drives a balance past them stops there instead
// of wrapping round.
std::int32_t saturate32(std::int64_t v);

// The betting engine of one run: six single-side sub-systems, two per
// even-chance pair, and one net bet per pair.
//
// Sub-systems (TBCHSRT): 1 S-NR, 2 A-NR, 3 S-PM, 4 A-PM, 5 S-EO, 6 A-EO.
// S bets the chance that has just come, A the chance of the non-zero spin
// before it. Net bets (TBMM): 1 black/red, 2 high/low, 3 even/odd.
// MCN counts the engine spins (k); PERM[k] is the number of spin k.
class Engine {
public:
    explicit Engine(const Rout& rout) : rout_(rout) {}
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // One non-zero spin, already recorded by the classification.
    void SETSYS(std::int32_t VL);
    // A zero: every open net bet is booked as lost.
    void ZEROSYS();

    void SET01(); // first engine spin: every sub-system starts, no net bet
    void SET02(); // settle the open net bets against the spin just come
    void SET03(); // one step of each sub-system
    void SET04(); // combine each pair's two bets into its net bet

    void SETPIU(std::int32_t A);  // sub-system A won its bet
    void SETMENO(std::int32_t A); // sub-system A lost its bet
    static std::int32_t GETPN(std::int32_t VL);

    void SET001UGUALI(std::int32_t V1, std::int32_t V2, std::string_view V3, std::int32_t V4);
    void SET001(std::int32_t V1, std::int32_t V2, std::string_view V3, std::string_view V4,
                std::int32_t V5);

    OneBased<SRRIT, 7> TBCHSRT;
    OneBased<SRRIT, 4> TBMM;
    DIVERS MCN;
    DIVERS PERM;

private:
    // The pair's letter of history slot IX: 1 black/red, 2 high/low, 3 even/odd.
    std::string_view pairLetter(std::int32_t p, std::int32_t IX) const;
    // The bet a sub-system records at the current spin.
    std::string_view betLetter(std::int32_t i) const;
    static const std::string& firstLetter(std::int32_t p);
    static const std::string& secondLetter(std::int32_t p);

    const Rout& rout_;
};

} // namespace quendrilo
