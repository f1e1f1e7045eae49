#pragma once

#include <QObject>

class QPlainTextEdit;

namespace quendrilo::ui {

// Keeps a list of the run (the spin list, a letter memo) on its latest
// line: after each change, and whenever it is shown or resized, it scrolls
// down to its last line, however the lines came (a click, a batch, undo, a
// file or a journal loaded while another tab showed). A hidden list
// scrolls once it shows, when it has a height to scroll in.
class LatestLine : public QObject {
public:
    explicit LatestLine(QPlainTextEdit* list);

    // The list's lines changed.
    void follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scroll();

    QPlainTextEdit* list_;
};

} // namespace quendrilo::ui
