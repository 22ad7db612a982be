#include "process.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdlib>

namespace pos::Process {

namespace {
RestartHandler &handler()
{
    static RestartHandler h;
    return h;
}
}

void setRestartHandler(RestartHandler h) { handler() = std::move(h); }

void restartProgram(const QStringList &arguments)
{
    if (handler()) {
        handler()(arguments);
        return;
    }
    // A failed start is not reported: this instance ends all the same, and
    // the next manual start uses whatever path was saved.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
    std::_Exit(0);
}

bool startProgram(const QString &path, const QStringList &arguments)
{
    return QProcess::startDetached(path, arguments);
}

} // namespace pos::Process
