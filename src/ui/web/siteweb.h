#pragma once

#include <QString>

#include <array>

class QRadioButton;
class QWidget;

namespace quendrilo::ui {

// "SiteWeb": the product page, installed beside the program in
// share/quendrilo, opened in the browser of the "webbrowse" radio button
// that is checked (1 "IExplorer", 2 "Chrome", 3 "Firefox").
class SiteWeb {
public:
    // `window` holds the radio buttons, and the box that says a browser
    // would not start.
    SiteWeb(QWidget* window, const std::array<const QRadioButton*, 3>& radios);

    // The radio button's caption.
    static QString browserName(int radio);
    // The browser program of a radio button. Until one is set, the
    // platform's usual program: on Windows the browser's usual
    // installation path; elsewhere a browser found on the PATH,
    // "IExplorer" standing for the desktop's own choice of browser.
    QString browserProgram(int radio) const;
    void setBrowserProgram(int radio, const QString& program);

    // The address of the product page.
    QString WEBSIT() const;

    // A click on "SiteWeb": starts the checked radio button's browser on
    // the product page, or says why it could not be started.
    void Button4Click();

private:
    QWidget* window_;
    std::array<const QRadioButton*, 3> radios_;
    std::array<QString, 3> programs_;
};

} // namespace quendrilo::ui
