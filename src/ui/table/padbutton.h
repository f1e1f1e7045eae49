#pragma once

#include <QToolButton>

namespace quendrilo::ui {

// A button of the number pad. With the keyboard on it, it is framed in
// white, so that the player sees which number Space or Return enters
// (Space clicks it as any button; Return is left to the window, which
// enters a typed number first, if any).
class PadButton : public QToolButton {
    Q_OBJECT

public:
    explicit PadButton(QWidget* parent = nullptr);

    static constexpr int kFocusFrame = 2; // pixels

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quendrilo::ui
