#pragma once

#include <string_view>

namespace quendrilo::cli {

// The options Qt's application objects take from the window's command line
// (QGuiApplication's, those of its X11 platform, QApplication's), written
// with one dash or two; one that takes a value has it next, or after '='.
// The window's program (src/app/window.cpp) leaves them to Qt; the command
// line knows them here, without Qt, so that it tells them from a mistyped
// command or option before the window starts.
struct QtOption {
    std::string_view name;
    bool value; // it takes a value
};

// The Qt option `arg` is, if it is one.
const QtOption* qtOption(std::string_view arg);

} // namespace quendrilo::cli
