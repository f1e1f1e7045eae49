#include "run/run.h"

namespace quendrilo {

namespace {

struct PairFields {
    const std::string& first;
    std::int32_t firstCode;
    const std::string& second;
    std::int32_t secondCode;
};

PairFields pairFields(std::int32_t p)
{
    switch (p) {
    case 1: return {XXN, XN, XXR, XR};
    case 2: return {XXP, XP, XXM, XM};
    default: return {XXE, XE, XXO, XO};
    }
}

// A memo line: the pair's first letter flush left, the second indented.
std::string memoLine(std::string_view letter, const std::string& first, const std::string& second)
{
    if (sameText(letter, first))
        return first;
    if (sameText(letter, second))
        return "    " + second;
    return {};
}

} // namespace

Run::Run()
{
    rout.SETTBNN();
    rout.SETTBRR();
    carnet.HEADST();
    XTLIM.SETVLINT(LIMIT);
}

const char* Run::alarmText(std::int32_t p)
{
    switch (p) {
    case 1: return "STOP LOSE ROUGE/NOIR !!!!!";
    case 2: return "STOP LOSE PASSE/MANQUE !!!!!";
    default: return "STOP LOSE EVEN/ODD !!!!!";
    }
}

void Run::SETTEXT(std::int32_t NUM, Front& front)
{
    if (closeRequested_)
        return;

    GETEND(front);
    STOPLO(front);
    front.appendSpin(NUM);
    rout.SETALL(NUM);
    // A zero has no letters of its own: the memos get nothing for it.
    if (NUM != 0)
        SETMEMOS(front);

    if (NUM >= 1) {
        if (rout.GETCN() > 1) {
            engine.SETSYS(NUM);
            carnet.SETABEL(engine);
            front.rowWritten(carnet.YT.GETCN());
            front.CLTEXTSE();
            SEMISS(front);
        }
    } else if (rout.GETCN() > 1) {
        front.CLTEXTSE();
        engine.ZEROSYS();
        carnet.SETABEL(engine);
        front.rowWritten(carnet.YT.GETCN());
    }
}

void Run::GETEND(Front& front)
{
    if (carnet.YT.GETCN() >= XTLIM.GETVLINT()) {
        front.message(LIMIT_MESSAGE);
        carnet.YT.CN = 9991;
        closeRequested_ = true;
        front.closeWindow();
    }
}

void Run::STOPLO(Front& front)
{
    const std::int32_t k = engine.MCN.GETCN();
    if (k < 1)
        return; // no pair has a balance yet
    for (std::int32_t p = 1; p <= 3; ++p) {
        const std::int32_t L = front.stopLossLimit(p);
        if (L > 0 && engine.TBMM[p].MS.GETVLAINT(k) <= -L)
            front.message(alarmText(p));
    }
}

void Run::SETMEMOS(Front& front)
{
    const std::int32_t i = rout.GETCN();
    front.appendLetters(memoLine(rout.viewRNX(i), XXN, XXR), memoLine(rout.viewPMX(i), XXP, XXM),
                        memoLine(rout.viewOEX(i), XXE, XXO));
}

void Run::SEMISS(Front& front)
{
    const std::int32_t k = engine.MCN.GETCN();
    for (std::int32_t p = 1; p <= 3; ++p) {
        if (!front.follows(p))
            continue;
        const SRRIT& P = engine.TBMM[p];
        SETPUNTA(P.MT.GETVLAINT(k));
        const PairFields f = pairFields(p);
        const std::string_view letter = P.MP.viewVLASTR(k);
        if (sameText(letter, f.first))
            front.MISECHS(f.firstCode, GETSPUNTA());
        if (sameText(letter, f.second))
            front.MISECHS(f.secondCode, GETSPUNTA());
    }
}

std::string Run::GETSPUNTA() const
{
    return std::to_string(PUNTA);
}

} // namespace quendrilo
