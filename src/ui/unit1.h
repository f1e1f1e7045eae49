#pragma once

#include "run/run.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

namespace Ui {
class TForm1;
}

namespace quendrilo::ui {

class CarnetModel;
class Display;

// The main window: number pad, random batch, bet fields, spin list, letter
// memos, stop-loss limits, browser choice and the notebook. It owns the
// run; every entry goes through Run::SETTEXT with the window's Display as
// the run's front, and is put on screen once per user action.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // One entered spin, 0 to 36, through the whole pipeline, then shown.
    void SETTEXT(std::int32_t NUM);

    const Run& run() const { return run_; }
    const CarnetModel& carnetModel() const { return *carnetModel_; }

    // The browser program of each radio button (1 "IExplorer", 2 "Chrome",
    // 3 "Firefox"). Until one is set, the platform's usual program is used.
    static QString browserName(int radio);
    QString browserProgram(int radio) const;
    void setBrowserProgram(int radio, const QString& program);

    // The address of the product page that "SiteWeb" opens.
    QString WEBSIT() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Click handlers. SpeedButtonNClick(N) serves SpeedButton1Click to
    // SpeedButton37Click: button N enters N, button 37 enters the zero.
    void SpeedButtonNClick(int N);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

    void FormCreate();
    void CLTEXTDC();

    void setUpLook();
    void setUpPad();
    void setUpGrid();

    std::unique_ptr<::Ui::TForm1> ui_;
    Run run_;
    CarnetModel* carnetModel_ = nullptr;
    std::unique_ptr<Display> display_;

    std::array<QString, 3> browserPrograms_;
};

} // namespace quendrilo::ui
