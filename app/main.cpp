// Start of the program: one copy per user, the start screen, then the main window's load step.
#include "app/Form1.h"
#include "app/Start.h"
#include "platform/FileNames.h"
#include "platform/NumberLocale.h"
#include "platform/Settings.h"
#include "platform/widgets/QtPrompter.h"

#include <QApplication>
#include <exception>

namespace {

// Settings changed during the run and not yet written (the quit command writes its own) reach
// the store however the run ends normally; a file that cannot be written is told, naming it.
void WriteRemainingSettings() {
    try {
        platform::FlushSettingsAtEnd();
    } catch (const std::exception& error) {
        qWarning("Settings not written: %s", error.what());
    }
}

int Run(int argc, const char* const* argv) {
    app::Program program;
    // From the bytes the system gave, so that a file name that is not UTF-8 keeps its spelling.
    const app::StartOutcome outcome = app::StartProgram(
        program, app::CommandLineOf(platform::ProgramArguments(argc, argv).mid(1)),
        app::DefaultLockPath());
    if (outcome == app::StartOutcome::AlreadyRunning) {
        return 0;
    }
    if (outcome == app::StartOutcome::LoadFailed || outcome == app::StartOutcome::LockFailed) {
        return 1;
    }
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    // Qt's own file and colour dialogs rather than the desktop's: their texts then follow the
    // language chosen in the program (the main window installs its translation), as every other
    // text does, whatever the desktop's language.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    platform::KeepCNumberNotation();
    platform::InstallOnScreenPrompter();
    // The name is also the message boxes' default title. No display name is set: the window
    // system would append it to every window title ("DOVazov - file - DOVazov").
    QApplication::setApplicationName(QStringLiteral("DOVazov"));
    // The window closes through the quit command, which asks about a changed document first.
    QApplication::setQuitOnLastWindowClosed(false);

    // Qt took its own options out of argc and argv.
    const int code = Run(argc, argv);
    WriteRemainingSettings();
    return code;
}
