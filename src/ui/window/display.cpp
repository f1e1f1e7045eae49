#include "ui/window/display.h"

#include "intake/pairs.h"
#include "ui/alarm/stoplossalarms.h"
#include "ui/common/look.h"
#include "ui/common/messages.h"
#include "ui/notebook/carnetmodel.h"
#include "ui/window/latestline.h"
#include "ui/window/pairsettings.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

namespace quendrilo::ui {

namespace {

// The bet fields are Edit7 to Edit12, each numbered by the code of its
// chance.
constexpr int XR = 7;  // red
constexpr int XN = 8;  // black
constexpr int XO = 9;  // odd
constexpr int XE = 10; // even
constexpr int XM = 11; // low, 1 to 18
constexpr int XP = 12; // high, 19 to 36

// The code of each pair's first and second letter.
constexpr PerPair<std::array<int, 2>> kCodes{std::array{XN, XR}, std::array{XP, XM},
                                             std::array{XE, XO}};
static_assert(pairFacts(kBlackRed).first == "N" && pairFacts(kBlackRed).second == "R");
static_assert(pairFacts(kHighLow).first == "P" && pairFacts(kHighLow).second == "M");
static_assert(pairFacts(kEvenOdd).first == "E" && pairFacts(kEvenOdd).second == "O");

// Keeps the first `lines` lines of a list, removing those after them.
void keepLines(QPlainTextEdit* list, int lines)
{
    QTextDocument* doc = list->document();
    if (lines >= doc->blockCount())
        return;
    QTextCursor cut(doc);
    if (lines > 0) {
        const QTextBlock last = doc->findBlockByNumber(lines - 1);
        cut.setPosition(last.position() + last.length() - 1);
    }
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

void appendLines(QPlainTextEdit* list, QString& lines)
{
    if (lines.isEmpty())
        return;
    list->appendPlainText(lines);
    lines.resize(0);
}

} // namespace

Display::Display(QWidget* window, const DisplayControls& controls, std::function<void()> beforeBox)
    : window_(window), controls_(controls), beforeBox_(std::move(beforeBox))
{
    lists_.push_back(new LatestLine(controls_.spinList));
    for (QPlainTextEdit* memo : controls_.letterMemos)
        lists_.push_back(new LatestLine(memo));
}

void Display::show(const RunChange& change, std::span<const std::int32_t> entries)
{
    // Lines shown while a click was under way (before a message box) are
    // those of its new entries; only entries taken back or replaced leave.
    const int kept = static_cast<int>(change.kept);
    if (change.kept < change.before && kept < spinLinesShown_) {
        // One spin line per entry, one letter line per non-zero entry.
        keepLines(controls_.spinList, kept);
        spinLinesShown_ = kept;
        const auto nonZero = static_cast<int>(std::count_if(entries.begin(), entries.begin() + kept,
                                                            [](std::int32_t n) { return n != 0; }));
        for (QPlainTextEdit* memo : controls_.letterMemos)
            keepLines(memo, nonZero);
    }
    if (change.rebuilt) {
        // Rows up to the longer of the two notebooks may have changed.
        rowWritten(1);
        rowWritten(controls_.carnet->carnet().lastWrittenRow());
    }
    flush();
}

void Display::flush()
{
    spinLinesShown_ +=
        static_cast<int>(spinLines_.count(QLatin1Char('\n'))) + (spinLines_.isEmpty() ? 0 : 1);
    appendLines(controls_.spinList, spinLines_);
    for (std::size_t i = 0; i < letterLines_.size(); ++i)
        appendLines(controls_.letterMemos[i], letterLines_[i]);
    for (LatestLine* list : lists_)
        list->follow();

    // Each field is compared with what it shows, so that it never keeps a
    // text or a colour the run did not give it.
    for (std::size_t i = 0; i < FIELDS; ++i) {
        QLineEdit* e = controls_.betFields[i];
        const QString text = QString::fromStdString(fields_[i].text);
        const QColor& colour = fields_[i].bet ? kYellow : kGreen;
        if (e->text() != text)
            e->setText(text);
        if (e->palette().color(QPalette::Base) != colour)
            e->setPalette(fieldPalette(e->palette(), colour));
    }

    if (firstRowWritten_ != 0) {
        controls_.carnet->rowsWritten(firstRowWritten_, lastRowWritten_);
        firstRowWritten_ = lastRowWritten_ = 0;
    }
    if (controls_.shown)
        controls_.shown();
}

void Display::message(const std::string& text)
{
    flush();
    if (beforeBox_)
        beforeBox_();
    showMessage(window_, QString::fromStdString(text));
}

void Display::stopLossAlarms(const PerPair<bool>& due)
{
    // The window's alarm mode says which alarms are boxes; a box's text is
    // the design's.
    RebuildFront::stopLossAlarms(controls_.alarms ? controls_.alarms->boxes(due) : due);
}

bool Display::batchGoesOn() const
{
    return !controls_.alarms || controls_.alarms->batchGoesOn();
}

void Display::appendSpin(std::int32_t number)
{
    if (!spinLines_.isEmpty())
        spinLines_ += QLatin1Char('\n');
    spinLines_ += QString::number(number);
}

void Display::appendLetters(std::string_view blackRed, std::string_view highLow,
                            std::string_view evenOdd)
{
    const std::string_view lines[] = {blackRed, highLow, evenOdd};
    for (std::size_t i = 0; i < letterLines_.size(); ++i) {
        if (lines[i].empty())
            continue;
        QString& memo = letterLines_[i];
        if (!memo.isEmpty())
            memo += QLatin1Char('\n');
        memo += QLatin1StringView(lines[i].data(), static_cast<qsizetype>(lines[i].size()));
    }
}

void Display::clearBets()
{
    fields_.fill(BetField{});
}

void Display::showStake(std::int32_t p, int which, std::int32_t stake)
{
    if (p < 1 || p > kPairCount || which < 0 || which > 1)
        return;
    const int code = kCodes[p][static_cast<std::size_t>(which)];
    fields_[static_cast<std::size_t>(code - XR)] = BetField{std::to_string(stake), true};
}

void Display::rowWritten(std::int32_t row)
{
    if (row < 1)
        return;
    if (firstRowWritten_ == 0 || row < firstRowWritten_)
        firstRowWritten_ = row;
    lastRowWritten_ = std::max(lastRowWritten_, row);
}

std::int32_t Display::stopLossLimit(std::int32_t p) const
{
    return p >= 1 && p <= kPairCount ? controls_.settings->stopLoss(p) : 0;
}

bool Display::follows(std::int32_t p) const
{
    return p >= 1 && p <= kPairCount && controls_.settings->follows(p);
}

void Display::rebuildStarts(const Run& fresh)
{
    // A fresh run starts with every field idle; the rows of the notebook
    // it replaces are to be redrawn.
    clearBets();
    rowWritten(1);
    rowWritten(controls_.carnet->carnet().lastWrittenRow());
    controls_.carnet->setCarnet(fresh.carnet());
}

} // namespace quendrilo::ui
