#include "intake/rout.h"

#include "intake/wheel.h"

namespace quendrilo {

void Rout::SETALL(std::int32_t NUM)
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

void Rout::SETRNX(std::int32_t NUM)
{
    if (NUM < 0 || NUM >= static_cast<std::int32_t>(colour_.size()))
        return; // in neither table
    if (const std::string_view letter = colour_[static_cast<std::size_t>(NUM)]; !letter.empty())
        RN().SETVLASTR(letter, CN);
}

void Rout::scanColours()
{
    // The 18 slots of both tables, black then red, read once for every
    // number whenever a table is filled.
    colour_.fill({});
    auto mark = [this](const OneBased<std::int32_t, 20>& table, std::string_view letter) {
        for (int I = 1; I <= 18; ++I)
            if (table[I] >= 0 && table[I] < static_cast<std::int32_t>(colour_.size()))
                colour_[static_cast<std::size_t>(table[I])] = letter;
    };
    mark(TBNN_, XXN_);
    mark(TBRR_, XXR_);
}

void Rout::SETPMX(std::int32_t NUM)
{
    if (NUM >= 1 && NUM <= 18)
        PM().SETVLASTR("M", CN);
    else if (NUM > 18)
        PM().SETVLASTR("P", CN);
}

void Rout::SETOEX(std::int32_t NUM)
{
    OE().SETVLASTR(NUM % 2 > 0 ? "O" : "E", CN);
}

void Rout::SETDOZZINE(std::int32_t NUM)
{
    if (NUM >= 1 && NUM <= 12)
        SETDOZZ("D1");
    else if (NUM >= 13 && NUM <= 24)
        SETDOZZ("D2");
    else if (NUM >= 25 && NUM <= 36)
        SETDOZZ("D3");
}

void Rout::SETCOONNE(std::int32_t NUM)
{
    switch (NUM % 3) {
    case 1: SETCOL("C1"); break;
    case 2: SETCOL("C2"); break;
    case 0: SETCOL("C3"); break;
    default: break; // a negative number has no column
    }
}

void Rout::SETDOZZ(std::string_view VL)
{
    DOZZ.SETVLASTR(VL, CN);
}

void Rout::SETCOL(std::string_view VL)
{
    COL.SETVLASTR(VL, CN);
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
