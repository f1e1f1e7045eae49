// The window's program: started by `quendrilo` for the window, so that the
// headless commands never load Qt.
#include "input/quote.h"
#include "ui/window/unit1.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// While the application object is made, Qt's messages are held back: when
// no display can be reached Qt ends the program with a fatal message (and
// a core), which becomes one line that says what works without a display,
// and status 1. Otherwise what was held back is passed on.
class StartUpMessages {
public:
    StartUpMessages() { previous_ = qInstallMessageHandler(&StartUpMessages::take); }
    ~StartUpMessages()
    {
        qInstallMessageHandler(previous_);
        for (const Held& m : held_)
            previous_(m.type, QMessageLogContext(), m.text);
    }
    StartUpMessages(const StartUpMessages&) = delete;
    StartUpMessages& operator=(const StartUpMessages&) = delete;

private:
    struct Held {
        QtMsgType type;
        QString text;
    };

    static void take(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtFatalMsg) {
            std::fputs("quendrilo: no display found; the window needs one, and 'quendrilo replay' "
                       "(or --replay) works without one\n",
                       stderr);
            std::_Exit(1);
        }
        held_.push_back({type, text});
    }

    static inline QtMessageHandler previous_ = nullptr;
    static inline std::vector<Held> held_;
};

} // namespace

int main(int argc, char* argv[])
{
    using namespace quendrilo;

    // Qt takes its own standard options (-platform, -style, -reverse, ...,
    // which the command line knows from cli/windowoptions.h) out of the
    // arguments; anything left is not for the window.
    std::unique_ptr<QApplication> app;
    {
        const StartUpMessages quiet;
        app = std::make_unique<QApplication>(argc, argv);
    }
    if (argc > 1) {
        std::fprintf(stderr, "quendrilo: unexpected argument %s (see --help)\n",
                     files::quoteName(argv[1]).c_str());
        return 2;
    }
    // No organization: the user's data location, where the journals go, is
    // ~/.local/share/quendrilo on Linux.
    QApplication::setApplicationName(QStringLiteral("quendrilo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.quendrilo.Quendrilo"));
    ui::TForm1 form;
    form.show();
    // Once the window shows: whether the last run met the capacity stop.
    QTimer::singleShot(0, &form, &ui::TForm1::tellOfTheLastRun);
    return QApplication::exec();
}
