/*
 * Opens the product page in the browser of each checked radio button. SiteWeb keeps the window for
 * its messages, the three radio buttons, and one program per radio that replaces the platform
 * default once set. Button4Click gets each checked radio's program through browserProgram, which
 * falls back to defaultBrowserProgram, and starts it detached with the page's file URL from
 * findProductPage as its only argument. A start that fails is reported in a message, and the next
 * checked radio is still tried.
 */
#include "ui/web/siteweb.h"

#include "ui/common/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace quendrilo::ui {

namespace {

QString defaultBrowserProgram(int radio)
{
#ifdef Q_OS_WIN
    // Radios 1 and 2 get their own fixed paths; any other number gets the third path.
    switch (radio) {
    case 1: return QStringLiteral(R"(C:\Program Files (x86)\Internet Explorer\iexplore.exe)");
    case 2: return QStringLiteral(R"(C:\Program Files (x86)\Google\Chrome\Application\chrome.exe)");
    default: return QStringLiteral(R"(C:\Program Files (x86)\Mozilla Firefox\firefox.exe)");
    }
#else
    QStringList names;
    // Radio 1 uses the desktop's opener; radio 2 tries three program names in turn, and any other
    // radio tries one.
    switch (radio) {
    case 1:
#ifdef Q_OS_MACOS
        names = {QStringLiteral("open")};
#else
        names = {QStringLiteral("xdg-open")};
#endif
        break;
    case 2:
        names = {QStringLiteral("google-chrome"), QStringLiteral("chromium"),
                 QStringLiteral("chromium-browser")};
        break;
    default: names = {QStringLiteral("firefox")}; break;
    }
    for (const QString& name : names) {
        // The names are searched on the PATH in list order, and the first one found wins.
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return names.first(); // not installed: starting it will say so
#endif
}

QString findProductPage()
{
    const QString name = QStringLiteral("quendrilo/quendrilo.html");
    // Example: with the program in <prefix>/bin, the first candidate is
    // <prefix>/share/quendrilo/quendrilo.html.
    const QDir app(QCoreApplication::applicationDirPath());
    const QString candidates[] = {
        app.filePath(QStringLiteral("../share/") + name),
        // In the build tree the programs sit one folder further down.
        app.filePath(QStringLiteral("../../share/") + name),
        app.filePath(QStringLiteral("share/") + name),
        app.filePath(QStringLiteral("quendrilo.html")),
    };
    for (const QString& c : candidates) {
        // The first candidate that exists wins, with its path made canonical, so links and ".."
        // parts are resolved.
        if (QFileInfo::exists(c))
            return QFileInfo(c).canonicalFilePath();
    }
    // Failing those, the platform's shared data folders are searched for the same relative name.
    const QString located = QStandardPaths::locate(QStandardPaths::GenericDataLocation, name);
    if (!located.isEmpty())
        return located;
    // If the page is found nowhere, the first candidate is returned cleaned, though it does not
    // exist.
    return QDir::cleanPath(candidates[0]);
}

} // namespace

// The radio pointers are kept, not copied; Button4Click reads them, so they must outlive this
// SiteWeb.
SiteWeb::SiteWeb(QWidget* window, const std::array<const QRadioButton*, 3>& radios)
    : window_(window), radios_(radios)
{
}

QString SiteWeb::browserName(int radio)
{
    // Any number other than 1 or 2, including 0 or 7, gets the third caption.
    switch (radio) {
    case 1: return QStringLiteral("IExplorer");
    case 2: return QStringLiteral("Chrome");
    default: return QStringLiteral("Firefox");
    }
}

QString SiteWeb::browserProgram(int radio) const
{
    // A radio outside 1 to 3 gives an empty program; an unset or empty one gets the platform
    // default.
    if (radio < 1 || radio > 3)
        return {};
    const QString& chosen = programs_[static_cast<std::size_t>(radio - 1)];
    return chosen.isEmpty() ? defaultBrowserProgram(radio) : chosen;
}

void SiteWeb::setBrowserProgram(int radio, const QString& program)
{
    // Numbers outside 1 to 3 are ignored; setting an empty program brings the default back.
    if (radio >= 1 && radio <= 3)
        programs_[static_cast<std::size_t>(radio - 1)] = program;
}

QString SiteWeb::WEBSIT() const
{
    return QUrl::fromLocalFile(findProductPage()).toString();
}

void SiteWeb::Button4Click()
{
    // Radios are tried in order, 1 to 3, and every checked one starts its browser.
    for (int radio = 1; radio <= 3; ++radio) {
        if (!radios_[static_cast<std::size_t>(radio - 1)]->isChecked())
            continue;
        QProcess RUNPROGRAM;
        RUNPROGRAM.setProgram(browserProgram(radio));
        RUNPROGRAM.setArguments({WEBSIT()});
        // The message names the radio's caption, the program tried and the reason the process
        // gives.
        if (!RUNPROGRAM.startDetached()) {
            showMessage(window_, QStringLiteral("Could not start the browser %1 (%2): %3")
                                     .arg(browserName(radio), RUNPROGRAM.program(),
                                          RUNPROGRAM.errorString()));
        }
    }
}

} // namespace quendrilo::ui
