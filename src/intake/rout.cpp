#include "intake/rout.h"

namespace quendrilo {

void Rout::scanColours()
{
    // The 18 slots of both tables, black then red, read once for every
    // number whenever a table is filled.
    colour_.fill({});
    auto mark = [this](const OneBased<std::int32_t, 20>& table, TextWord letter) {
        for (int I = 1; I <= 18; ++I)
            if (table[I] >= 0 && table[I] < static_cast<std::int32_t>(colour_.size()))
                colour_[static_cast<std::size_t>(table[I])] = letter;
    };
    mark(TBNN_, letterWord(kBlackRed, 0)); // N
    mark(TBRR_, letterWord(kBlackRed, 1)); // R
}

void Rout::SETTBRR()
{
    GETCNCL();
    for (std::int32_t n : kRedNumbers) {
        SETCN();
        TBRR_[CN] = n;
    }
    GETCNCL();
    scanColours();
}

void Rout::SETTBNN()
{
    GETCNCL();
    for (std::int32_t n : kBlackNumbers) {
        SETCN();
        TBNN_[CN] = n;
    }
    GETCNCL();
    scanColours();
}

} // namespace quendrilo
