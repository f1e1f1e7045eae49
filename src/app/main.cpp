#include "cli/commandline.h"
#include "ui/unit1.h"

#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    using namespace quendrilo;

    const std::vector<std::string> args(argv + 1, argv + argc);
    const cli::CommandLine cl = cli::parseCommandLine(args);
    if (cl.mode != cli::Mode::Window) {
        std::ios::sync_with_stdio(false);
        return cli::commandLineMain(cl, std::cin, std::cout, std::cerr);
    }

    QApplication app(argc, argv);
    // No organization: the user's data location, where the journals go, is
    // ~/.local/share/quendrilo on Linux.
    QApplication::setApplicationName(QStringLiteral("quendrilo"));
    ui::TForm1 form;
    form.show();
    return QApplication::exec();
}
