#include "run/run.h"

namespace quendrilo {

namespace {

// The memo line of pair p for history slot i: the pair's first letter
// flush left, the second indented.
std::string_view memoLine(const Rout& rout, std::int32_t p, std::int32_t i)
{
    // The histories hold the pair's letters only: their words stand for them.
    const PairFacts& pair = pairFacts(p);
    const TextWord letter = rout.letters(p).wordVLASTR(i);
    if (letter == Engine::pairWord(p, 0))
        return pair.first;
    if (letter == Engine::pairWord(p, 1))
        return pair.memoSecond;
    return {};
}

} // namespace

Run::Run()
{
    rout_.SETTBNN();
    rout_.SETTBRR();
    carnet_.HEADST();
    XTLIM_.SETVLINT(LIMIT);
}

void Run::SETTEXT(std::int32_t NUM, Front& front)
{
    if (closeRequested_)
        return;

    GETEND(front);
    STOPLO(front);
    front.appendSpin(NUM);
    rout_.SETALL(NUM);
    // A zero has no letters of its own: the memos get nothing for it.
    if (NUM != 0)
        SETMEMOS(front);

    if (NUM >= 1) {
        if (rout_.GETCN() > 1) {
            engine_.SETSYS(NUM);
            carnet_.SETABEL(engine_);
            front.rowWritten(carnet_.YT().GETCN());
            front.CLTEXTSE();
            SEMISS(front);
        }
    } else if (rout_.GETCN() > 1) {
        front.CLTEXTSE();
        engine_.ZEROSYS();
        carnet_.SETABEL(engine_);
        front.rowWritten(carnet_.YT().GETCN());
    }
}

void Run::GETEND(Front& front)
{
    if (carnet_.YT().GETCN() >= XTLIM_.GETVLINT()) {
        front.message(LIMIT_MESSAGE);
        carnet_.jumpRowCounter(ROW_AFTER_LIMIT);
        closeRequested_ = true;
        front.closeWindow();
    }
}

void Run::STOPLO(Front& front)
{
    if (engine_.spinIndex() < 1)
        return; // no pair has a balance yet
    for (std::int32_t p = 1; p <= kPairCount; ++p) {
        const std::int32_t L = front.stopLossLimit(p);
        if (L > 0 && engine_.recordedBalance(p) <= -L)
            front.message(std::string(pairFacts(p).alarm));
    }
}

void Run::SETMEMOS(Front& front)
{
    const std::int32_t i = rout_.GETCN();
    front.appendLetters(memoLine(rout_, 1, i), memoLine(rout_, 2, i), memoLine(rout_, 3, i));
}

void Run::SEMISS(Front& front)
{
    for (std::int32_t p = 1; p <= kPairCount; ++p) {
        if (!front.follows(p))
            continue;
        SETPUNTA(engine_.netStake(p));
        const PairFacts& f = pairFacts(p);
        if (engine_.netLetterIs(p, 0))
            front.MISECHS(f.firstCode, PUNTA);
        if (engine_.netLetterIs(p, 1))
            front.MISECHS(f.secondCode, PUNTA);
    }
}

std::string Run::GETSPUNTA() const
{
    return std::to_string(PUNTA);
}

} // namespace quendrilo
