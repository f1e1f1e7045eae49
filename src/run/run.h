#pragma once

#include "engine/srrt2.h"
#include "intake/rout.h"
#include "run/carnet.h"
#include "store/divobj.h"

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quendrilo {

// What the spin pipeline needs from what surrounds it: the window, or a
// headless command. Stop-loss limits and follow flags are read when a spin
// is taken; everything else is a report of what the pipeline did.
class Front {
public:
    virtual ~Front() = default;

    // A modal message; the pipeline goes on once it returns.
    virtual void message(const std::string& text) = 0;
    // The stop-loss alarms due at an entry, before it is recorded: `due`
    // holds each pair's (none before the engine has balances). By default
    // each due alarm is its message, in the pairs' order, as designed.
    virtual void stopLossAlarms(const PerPair<bool>& due)
    {
        for (std::int32_t p = 1; p <= kPairCount; ++p) {
            if (due[p])
                message(std::string(pairFacts(p).alarm));
        }
    }
    // Whether a batch of entries goes on after the entry just taken; a
    // front that answers false ends the batch there.
    virtual bool batchGoesOn() const { return true; }
    // The spin list: one line per entry, zeros included.
    virtual void appendSpin(std::int32_t /*number*/) {}
    // The three letter memos: one line each, per non-zero spin, pair by pair.
    virtual void appendLetters(std::string_view /*blackRed*/, std::string_view /*highLow*/,
                               std::string_view /*evenOdd*/)
    {
    }
    // No bet shows on any of the six even chances.
    virtual void clearBets() {}
    // Pair p's bet on its first (which 0) or second (which 1) letter, with
    // `stake`, shows on that chance. The front puts it where the player
    // reads it; the window on the chance's field, the stake in decimal.
    virtual void showStake(std::int32_t /*p*/, int /*which*/, std::int32_t /*stake*/) {}
    // A notebook row was written.
    virtual void rowWritten(std::int32_t /*row*/) {}

    // Pair p: 1 black/red, 2 high/low, 3 even/odd.
    virtual std::int32_t stopLossLimit(std::int32_t p) const = 0;
    virtual bool follows(std::int32_t p) const = 0;
};

// The player's choices a headless command fixes for a whole run: the pairs
// followed (at start only black/red) and the stop-loss limits (0: none).
struct Settings {
    PerPair<bool> follow{true, false, false};
    PerPair<std::int32_t> stopLoss{0, 0, 0};
};

// A front whose follow flags and limits are fixed Settings.
class SettingsFront : public Front {
public:
    explicit SettingsFront(const Settings& settings) : settings_(settings) {}

    std::int32_t stopLossLimit(std::int32_t p) const override { return settings_.stopLoss[p]; }
    bool follows(std::int32_t p) const override { return settings_.follow[p]; }

private:
    const Settings& settings_;
};

// One run: the classification, the engine and the notebook, and the
// per-spin pipeline that drives them. A fresh Run is a fresh start; a run
// is rebuilt by feeding its entries again. Its parts are read through
// const access; only SETTEXT moves them.
class Run {
public:
    // The capacity: the notebook rows a run holds, and what the player is
    // told at it (the number in the message is the capacity's).
    static constexpr std::int32_t LIMIT = 9990;
    static constexpr const char* LIMIT_MESSAGE = "limit of  progam is 9990 spin ";
    // Where the capacity stop puts the notebook's row counter.
    static constexpr std::int32_t ROW_AFTER_LIMIT = LIMIT + 1;

    // What the run's notebook keeps: every row (the window's, the replay's),
    // or only their count (a backtest's session, which reads nothing else
    // of it; the engine and everything else go as they do with rows).
    enum class Notebook : std::uint8_t { Rows, Count };

    explicit Run(Notebook notebook = Notebook::Rows);
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // The pipeline for one entered spin, 0 to 36. Once the capacity stop
    // has asked the window to close, further entries are ignored. F is the
    // front: Front itself, or a final class derived from it, whose reports
    // are then plain calls, and none at all for those it leaves alone.
    template <std::derived_from<Front> F> void SETTEXT(std::int32_t NUM, F& front);

    bool closeRequested() const { return closeRequested_; }

    // The stop-loss condition: a pair's alarm is due at an entry when the
    // engine has recorded balances (`spinIndex` at least 1) and the pair's
    // recorded balance is at or below minus its limit `L`, a limit of 0
    // being none.
    static constexpr bool alarmDue(std::int32_t spinIndex, std::int32_t recordedBalance,
                                   std::int32_t L)
    {
        return L > 0 && spinIndex >= 1 && recordedBalance <= -std::int64_t{L};
    }
    // Whether pair p's alarm is due at the next entry, for the limit L.
    bool alarmDue(std::int32_t p, std::int32_t L) const
    {
        return alarmDue(engine_.spinIndex(), engine_.recordedBalance(p), L);
    }

    // The bet fields as a non-zero entry leaves them, for the pairs the
    // front follows when this is called: cleared, then each followed
    // pair's open net bet.
    template <std::derived_from<Front> F> void showBets(F& front)
    {
        front.clearBets();
        SEMISS(front);
    }

    // How many of `entries` a fresh run takes before the capacity stop,
    // i.e. the longest list of them that leaves it open: the entries up to
    // its second non-zero one, then one per notebook row.
    static std::size_t capacity(std::span<const std::int32_t> entries);
    // What is said, wherever it is said (the replay, the window's files),
    // of `entries` entries that meet the capacity stop at entry `stop`
    // (1-based, capacity() + 1): "at entry 9992 of 10100, the run holds its
    // 9990 notebook rows and meets the capacity stop; the 108 entries after
    // it are not played".
    static std::string capacityStopText(std::size_t stop, std::size_t entries);

    const Rout& rout() const { return rout_; }
    const Engine& engine() const { return engine_; }
    const Carnet& carnet() const { return carnet_; }
    const DIVERS& XTLIM() const { return XTLIM_; }

    // The stake last handed to a bet field.
    std::int32_t GETPUNTA() const { return PUNTA; }
    std::string GETSPUNTA() const;

private:
    friend struct RunTestAccess; // tests put the run in contrived states

    template <std::derived_from<Front> F> void GETEND(F& front); // the capacity check
    template <std::derived_from<Front> F> void STOPLO(F& front); // the stop-loss alarms
    template <std::derived_from<Front> F> void SETMEMOS(F& front);
    template <std::derived_from<Front> F> void SEMISS(F& front); // the followed pairs' net bets

    // The memo line of pair p for history slot i: the pair's first letter
    // flush left, the second indented.
    std::string_view memoLine(std::int32_t p, std::int32_t i) const
    {
        // The histories hold the pair's letters only: their words stand for them.
        const TextWord letter = rout_.letters(p).wordVLASTR(i);
        if (letter == Rout::letterWord(p, 0))
            return pairFacts(p).first;
        if (letter == Rout::letterWord(p, 1))
            return pairFacts(p).memoSecond;
        return {};
    }
    void SETPUNTA(std::int32_t VL) { PUNTA = VL; }
    void writeRow()
    {
        if (notebook_ == Notebook::Rows)
            carnet_.SETABEL(engine_);
        else
            carnet_.countRow();
    }

    Rout rout_;
    Engine engine_{rout_};
    Carnet carnet_;
    DIVERS XTLIM_;
    std::int32_t PUNTA = 0;
    bool closeRequested_ = false;
    Notebook notebook_;
};

static_assert(
    [] {
        std::int32_t said = 0;
        for (const char c : std::string_view(Run::LIMIT_MESSAGE))
            if (c >= '0' && c <= '9')
                said = said * 10 + (c - '0');
        return said == Run::LIMIT;
    }(),
    "the capacity message says the capacity");

// The pipeline, for each kind of front.

template <std::derived_from<Front> F> inline void Run::SETTEXT(std::int32_t NUM, F& front)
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
            writeRow();
            front.rowWritten(carnet_.YT().GETCN());
            front.clearBets();
            SEMISS(front);
        }
    } else if (rout_.GETCN() > 1) {
        front.clearBets();
        engine_.ZEROSYS();
        writeRow();
        front.rowWritten(carnet_.YT().GETCN());
    }
}

