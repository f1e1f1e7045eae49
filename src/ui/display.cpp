/*
 * Collects what a run wants shown (spins, letter lines, bet fields and written notebook rows) and
 * holds it in buffers until flush puts it on the window's controls in one pass. Each field is
 * compared with what was last shown, so only the changed ones are set. A message flushes first, so
 * the window is up to date behind the box.
 */
#include "ui/display.h"

#include "intake/pairs.h"
#include "ui/carnetmodel.h"
#include "ui/look.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QWidget>

#include <algorithm>

namespace quendrilo::ui {

Display::Display(QWidget* window, const DisplayControls& controls)
    : window_(window), controls_(controls)
{
    // Nothing is shown yet: the first flush pushes every field.
    shownFields_.fill(BetField{{}, true});
}

void Display::message(const std::string& text)
{
    flush();
    showMessage(window_, QString::fromStdString(text));
}

void Display::closeWindow()
{
    window_->close();
}

void Display::appendSpin(std::int32_t NUM)
{
    if (!spinLines_.isEmpty())
        spinLines_ += QLatin1Char('\n');
    spinLines_ += QString::number(NUM);
}

void Display::appendLetters(std::string_view rn, std::string_view pm, std::string_view oe)
{
    // The three letter memos take the three lines in this order; an empty line adds nothing, not
    // even a line break.
    const std::string_view lines[] = {rn, pm, oe};
    for (std::size_t i = 0; i < letterLines_.size(); ++i) {
        if (lines[i].empty())
            continue;
        QString& memo = letterLines_[i];
        if (!memo.isEmpty())
            memo += QLatin1Char('\n');
        memo += QLatin1StringView(lines[i].data(), static_cast<qsizetype>(lines[i].size()));
    }
}

void Display::CLTEXTSE()
{
    fields_.fill(BetField{});
}

void Display::MISECHS(std::int32_t N, const std::string& text)
{
    // A field number outside XR..XP is ignored; inside that range it maps to index N − XR.
    if (N < XR || N > XP)
        return;
    fields_[static_cast<std::size_t>(N - XR)] = BetField{text, true};
}

void Display::rowWritten(std::int32_t row)
{
    // Zero means no row has been written since the last flush, so the first row sets the start.
    if (firstRowWritten_ == 0 || row < firstRowWritten_)
        firstRowWritten_ = row;
    lastRowWritten_ = std::max(lastRowWritten_, row);
}

std::int32_t Display::stopLossLimit(std::int32_t p) const
{
    // Pairs are numbered 1 to 3; any other number has no limit and gives 0.
    return p >= 1 && p <= 3 ? controls_.stopLoss[static_cast<std::size_t>(p - 1)]->value() : 0;
}

bool Display::follows(std::int32_t p) const
{
    return p >= 1 && p <= 3 && controls_.follow[static_cast<std::size_t>(p - 1)]->isChecked();
}

void Display::flush()
{
    if (!spinLines_.isEmpty()) {
        controls_.spinList->appendPlainText(spinLines_);
        spinLines_.resize(0);
    }
    for (std::size_t i = 0; i < letterLines_.size(); ++i) {
        if (letterLines_[i].isEmpty())
            continue;
        controls_.letterMemos[i]->appendPlainText(letterLines_[i]);
        letterLines_[i].resize(0);
    }

    for (std::size_t i = 0; i < FIELDS; ++i) {
        if (fields_[i] == shownFields_[i])
            continue;
        QLineEdit* e = controls_.betFields[i];
        e->setText(QString::fromStdString(fields_[i].text));
        e->setPalette(fieldPalette(e->palette(), fields_[i].bet ? kYellow : kGreen));
        shownFields_[i] = fields_[i];
    }

    // The notebook model is told once of the whole span of rows written since the last flush.
    if (firstRowWritten_ != 0) {
        controls_.carnet->rowsWritten(firstRowWritten_, lastRowWritten_);
        firstRowWritten_ = lastRowWritten_ = 0;
    }
}

} // namespace quendrilo::ui
