/*
 * Fills a label in the tab bar's corner with each followed pair's running balance and their total,
 * and keeps that text within the room it is given. showBalances builds the text and tooltip, then
 * calls fit. setRoom fixes the label's size and refits. fit goes back to the 12-pixel face when
 * the text fits, and otherwise calls fitText with the usable width. room_ stays 0 until setRoom,
 * and until then sizeHint is QLabel's own.
 */
#include "ui/window/cornerbalances.h"

#include "engine/srrt2.h"
#include "ui/common/captions.h"
#include "ui/common/numbers.h"

namespace quendrilo::ui {

namespace {

constexpr int kLargestFace = 12;

QString latin1(std::string_view s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

} // namespace

CornerBalances::CornerBalances(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("CornerBalances"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setContentsMargins(4, 0, 6, 0);
    QFont face = font();
    face.setPixelSize(kLargestFace);
    setFont(face);
}

QString CornerBalances::pairName(int p)
{
    return latin1(pairFacts(p).first) + QLatin1Char('/') + latin1(pairFacts(p).second);
}

void CornerBalances::showBalances(const Engine& engine, const PerPair<bool>& followed)
{
    QStringList parts;
    QStringList tip;
    // A 64-bit total cannot overflow when summing the three 32-bit balances.
    std::int64_t total = 0;
    for (int p = 1; p <= kPairCount; ++p) {
        if (!followed[p])
            continue;
        const std::int32_t balance = engine.runningBalance(p);
        total += balance;
        parts << pairName(p) + QLatin1Char(' ') + signedNumber(balance);
        tip << latin1(pairFacts(p).caption);
    }
    // The total is always appended, so the text is never empty, even with no pair followed.
    parts << QStringLiteral("Total ") + signedNumber(total);
    const QString text = parts.join(QStringLiteral("   "));
    // Unchanged text returns before the tooltip and the face are touched again.
    if (text == this->text())
        return;
    setText(text);
    setToolTip(tip.isEmpty() ? QStringLiteral("No pair is followed")
                             : QStringLiteral("The running balances of the pairs followed (%1), "
                                              "zeros included, and their total")
                                   .arg(tip.join(QStringLiteral(", "))));
    fit();
}

void CornerBalances::setRoom(const QSize& room)
{
    // Only the width is stored, so the height is checked against the label's current height.
    if (room.width() == room_ && room.height() == height())
        return;
    room_ = room.width();
    // A fixed size: new figures ask the tab bar for no new layout.
    setFixedSize(std::max(0, room.width()), std::max(0, room.height()));
    fit();
}

QSize CornerBalances::sizeHint() const
{
    return room_ > 0 ? size() : QLabel::sizeHint();
}

void CornerBalances::fit()
{
    // Most changes keep the face: only the figures' width is measured.
    const QMargins m = contentsMargins();
    const int width = room_ - m.left() - m.right();
    QFont largest = font();
    largest.setPixelSize(kLargestFace);
    // Example: room 200 with margins 4 and 6 leaves 190 pixels, and text wider than that at 12
    // pixels goes to fitText. With no room yet, the largest face is kept without measuring.
    if (room_ <= 0 || QFontMetrics(largest).horizontalAdvance(text()) <= width) {
        if (font().pixelSize() != kLargestFace)
            setFont(largest);
        return;
    }
    fitText(this, width, kLargestFace);
}

} // namespace quendrilo::ui
