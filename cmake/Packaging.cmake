# The Debian package: `cpack -G DEB` in a build tree. It holds what
# `cmake --install` puts under /usr; its dependencies are computed from the
# program's shared libraries by dpkg-shlibdeps (Debian package dpkg-dev).

set(CPACK_PACKAGE_NAME quendrilo)
set(CPACK_PACKAGE_VENDOR "Quendrilo developers")
# A placeholder address until the project has one of its own.
set(CPACK_PACKAGE_CONTACT "Quendrilo developers <quendrilo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "roulette tool for a differential method on the even chances")
# The long description, as lines of at most 72 characters (the package
# tools show it as it stands); an empty line starts a paragraph.
set(CPACK_PACKAGE_DESCRIPTION
    "Quendrilo is a desktop tool for European-roulette players. Each spin
is entered on a number pad laid out like the roulette table, or drawn
at random, and Quendrilo plays a differential method on the three
even-chance pairs (black/red, high/low, even/odd): two sub-systems per
pair, each with its own stake progression, combined into one net bet
per pair. The window shows the next net bets on the table, raises
stop-loss alarms, and keeps a letter history per pair and a notebook
with one row per spin.

From the command line it replays a recorded permanence with no window
and writes the notebook as CSV, backtests the method over long
recordings cut into sessions, and simulates many sessions of random
spins.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian keeps the programs of the games section in /usr/games (policy
# 11.11; lintian rejects a game in /usr/bin). Quendrilo installs to bin, so
# its package is in misc; a build configured with
# -DCMAKE_INSTALL_BINDIR=games makes a package of the games section.
if(CMAKE_INSTALL_BINDIR STREQUAL "games")
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
else()
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
endif()
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: Qt's platform
# plugins (the window), the faces the window asks for, and xdg-open for
# the product page.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins, fonts-liberation2, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
