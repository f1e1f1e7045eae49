/*
 * Decides whether a command-line argument is one of the Qt options listed here, matching its name
 * after one or two dashes and up to any '='.
 */
#include "cli/windowoptions.h"

#include <array>

namespace quendrilo::cli {

namespace {

constexpr std::array<QtOption, 24> kQtOptions{{
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"reverse", false},
    {"session", true},
    {"testability", false},
    {"qmljsdebugger", true},
    {"display", true},
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"name", true},
    {"visual", true},
    {"ncols", true},
    {"cmap", false},
    {"nograb", false},
    {"dograb", false},
    {"style", true},
    {"stylesheet", true},
    {"widgetcount", false},
}};

} // namespace

const QtOption* qtOption(std::string_view arg)
{
    if (!arg.starts_with('-'))
        return nullptr;
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    // For "--style=fusion" the dashes go first, leaving "style=fusion", whose name is "style";
    // with no '=', find gives npos and the name is the whole rest.
    const std::string_view name = arg.substr(0, arg.find('='));
    // A flag without a value matches only bare: "-reverse" does, but "-reverse=x" does not,
    // because its name is shorter than the argument.
    for (const QtOption& o : kQtOptions)
        if (o.name == name && (o.value || name.size() == arg.size()))
            return &o;
    return nullptr;
}

} // namespace quendrilo::cli
