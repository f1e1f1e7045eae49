#include "ui/common/captions.h"

#include <QCheckBox>
#include <QLabel>
#include <QProxyStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace quendrilo::ui {

namespace {

// The smallest face a caption is given.
constexpr int kLeastFace = 8;
// The room a caption leaves before the next control on its row, so that
// it never touches it.
constexpr int kCaptionGap = 4;

// The desktop's style, with the caption two pixels from the box.
class NearCaptionStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        if (metric == PM_CheckBoxLabelSpacing)
            return 2;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The left edge of the first control right of `box` on its row, or the
// right edge of its parent.
int rowEnd(const QCheckBox* box)
{
    const QWidget* parent = box->parentWidget();
    int end = parent->width();
    const QRect row = box->geometry();
    for (const QObject* o : parent->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (!w || w == box || w->isHidden())
            continue;
        const QRect r = w->geometry();
        if (r.left() > row.left() && r.top() <= row.bottom() && r.bottom() >= row.top())
            end = std::min(end, r.left());
    }
    return end;
}

// Where the caption of `box` ends, from the box's left edge.
int captionEnd(const QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    return contents.left() + box->fontMetrics().horizontalAdvance(box->text());
}

} // namespace

void fitToRow(QCheckBox* box)
{
    const int room = rowEnd(box) - box->x() - kCaptionGap;
    if (captionEnd(box) > room) {
        auto* near = new NearCaptionStyle;
        near->setParent(box);
        box->setStyle(near);
    }
    QFont face = box->font();
    while (captionEnd(box) > room && face.pixelSize() > kLeastFace) {
        face.setPixelSize(face.pixelSize() - 1);
        box->setFont(face);
    }
    box->resize(std::clamp(box->sizeHint().width(), box->width(), std::max(box->width(), room)),
                box->height());
}

void fitText(QLabel* label, int width, int largest)
{
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    QFont face = label->font();
    for (int pixels = largest;; --pixels) {
        face.setPixelSize(pixels);
        const QFontMetrics m(face);
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, m.horizontalAdvance(line));
        if (widest <= width || pixels <= kLeastFace)
            break;
    }
    label->setFont(face);
}

} // namespace quendrilo::ui
