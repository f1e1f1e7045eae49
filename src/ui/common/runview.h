#pragma once

#include <QWidget>

namespace quendrilo::ui {

class UpdatePacer;

// A view of the run on a tab of its own. It makes its widgets the first
// time it is shown; until then, and while it is hidden, a change only
// marks it out of date, and it shows the run as it stands when it is shown
// again. While it shows, every change is put on screen through an
// UpdatePacer: at once, unless changes come faster than the view draws.
class RunView : public QWidget {
    Q_OBJECT

public:
    explicit RunView(QWidget* parent = nullptr);
    ~RunView() override;

    // The widgets are made and show what the view has been told.
    bool current() const { return built_ && !stale_; }

protected:
    // What the view shows changed: drawn now or soon if it shows, else
    // when it is shown.
    void changed();
    // Makes the widgets if they are not made yet and draws what is out of
    // date, now, shown or not.
    void bringUpToDate();
    UpdatePacer* pacer() const { return pacer_; }

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Makes the widgets; called once, before the first refresh().
    virtual void build() = 0;
    // Puts what the view has been told on its widgets.
    virtual void refresh() = 0;
    void redraw();

    UpdatePacer* pacer_;
    bool built_ = false;
    bool stale_ = true;
};

} // namespace quendrilo::ui
