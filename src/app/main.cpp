#include "cli/commandline.h"
#include "ui/unit1.h"

#include <QApplication>

#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    using namespace quendrilo;

    cli::CommandLine cl;
    try {
        cl = cli::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        std::fputs("quendrilo: out of memory\n", stderr);
        return replay::kExitFailure;
    }
    if (cl.mode != cli::Mode::Window) {
        std::ios::sync_with_stdio(false);
        return cli::commandLineMain(cl, files::descriptorReader(0), std::cout, std::cerr);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrilo"));
    QApplication::setOrganizationName(QStringLiteral("Quendrilo"));
    ui::TForm1 form;
    form.show();
    return QApplication::exec();
}