template <std::derived_from<Front> F> inline void Run::GETEND(F& front)
{
    if (carnet_.YT().GETCN() >= XTLIM_.GETVLINT()) {
        front.message(LIMIT_MESSAGE);
        carnet_.jumpRowCounter(ROW_AFTER_LIMIT);
        closeRequested_ = true;
    }
}

template <std::derived_from<Front> F> inline void Run::STOPLO(F& front)
{
    PerPair<bool> due{false, false, false};
    if (engine_.spinIndex() >= 1) { // else no pair has a balance yet
        for (std::int32_t p = 1; p <= kPairCount; ++p)
            due[p] = alarmDue(p, front.stopLossLimit(p));
    }
    front.stopLossAlarms(due);
}

template <std::derived_from<Front> F> inline void Run::SETMEMOS(F& front)
{
    const std::int32_t i = rout_.GETCN();
    front.appendLetters(memoLine(1, i), memoLine(2, i), memoLine(3, i));
}

template <std::derived_from<Front> F> inline void Run::SEMISS(F& front)
{
    for (std::int32_t p = 1; p <= kPairCount; ++p) {
        if (!front.follows(p))
            continue;
        SETPUNTA(engine_.netStake(p));
        if (engine_.netLetterIs(p, 0))
            front.showStake(p, 0, PUNTA);
        if (engine_.netLetterIs(p, 1))
            front.showStake(p, 1, PUNTA);
    }
}

} // namespace quendrilo
