/*
 * Hands calls on to the one main window, so that callers need not include its class. The functions
 * that act on the window look it up at each call and do nothing while it is not loaded; the three
 * setters at the end go to static members, so they also work before that.
 */
#include "mainwindow.h"

#include "mdiPrincipal.h"

#include <QAction>

namespace pos {

QWidget *MainWindow() { return mdiPrincipal::instance(); }

void ShowMainWindowMaximized()
{
    if (mdiPrincipal *m = mdiPrincipal::instance())
        m->showMaximized();
}

void SetMainWindowFileEntries(bool exitOn, bool databasePathOn)
{
    if (mdiPrincipal *m = mdiPrincipal::instance()) {
        if (m->mnuFileExit)
            m->mnuFileExit->setEnabled(exitOn);
        if (m->mnuFileDatabasePath)
            m->mnuFileDatabasePath->setEnabled(databasePathOn);
    }
}

void SetMainWindowExitEnabled(bool on)
{
    if (mdiPrincipal *m = mdiPrincipal::instance(); m && m->mnuFileExit)
        m->mnuFileExit->setEnabled(on);
}

bool LogOffMainWindow()
{
    mdiPrincipal *m = mdiPrincipal::instance();
    if (!m)
        return false;
    m->LogOff();
    // True says that LogOff ran, not that the sign-off was saved.
    return true;
}

void SetCloseDayPoll(std::function<void()> handler) { mdiPrincipal::setCloseDayPoll(std::move(handler)); }
void SetImmediateMessagePoll(std::function<void()> handler)
{
    mdiPrincipal::setImmediateMessagePoll(std::move(handler));
}
void SetMessageWindow(std::function<void(const QString &, const QString &)> show)
{
    mdiPrincipal::setMessageWindow(std::move(show));
}

} // namespace pos
