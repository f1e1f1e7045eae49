#include "journal/journaltext.h"

#include "journal/settingslists.h"

#include <algorithm>

namespace quendrilo::files {

namespace {

constexpr std::string_view kFollow = "--follow=";
constexpr std::string_view kStopLoss = " --stop-loss=";

// The line that starts at `offset`, without its line end or a CR before it.
std::string_view lineAt(std::string_view text, std::uint64_t offset)
{
    std::string_view line = text.substr(offset);
    line = line.substr(0, line.find('\n'));
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

// Reads what settingsText() writes; returns what is wrong, or nothing.
std::string parseSettings(std::string_view text, Settings& settings)
{
    const std::size_t gap = text.find(kStopLoss);
    if (!text.starts_with(kFollow) || gap == std::string_view::npos)
        return "they are not of the form " + std::string(kFollow) + "PAIRS" +
               std::string(kStopLoss) + "LIMITS";
    std::string wrong =
        parseFollow(text.substr(kFollow.size(), gap - kFollow.size()), settings.follow);
    if (wrong.empty())
        wrong = parseStopLoss(text.substr(gap + kStopLoss.size()), settings.stopLoss);
    return wrong;
}

} // namespace

std::string settingsText(const Settings& settings)
{
    return std::string(kFollow) + followText(settings.follow) + std::string(kStopLoss) +
           stopLossText(settings.stopLoss);
}

JournalText readJournal(std::string_view text)
{
    JournalText read;
    SpinScanner scanner;
    SpinMarks marks;
    if (!scanner.feed(text, read.entries, marks) || !scanner.finish(read.entries, marks))
        read.damage = scanner.error();
    read.entryOffsets = std::move(marks.spins);

    for (const SpinMarks::Comment& comment : marks.comments) {
        if (!comment.startsLine)
            continue;
        const std::string_view line = lineAt(text, comment.offset);
        if (line.starts_with(kSettingsPrefix)) {
            Settings settings;
            const std::string wrong = parseSettings(line.substr(kSettingsPrefix.size()), settings);
            if (!wrong.empty()) {
                // Nothing from this line on is read.
                read.damage = ReadError{static_cast<std::int64_t>(comment.line), 1,
                                        "the settings do not read: " + wrong};
                const auto kept = static_cast<std::size_t>(
                    std::lower_bound(read.entryOffsets.begin(), read.entryOffsets.end(),
                                     comment.offset) -
                    read.entryOffsets.begin());
                read.entries.resize(kept);
                read.entryOffsets.resize(kept);
                break;
            }
            read.settings = settings;
        } else if (line.starts_with(kStartedPrefix) && read.started.empty()) {
            read.started = line.substr(kStartedPrefix.size());
        }
        read.commentLines.push_back(comment.offset);
    }
    return read;
}

} // namespace quendrilo::files
