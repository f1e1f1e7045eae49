#pragma once

#include "intake/pairs.h"
#include "store/divobj.h"
#include "store/onebased.h"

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

    std::string GETRNX(std::int32_t IX) const { return RN.GETVLASTR(IX); }
    std::string GETPMX(std::int32_t IX) const { return PM.GETVLASTR(IX); }
    std::string GETOEX(std::int32_t IX) const { return OE.GETVLASTR(IX); }
    std::string GETDOZZ(std::int32_t IX) const { return DOZZ.GETVLASTR(IX); }
    std::string GETCOL(std::int32_t IX) const { return COL.GETVLASTR(IX); }

    // The letters of slot IX without a copy, for the engine's comparisons.
    std::string_view viewRNX(std::int32_t IX) const { return RN.viewVLASTR(IX); }
    std::string_view viewPMX(std::int32_t IX) const { return PM.viewVLASTR(IX); }
    std::string_view viewOEX(std::int32_t IX) const { return OE.viewVLASTR(IX); }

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
    std::int32_t CN = 0;
    OneBased<std::int32_t, 20> TBRR_;
    OneBased<std::int32_t, 20> TBNN_;
    // The histories, each written at slot CN.
    DIVERS RN, PM, OE, DOZZ, COL;
};

} // namespace quendrilo
