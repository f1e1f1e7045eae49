#pragma once

#include "engine/srrt2.h"
#include "intake/rout.h"
#include "run/carnet.h"
#include "store/divobj.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quendrilo {

// What the spin pipeline needs from what surrounds it: the window, or the
// headless replay. Stop-loss limits and follow flags are read when a spin
// is taken; everything else is a report of what the pipeline did.
class Front {
public:
    virtual ~Front() = default;

    // A modal message; the pipeline goes on once it returns.
    virtual void message(const std::string& text) = 0;
    // The capacity stop: the window is to close.
    virtual void closeWindow() {}
    // The spin list: one line per entry, zeros included.
    virtual void appendSpin(std::int32_t /*NUM*/) {}
    // The three letter memos: one line each, per non-zero spin.
    virtual void appendLetters(std::string_view /*rn*/, std::string_view /*pm*/,
                               std::string_view /*oe*/)
    {
    }
    // The six even-chance fields back to "0" on green.
    virtual void CLTEXTSE() {}
    // Field N (a code XR..XP) shows the stake `text` on yellow.
    virtual void MISECHS(std::int32_t /*N*/, const std::string& /*text*/) {}
    // A notebook row was written.
    virtual void rowWritten(std::int32_t /*row*/) {}

    // Pair p: 1 black/red, 2 high/low, 3 even/odd.
    virtual std::int32_t stopLossLimit(std::int32_t p) const = 0;
    virtual bool follows(std::int32_t p) const = 0;
};

// One run: the classification, the engine and the notebook, and the
// per-spin pipeline that drives them. A fresh Run is a fresh start; a run
// is rebuilt by feeding its entries again.
class Run {
public:
    static constexpr std::int32_t LIMIT = 9990;
    static constexpr const char* LIMIT_MESSAGE = "limit of  progam is 9990 spin ";

    Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // The pipeline for one entered spin, 0 to 36. Once the capacity stop
    // has asked the window to close, further entries are ignored.
    void SETTEXT(std::int32_t NUM, Front& front);

    void GETEND(Front& front);
    void STOPLO(Front& front);
    void SETMEMOS(Front& front);
    void SEMISS(Front& front);

    void SETPUNTA(std::int32_t VL) { PUNTA = VL; }
    std::int32_t GETPUNTA() const { return PUNTA; }
    std::string GETSPUNTA() const;

    bool closeRequested() const { return closeRequested_; }

    static const char* alarmText(std::int32_t p);

    Rout rout;
    Engine engine{rout};
    Carnet carnet;
    DIVERS XTLIM;

private:
    std::int32_t PUNTA = 0;
    bool closeRequested_ = false;
};

} // namespace quendrilo
