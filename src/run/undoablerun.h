#pragma once

#include "run/run.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace quendrilo {

// Why the run changed.
enum class ChangeCause {
    Entry, // the player entered numbers: a click on the pad, a typed number, a random batch
    Undo,  // the last entry was taken back
    Redo,  // an entry taken back was put back
    Load,  // the run was replaced by a file's or a journal's entries
};

// One change of the run, as every view of it is told: the entries before
// `kept` are as they were, and so is everything they wrote (their lines in
// the lists, their notebook rows); the entries from `kept` to `entries` are
// new. A rebuilt run is a new Run object: a view reads the run again and
// keeps no reference into the one before.
struct RunChange {
    ChangeCause cause = ChangeCause::Entry;
    std::size_t kept = 0;
    std::size_t before = 0;  // entries before the change
    std::size_t entries = 0; // entries after it
    bool rebuilt = false;
};

// The front of an undoable run, which is told when the run is rebuilt from
// its entries: the undoable run first hands the front the fresh run, then
// plays the entries through it, quietly: no message box (the player saw
// them when the entries were made), and the entries before `kept` report
// only what the bet fields need, their lines being on screen already.
class RebuildFront : public Front {
public:
    virtual void rebuildStarts(const Run& fresh) = 0;
};

// A run and the entries that made it, with undo and redo: the window's
// run. The run keeps no list of its entries (it may take any number of
// zeros before its engine starts); the undoable run does, and rebuilds the
// run from them when an entry is taken back. Rebuilding reads the follow flags and stop-loss limits
// that the front gives at that moment.
class UndoableRun {
public:
    UndoableRun();
    ~UndoableRun();
    UndoableRun(const UndoableRun&) = delete;
    UndoableRun& operator=(const UndoableRun&) = delete;

    const Run& run() const { return *run_; }
    std::span<const std::int32_t> entries() const { return entries_; }
    bool canUndo() const { return !entries_.empty(); }
    bool canRedo() const { return !redo_.empty(); }

    // Entries made by the player, 0 to 36 each, through the whole pipeline
    // in order, message boxes included. They end at the entry that meets the
    // capacity stop, or where the front ends the batch. A new entry drops
    // what could be redone.
    RunChange enter(std::span<const std::int32_t> numbers, Front& front);

    // Takes back the last entry; nothing when there is none.
    std::optional<RunChange> undo(RebuildFront& front);
    // Puts back the last entry taken back; nothing when there is none.
    std::optional<RunChange> redo(RebuildFront& front);

    // The stop-loss alarms that were due at the last entry, before it was
    // recorded, for the limits the front gives now: what its pipeline
    // would have raised had the entry been made with them.
    PerPair<bool> alarmsDueAtLastEntry(const Front& front) const;

    // Shows the bet fields as the last entry left them, for the pairs the
    // front follows now: nothing after a zero, else each followed pair's
    // net bet (none before the engine's first).
    void showBets(Front& front);

    // Replaces the run by one made of `entries`, with nothing to undo or
    // redo. The caller makes sure the capacity stop is not met (see
    // Run::capacity()).
    RunChange load(std::vector<std::int32_t> entries, RebuildFront& front);

private:
    // A fresh run that has played entries_, the first `kept` of them quietly.
    void rebuild(std::size_t kept, RebuildFront& front);

    std::unique_ptr<Run> run_;
    std::vector<std::int32_t> entries_;
    std::vector<std::int32_t> redo_; // the last one taken back is at the end
};

} // namespace quendrilo
