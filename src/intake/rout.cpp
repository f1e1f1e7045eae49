/*
 * Fills TBRR and TBNN slots 1 to 18 from the wheel's lists, CN raised before each write, then
 * cleared.
 */
#include "intake/rout.h"

namespace quendrilo {

void Rout::SETTBRR()
{
    clearCount();
    for (std::int32_t n : kRedNumbers) {
        SETCN();
        TBRR_[CN] = n;
    }
    clearCount();
}

void Rout::SETTBNN()
{
    clearCount();
    for (std::int32_t n : kBlackNumbers) {
        SETCN();
        TBNN_[CN] = n;
    }
    clearCount();
}

} // namespace quendrilo
