/*
 * A red label that shows "STOP LOSE" and then one caption line for each pair whose alarm is due,
 * and hides itself when no alarm is due. showDue rebuilds the text, calls fitText with the inner
 * width and kLargestFace, and then takes its height from sizeHint while its width and place stay
 * as they were.
 */
#include "ui/alarm/alarmbanner.h"

#include "ui/common/captions.h"

namespace quendrilo::ui {

namespace {

constexpr int kLargestFace = 12;

} // namespace

AlarmBanner::AlarmBanner(QWidget* parent, const QRect& place) : QLabel(parent)
{
    setObjectName(QStringLiteral("AlarmBanner"));
    setGeometry(place);
    setAlignment(Qt::AlignCenter);
    setMargin(3);
    setAutoFillBackground(true);
    QPalette red = palette();
    red.setColor(QPalette::Window, QColor(204, 0, 0));
    red.setColor(QPalette::WindowText, Qt::white);
    setPalette(red);
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(kLargestFace);
    setFont(bold);
    setToolTip(QStringLiteral("The pairs at or below their stop-loss limit: their alarm would "
                              "come at the next entry"));
    hide();
}

void AlarmBanner::showDue(const PerPair<bool>& due)
{
    QStringList lines{QStringLiteral("STOP LOSE")};
    // Pairs are numbered from 1 to kPairCount, as PerPair is indexed here.
    for (int p = 1; p <= kPairCount; ++p) {
        if (due[p])
            lines << QString::fromLatin1(pairFacts(p).caption.data(),
                                         qsizetype(pairFacts(p).caption.size()));
    }
    // When the list holds only the heading, no pair is due, and the empty text hides the banner
    // below.
    const QString text = lines.size() > 1 ? lines.join(QLatin1Char('\n')) : QString();
    // If the text has not changed, there is nothing to do, so the refit, resize and raise are
    // skipped.
    if (text == this->text())
        return;
    setText(text);
    if (text.isEmpty()) {
        hide();
        return;
    }
    // The margin lies on both sides, so the lines have the width less twice the margin.
    fitText(this, width() - 2 * margin(), kLargestFace);
    resize(width(), sizeHint().height());
    show();
    // raise keeps the banner above sibling widgets that share its place.
    raise();
}

} // namespace quendrilo::ui
