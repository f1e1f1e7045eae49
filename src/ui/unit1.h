#pragma once

#include "run/run.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace Ui {
class TForm1;
}

namespace quendrilo::ui {

class CarnetModel;

// The main window: number pad, random batch, bet fields, spin list, letter
// memos, stop-loss limits, browser choice and the notebook. It owns the
// run and is the run's front: every entry goes through Run::SETTEXT, and
// what the pipeline reports is gathered here and put on screen once per
// user action (see flush()).
class TForm1 : public QWidget, public Front {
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

    // Front: what the pipeline reports and reads.
    void message(const std::string& text) override;
    void closeWindow() override;
    void appendSpin(std::int32_t NUM) override;
    void appendLetters(std::string_view rn, std::string_view pm, std::string_view oe) override;
    void CLTEXTSE() override;
    void MISECHS(std::int32_t N, std::int32_t PUNTA) override;
    void rowWritten(std::int32_t row) override;
    std::int32_t stopLossLimit(std::int32_t p) const override;
    bool follows(std::int32_t p) const override;

    // Puts what the pipeline reported since the last flush on screen: the
    // memo lines in one append per memo, the bet fields that changed, and
    // one change for the notebook rows written.
    void flush();

    void setUpLook();
    void setUpPad();
    void setUpGrid();

    // An even-chance field as the pipeline left it; pushed to its QLineEdit
    // at flush when it differs from what is shown.
    struct BetField {
        std::string text = "0";
        bool bet = false;
        bool operator==(const BetField&) const = default;
    };
    static constexpr std::size_t FIELDS = 6; // codes XR (7) to XP (12)

    std::unique_ptr<::Ui::TForm1> ui_;
    Run run_;
    CarnetModel* carnetModel_ = nullptr;

    std::array<QLineEdit*, FIELDS> betEdits_{};
    std::array<QSpinBox*, 3> stopLoss_{};
    std::array<QCheckBox*, 3> follow_{};

    std::array<BetField, FIELDS> fields_{};
    std::array<BetField, FIELDS> shownFields_{};
    QString spinLines_;
    std::array<QString, 3> letterLines_;
    int firstRowWritten_ = 0; // 0: none since the last flush
    int lastRowWritten_ = 0;

    std::array<QString, 3> browserPrograms_;
};

} // namespace quendrilo::ui
