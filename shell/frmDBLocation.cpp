/*
 * Edits the station's database path and restarts the program when it has changed. Two labels carry
 * the way the dialog was opened: the text of lblFromMenu marks an opening from the menu, and a
 * shown lblInfo without that mark means the start could not open the database. OK and Cancel use
 * this to decide whether a session must be signed off, the connection closed or the splash
 * skipped. The path is compared with the one present when the dialog was shown.
 */
#include "frmDBLocation.h"

#include "dialogs.h"
#include "general.h"
#include "db.h"
#include "process.h"
#include "settings.h"
#include "stationsettings.h"
#include "startup.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pos {

frmDBLocation::frmDBLocation(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmDBLocation");
    setWindowTitle("Database Location");
    auto *grid = new QGridLayout(this);
    auto *lbl = new QLabel("Path:", this);
    txtPath = new QLineEdit(this);
    txtPath->setObjectName("txtPath");
    txtPath->setMinimumWidth(420);
    cmdBrowse = new QPushButton("... (F4)", this);
    cmdBrowse->setObjectName("cmdBrowse");
    cmdOK = new QPushButton("&OK (F2)", this);
    cmdOK->setObjectName("cmdOK");
    cmdCancel = new QPushButton("&Cancel (F3)", this);
    cmdCancel->setObjectName("cmdCancel");
    auto *hint = new QLabel("Hint: ask for help with setting up the database connection. The way the "
                            "connection is set up raises or lowers its speed. A path names the store's "
                            "database file; postgresql://user@server:5432/store names a database server.",
                            this);
    hint->setWordWrap(true);
    lblInfo = new QLabel(kDesignInfo, this);
    lblInfo->setObjectName("lblInfo");
    lblInfo->setStyleSheet("color: #b00000; font-weight: bold;");
    // Sets the explicit hidden state that notFoundMode() reads through isHidden(). Whoever opens
    // the dialog for a failed start has to show this label.
    lblInfo->hide();
    lblFromMenu = new QLabel(this);
    lblFromMenu->setObjectName("lblFromMenu");
    // Serves as a flag, not as display: its text is what fromMenu() reads.
    lblFromMenu->hide();

    grid->addWidget(lbl, 0, 0);
    grid->addWidget(txtPath, 0, 1);
    grid->addWidget(cmdBrowse, 0, 2);
    grid->addWidget(lblInfo, 1, 0, 1, 3);
    grid->addWidget(hint, 2, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 3, 0, 1, 3);

    for (QPushButton *b : {cmdOK, cmdCancel, cmdBrowse}) {
        // Push buttons in a QDialog are auto-default, so Enter in the path box would otherwise
        // click one of them.
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }
    txtPath->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmDBLocation::OK);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDBLocation::Cancel);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmDBLocation::Browse);

    txtPath->setText(StationSettings::value(StationSettings::kDbPath));
    FitTitle(this);
}

// Only the exact text "True" counts; the empty label from the constructor means the dialog was not
// opened from the menu.
bool frmDBLocation::fromMenu() const { return lblFromMenu->text() == "True"; }

// Opened by the start because the database could not be opened: the
// notice tells why (kNotFound, or what is wrong with the file).
bool frmDBLocation::notFoundMode() const { return !lblInfo->isHidden() && !fromMenu(); }

void frmDBLocation::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Taken at showing, not in the constructor, so a path filled in by the opener in between
    // counts as the starting point.
    shownPath_ = txtPath->text();
}

bool frmDBLocation::eventFilter(QObject *o, QEvent *e)
{
    // The screen sees its keys before its controls do.
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_F2 || k->key() == Qt::Key_F3 || k->key() == Qt::Key_F4) {
            keyPressEvent(k);
            // Ends the event here. If it went on, an unhandled key would travel from the control
            // up to the dialog and run the same action twice.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmDBLocation::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F2: OK(); return;
    case Qt::Key_F3: Cancel(); return;
    case Qt::Key_F4: Browse(); return;
    // Handled here because the default for Escape is a plain reject, which would not close the
    // connection as Cancel() does.
    case Qt::Key_Escape: Cancel(); return;
    default: QDialog::keyPressEvent(e);
    }
}

void frmDBLocation::Browse()
{
    QString f = Ui::chooseFile("Database path...", "Store database (*.db *.sqlite);;All files (*)", true, this,
                               txtPath->text());
    // An empty name leaves the typed path alone. A chosen file only fills the box; nothing is
    // stored before OK.
    if (!f.isEmpty())
        txtPath->setText(f);
}

void frmDBLocation::OK()
{
    // An unchanged path ends the dialog as rejected, with nothing stored and no restart.
    if (txtPath->text() == shownPath_) {
        reject();
        return;
    }
    // Stored before either restart below, since the new instance takes its path from the station
    // settings.
    StationSettings::set(StationSettings::kDbPath, txtPath->text().trimmed());
    restarted_ = true;
    if (fromMenu()) {
        // A new database means a new session: the cashier is signed off in
        // the database being left, then the station starts on the new one.
        Ui::msgBox("System will Log Off right now.", Ui::Buttons::Ok, Ui::Icon::Information, "Log off...", this);
        accept();
        // The sign-off is written to the old database, so it has to come before the restart.
        Startup::logOffForRestart();
        Process::restartProgram();
        return;
    }
    // After a not-found start the new instance goes straight to the login;
    // after the first set-up it shows the splash first.
    const bool skipSplash = notFoundMode();
    accept();
    // There is no cashier to sign off on this way, so the connection is simply closed before the
    // new instance is started.
    gConn().close();
    Process::restartProgram(skipSplash ? QStringList{Process::kSkipSplash} : QStringList{});
}

void frmDBLocation::Cancel()
{
    // Opened from the menu, the running session still needs its connection; otherwise it is closed
    // along with the dialog.
    if (!fromMenu())
        gConn().close();
    reject();
}

} // namespace pos
