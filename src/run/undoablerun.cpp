#include "run/undoablerun.h"

#include "intake/pairs.h"

#include <algorithm>

namespace quendrilo {

namespace {

// The settings a replay reads, taken once: they cannot change while it runs.
PerPair<bool> followed(const Front& front)
{
    PerPair<bool> f;
    for (int p = 1; p <= kPairCount; ++p)
        f[p] = front.follows(p);
    return f;
}

// Replays entries with no message box: no alarm is raised during a
// replay, so no limit is read. The bets' reports go through.
class Replaying : public Front {
public:
    explicit Replaying(Front& to) : to_(to), follows_(followed(to)) {}

    void message(const std::string&) override {}
    void clearBets() override { to_.clearBets(); }
    void showStake(std::int32_t p, int which, std::int32_t stake) override
    {
        to_.showStake(p, which, stake);
    }
    std::int32_t stopLossLimit(std::int32_t) const override { return 0; }
    bool follows(std::int32_t p) const override { return follows_[p]; }

protected:
    Front& to_;

private:
    PerPair<bool> follows_;
};

// Replays entries whose lines are on screen already: only the bets'
// reports go through.
class FieldsOnly final : public Replaying {
public:
    using Replaying::Replaying;
};

// Replays entries to be shown: every report goes through.
class Quiet final : public Replaying {
public:
    using Replaying::Replaying;

    void appendSpin(std::int32_t number) override { to_.appendSpin(number); }
    void appendLetters(std::string_view blackRed, std::string_view highLow,
                       std::string_view evenOdd) override
    {
        to_.appendLetters(blackRed, highLow, evenOdd);
    }
    void rowWritten(std::int32_t row) override { to_.rowWritten(row); }
};

} // namespace

UndoableRun::UndoableRun() : run_(std::make_unique<Run>()) {}

UndoableRun::~UndoableRun() = default;

RunChange UndoableRun::enter(std::span<const std::int32_t> numbers, Front& front)
{
    const std::size_t before = entries_.size();
    for (std::int32_t n : numbers) {
        if (run_->closeRequested())
            break;
        run_->SETTEXT(n, front);
        entries_.push_back(n);
        if (!front.batchGoesOn())
            break;
    }
    if (entries_.size() != before)
        redo_.clear();
    return {ChangeCause::Entry, before, before, entries_.size(), false};
}

std::optional<RunChange> UndoableRun::undo(RebuildFront& front)
{
    if (entries_.empty())
        return std::nullopt;
    const std::size_t before = entries_.size();
    redo_.push_back(entries_.back());
    entries_.pop_back();
    rebuild(entries_.size(), front);
    return RunChange{ChangeCause::Undo, entries_.size(), before, entries_.size(), true};
}

std::optional<RunChange> UndoableRun::redo(RebuildFront& front)
{
    if (redo_.empty() || run_->closeRequested())
        return std::nullopt;
    // The run as it stands goes on with the entry: what a run fed the whole
    // list would hold, since a run's state depends on its entries alone.
    const std::size_t before = entries_.size();
    Quiet quiet(front);
    run_->SETTEXT(redo_.back(), quiet);
    entries_.push_back(redo_.back());
    redo_.pop_back();
    return RunChange{ChangeCause::Redo, before, before, entries_.size(), false};
}

PerPair<bool> UndoableRun::alarmsDueAtLastEntry(const Front& front) const
{
    PerPair<bool> due{false, false, false};
    if (entries_.empty())
        return due;
    // Before the last entry the engine stood one spin back, unless that
    // entry was a zero, which records no balance, or the first non-zero
    // spin, before which it had none.
    const Engine& engine = run_->engine();
    const std::int32_t k =
        entries_.back() == 0 ? engine.spinIndex() : std::max(engine.spinIndex() - 1, 0);
    for (int p = 1; p <= kPairCount; ++p)
        due[p] = Run::alarmDue(k, engine.TBMM()[p].MS.GETVLAINT(k), front.stopLossLimit(p));
    return due;
}

void UndoableRun::showBets(Front& front)
{
    if (entries_.empty() || entries_.back() == 0)
        front.clearBets();
    else
        run_->showBets(front);
}

RunChange UndoableRun::load(std::vector<std::int32_t> entries, RebuildFront& front)
{
    const std::size_t before = entries_.size();
    entries_ = std::move(entries);
    redo_.clear();
    rebuild(0, front);
    return {ChangeCause::Load, 0, before, entries_.size(), true};
}

void UndoableRun::rebuild(std::size_t kept, RebuildFront& front)
{
    auto fresh = std::make_unique<Run>();
    front.rebuildStarts(*fresh);
    FieldsOnly shown(front);
    Quiet quiet(front);
    for (std::size_t i = 0; i < entries_.size(); ++i)
        fresh->SETTEXT(entries_[i], i < kept ? static_cast<Front&>(shown) : quiet);
    run_ = std::move(fresh);
}

} // namespace quendrilo
