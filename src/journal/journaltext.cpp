/*
 * Turns journal text into spins, comment lines and settings by pushing pieces through a
 * SpinScanner and walking the marks it leaves. handOut() keeps the file's order: the spins that
 * stand before a comment line go out first, then the comment is gathered and handed to
 * endComment(), which parses a settings line and records error_ when one does not read. A comment
 * line split across pieces is finished by the next feed(). readJournal(string_view) collects
 * everything into a JournalText; the streaming overload passes on only spins and settings.
 * settingsText() writes the form that parseSettings() reads.
 */
#include "journal/journaltext.h"

#include "journal/settingslists.h"

#include <algorithm>

namespace quendrilo::files {

namespace {

constexpr std::string_view kFollow = "--follow=";
constexpr std::string_view kStopLoss = " --stop-loss=";

// Reads what settingsText() writes; returns what is wrong, or nothing.
std::string parseSettings(std::string_view text, Settings& settings)
{
    // The first " --stop-loss=" splits the text, e.g. "--follow=nr,eo --stop-loss=nr=0" gives
    // "nr,eo" and "nr=0".
    const std::size_t gap = text.find(kStopLoss);
    if (!text.starts_with(kFollow) || gap == std::string_view::npos)
        return "they are not of the form " + std::string(kFollow) + "PAIRS" +
               std::string(kStopLoss) + "LIMITS";
    std::string wrong =
        parseFollow(text.substr(kFollow.size(), gap - kFollow.size()), settings.follow);
    // Stop-loss limits are parsed only when the follow list was read.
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

JournalReader::JournalReader(Take take) : take_(std::move(take)) {}

const std::optional<ReadError>& JournalReader::error() const
{
    // An unreadable settings line, recorded here, takes precedence over the scanner's error.
    return error_ ? error_ : scanner_.error();
}

bool JournalReader::feed(std::string_view piece)
{
    // Once the text is refused, later pieces are ignored.
    if (error())
        return false;
    // A comment line that ran on past the last piece ends in this one, or
    // runs on again.
    if (inComment_) {
        const std::size_t rest = std::min(piece.find('\n'), piece.size());
        // comment_ is capped at kLineMax + 1 bytes, which is enough to tell that a line is too
        // long without holding all of it.
        comment_.append(piece.substr(0, std::min(rest, kLineMax + 1 - comment_.size())));
        // A failing settings line ends the text here: this piece is counted but not scanned.
        if (rest < piece.size() && !endComment()) {
            offset_ += piece.size();
            return false;
        }
    }
    // The buffers hold one piece's results only, so handOut() sees just the marks of this piece.
    spins_.clear();
    marks_.spins.clear();
    marks_.comments.clear();
    scanner_.feed(piece, spins_, marks_);
    handOut(piece);
    // Advanced after handOut(), which uses offset_ as the start of this piece.
    offset_ += piece.size();
    return !error();
}

bool JournalReader::finish()
{
    if (error())
        return false;
    // A comment on the last line, without a line end, ends with the text.
    if (inComment_ && !endComment())
        return false;
    spins_.clear();
    marks_.spins.clear();
    marks_.comments.clear();
    scanner_.finish(spins_, marks_);
    // The scanner may still hold a final token with no line end after it; finish() hands it out.
    handOut({});
    return !error();
}

void JournalReader::handOut(std::string_view piece)
{
    std::size_t from = 0; // the spins handed out
    // Hands out the spins from `from` up to `to` together with their offsets, then moves `from`
    // on.
    auto spinsBefore = [&](std::size_t to) {
        if (to > from && take_.spins)
            take_.spins(std::span(spins_).subspan(from, to - from),
                        std::span(marks_.spins).subspan(from, to - from));
        from = to;
    };
    for (const SpinMarks::Comment& c : marks_.comments) {
        // A '#' that does not start its line is not a comment line here and is not handed out.
        if (!c.startsLine)
            continue;
        // Spins whose offsets come before the comment go out first, found by lower_bound on the
        // ascending offsets.
        spinsBefore(static_cast<std::size_t>(
            std::lower_bound(marks_.spins.begin(), marks_.spins.end(), c.offset) -
            marks_.spins.begin()));
        // The line from its '#', in this piece and maybe the next ones.
        const std::string_view line = piece.substr(static_cast<std::size_t>(c.offset - offset_));
        const std::size_t end = line.find('\n');
        comment_.assign(line.substr(0, std::min({end, line.size(), kLineMax + 1})));
        commentOffset_ = c.offset;
        commentLine_ = c.line;
        inComment_ = true;
        if (end == std::string_view::npos)
            return; // it runs on: nothing of this piece comes after it
        // A settings line that fails stops here: no later spin of this piece is handed out.
        if (!endComment())
            return;
    }
    spinsBefore(spins_.size());
}

bool JournalReader::endComment()
{
    inComment_ = false;
    // One byte more than a line may have is kept, to tell a longer one.
    const bool tooLong = comment_.size() > kLineMax;
    std::string_view line = std::string_view(comment_).substr(0, kLineMax);
    // The '\r' of a CRLF line end is dropped only from a complete line.
    if (!tooLong && line.ends_with('\r'))
        line.remove_suffix(1);
    if (!line.starts_with(kSettingsPrefix)) {
        if (take_.comment)
            take_.comment(commentOffset_, line);
        return true;
    }
    Settings settings;
    // E.g. a settings line of 1030 bytes is refused for its length before it is parsed.
    std::string wrong = tooLong ? "the line is longer than " + std::to_string(kLineMax) + " bytes"
                                : parseSettings(line.substr(kSettingsPrefix.size()), settings);
    if (!wrong.empty()) {
        // Nothing from this line on is read.
        error_ = ReadError{static_cast<std::int64_t>(commentLine_), 1,
                           "the settings do not read: " + wrong};
        return false;
    }
    // The comment goes out before the settings it sets, as the callbacks are ordered.
    if (take_.comment)
        take_.comment(commentOffset_, line);
    if (take_.settings)
        take_.settings(settings);
    return true;
}

JournalText readJournal(std::string_view text)
{
    JournalText read;
    JournalReader reader({
        .spins =
            [&read](std::span<const std::int32_t> spins, std::span<const std::uint64_t> offsets) {
                read.entries.insert(read.entries.end(), spins.begin(), spins.end());
                read.entryOffsets.insert(read.entryOffsets.end(), offsets.begin(), offsets.end());
            },
        .comment =
            [&read](std::uint64_t offset, std::string_view line) {
                // Only the first "# started " line counts.
                if (line.starts_with(kStartedPrefix) && read.started.empty())
                    read.started = line.substr(kStartedPrefix.size());
                // Every comment line is recorded, settings lines included, in ascending order;
                // write() relies on that order for its lower_bound.
                read.commentLines.push_back(offset);
            },
        .settings = [&read](const Settings& settings) { read.settings = settings; },
    });
    // The whole text is fed as one piece. On failure, damage holds the first error and everything
    // before it stays read.
    if (!reader.feed(text) || !reader.finish())
        read.damage = reader.error();
    return read;
}

std::optional<ReadError>
readJournal(InputReader& input, const std::function<void(std::span<const std::int32_t>)>& spins,
            const std::function<void(const Settings&)>& settings)
{
    JournalReader reader({
        .spins = [&spins](std::span<const std::int32_t> s,
                          std::span<const std::uint64_t>) { spins(s); },
        .comment = {},
        .settings = settings,
    });
    for (std::string_view piece; !(piece = input.next()).empty();) {
        if (!reader.feed(piece))
            return reader.error();
    }
    // A failed read returns no ReadError; the caller checks input.failed().
    if (input.failed())
        return std::nullopt;
    if (!reader.finish())
        return reader.error();
    return std::nullopt;
}

} // namespace quendrilo::files
