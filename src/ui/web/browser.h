#pragma once

#include <QString>

namespace quendrilo::ui {

// The browsers of the "webbrowse" radio buttons (1 "IExplorer", 2 "Chrome",
// 3 "Firefox") and the product page that "SiteWeb" opens in them.

// The radio button's caption.
QString browserName(int radio);

// The platform's usual program for a radio button: on Windows the
// browser's usual installation path; elsewhere a browser found on the PATH,
// "IExplorer" standing for the desktop's own choice of browser.
QString defaultBrowserProgram(int radio);

// The product page, installed beside the program in share/quendrilo.
QString findProductPage();

} // namespace quendrilo::ui
