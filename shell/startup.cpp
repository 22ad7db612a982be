/*
 * Brings the program from its station settings to a running event loop, or to an end when no
 * database can be used. Main opens the connection, shows the splash unless told to skip it, runs
 * the after-connect steps and, without a splash, opens the login itself. The login, the
 * after-connect steps and the sign-off are stored callbacks, so they must be set before they are
 * run; an unset one does nothing.
 */
#include "startup.h"

#include "db.h"
#include "frmDBLocation.h"
#include "frmSplash.h"
#include "process.h"
#include "settings.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace pos {

namespace Startup {

namespace {
std::function<void()> &loginOpener()
{
    static std::function<void()> f;
    return f;
}
std::function<void()> &afterConnect()
{
    static std::function<void()> f;
    return f;
}
std::function<void()> &logOff()
{
    static std::function<void()> f;
    return f;
}
}

void setLoginOpener(std::function<void()> opener) { loginOpener() = std::move(opener); }
void openLogin()
{
    if (loginOpener())
        loginOpener()();
}
void setAfterConnect(std::function<void()> step) { afterConnect() = std::move(step); }
void addAfterConnect(std::function<void()> step)
{
    // The earlier step is copied into the new one before the assignment replaces it, so steps run
    // in the order added: A, then B, then C. A later setAfterConnect drops the whole chain.
    afterConnect() = [before = afterConnect(), step = std::move(step)] {
        if (before)
            before();
        step();
    };
}
void runAfterConnect()
{
    if (afterConnect())
        afterConnect()();
}
void setLogOffForRestart(std::function<void()> f) { logOff() = std::move(f); }
void logOffForRestart()
{
    if (logOff())
        logOff()();
}

bool connectFromSettings(QString *why)
{
    const QString path = StationSettings::value(StationSettings::kDbPath);
    if (path.trimmed().isEmpty()) {
        if (why) *why = "No database path is set.";
        return false;
    }
    return gConn().open(path, StationSettings::value(StationSettings::kDbPassword), why);
}

} // namespace Startup

StartResult Main(const QStringList &arguments)
{
    const QString path = StationSettings::value(StationSettings::kDbPath);
    if (path.trimmed().isEmpty()) {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        frmDBLocation dlg;
        dlg.exec();
        return StartResult::Quit; // a saved path has restarted the program already
    }

    QString why;
    if (!Startup::connectFromSettings(&why)) {
        qWarning("database not opened: %s", qPrintable(why));
        frmDBLocation dlg;
        // The reason is shown only when the dialog has a path to show it for.
        if (!dlg.txtPath->text().isEmpty()) {
            // A file or database that is there but cannot be used (not a
            // store, read-only, too new for this program) is told as it is.
            dlg.lblInfo->setText(gConn().openFoundNothing() ? frmDBLocation::kNotFound : why);
            dlg.lblInfo->show();
        }
        dlg.exec();
        return StartResult::Quit;
    }

    const bool skipSplash = arguments.contains(Process::kSkipSplash);
    if (!skipSplash)
        (new frmSplash)->show(); // deletes itself when it closes
    // show() returns at once, so these steps run before Main hands control back to the event loop.
    Startup::runAfterConnect();
    if (skipSplash)
        Startup::openLogin();
    return StartResult::Running;
}

} // namespace pos
