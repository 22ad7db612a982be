#include "frmPassLogin.h"

#include "cashierlookup.h"
#include "db.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "frmBigKeyBoard.h"
#include "frmSelection.h"
#include "general.h"
#include "mdiPrincipal.h"
#include "screens.h"
#include "security.h"
#include "session.h"
#include "settings.h"
#include "stationsettings.h"
#include "signon.h"
#include "singlewindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pos {

namespace {
SingleWindow<frmPassLogin> theLogin("login", OnReset::Delete);
// The counter that the login per sale hid, to be shown again.
SingleWindow<QWidget> hiddenCounter("counter hidden by the login per sale");
const char *counterScreen(int which)
{
    return which == kTouchInvoiceEntry ? Screens::kTouchInvoiceEntry : Screens::kInvoiceEntry;
}
} // namespace

frmPassLogin *frmPassLogin::instance() { return theLogin.get(); }

frmPassLogin *frmPassLogin::load()
{
    // Once the main window is there, the login is a window of its own: the
    // window system keeps an owned window in front of its owner.
    mdiPrincipal *owner = mdiPrincipal::instance();
    frmPassLogin *l = theLogin.load([owner] { return new frmPassLogin(owner); });
    if (owner && l->parentWidget() != owner && !l->isVisible())
        l->setParent(owner, l->windowFlags());
    return l;
}

frmPassLogin::frmPassLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmPassLogin");
    setWindowTitle("Login");
    session().gTouchButtonsState = false;

    auto *grid = new QGridLayout(this);
    lblPaused_0 = new QLabel("Login...", this);
    lblPaused_0->setObjectName("lblPaused_0");
    lblPaused_0->setStyleSheet("font-size: 16pt; font-weight: bold;");
    lblPassword = new QLabel("Password:", this);
    lblPassword->setObjectName("lblPassword");
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName("txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setMinimumWidth(220);
    cmdOK = new QPushButton("&OK (F2)", this);
    cmdOK->setObjectName("cmdOK");
    cmdExit = new QPushButton("&Exit (F3)", this);
    cmdExit->setObjectName("cmdExit");
    chameleonButton1 = new QPushButton("&OK (F2)", this);
    chameleonButton1->setObjectName("chameleonButton1");
    chameleonButton1->setMinimumHeight(56);
    chameleonButton2 = new QPushButton("&Exit (F3)", this);
    chameleonButton2->setObjectName("chameleonButton2");
    chameleonButton2->setMinimumHeight(56);
    Label1 = new QLabel(kNotice, this);
    Label1->setObjectName("Label1");
    Label1->setStyleSheet("color: #b00000; font-weight: bold;");
    Label1->hide();
    Label2 = new QLabel("Version " + ProgramVersion(), this);
    Label2->setObjectName("Label2");

    grid->addWidget(lblPaused_0, 0, 0, 1, 4);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(txtPassword, 1, 1, 1, 3);
    grid->addWidget(cmdOK, 2, 2);
    grid->addWidget(cmdExit, 2, 3);
    grid->addWidget(chameleonButton1, 3, 0, 1, 2);
    grid->addWidget(chameleonButton2, 3, 2, 1, 2);
    grid->addWidget(Label1, 4, 0, 1, 4);
    grid->addWidget(Label2, 5, 0, 1, 4);

    tmrHide = new QTimer(this);
    tmrHide->setObjectName("tmrHide");
    tmrHide->setInterval(1500);
    connect(tmrHide, &QTimer::timeout, this, [this] {
        tmrHide->stop();
        Label1->hide();
    });

    for (QPushButton *b : {cmdOK, cmdExit, chameleonButton1, chameleonButton2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->installEventFilter(this);
    }
    txtPassword->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmPassLogin::OK);
    connect(chameleonButton1, &QPushButton::clicked, this, &frmPassLogin::TouchOK);
    connect(cmdExit, &QPushButton::clicked, this, &frmPassLogin::Exit);
    connect(chameleonButton2, &QPushButton::clicked, this, &frmPassLogin::Exit);
    FitTitle(this);
}

void frmPassLogin::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A touch station without a keyboard types the password on screen.
    frmBigKeyBoard::showFor(this, KeyboardTarget::Login, txtPassword, 6700);
    activateWindow();
    txtPassword->setFocus();
}

bool frmPassLogin::eventFilter(QObject *o, QEvent *e)
{
    // The login sees F2 and F3 before its controls do.
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_F2 || k->key() == Qt::Key_F3) {
            keyPressEvent(k);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmPassLogin::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F2: OK(); return;
    case Qt::Key_F3: Exit(); return;
    case Qt::Key_Escape: return; // the login is left only through Exit or a sign-on
    default: QDialog::keyPressEvent(e);
    }
}

void frmPassLogin::closeEvent(QCloseEvent *e)
{
    // The login is left by a sign-on or Exit; its close box does nothing
    // (only the end of the program closes it).
    if (!gConn().isOpen()) {
        QDialog::closeEvent(e);
        return;
    }
    e->ignore();
}

void frmPassLogin::OK() { signOn(false); }
void frmPassLogin::TouchOK() { signOn(true); }

void frmPassLogin::Exit()
{
    theLogin.clear();
    hide();
    if (!EndProgram()) {
        // The cashier could not be signed off: the program goes on.
        theLogin.set(this);
        show();
        txtPassword->setFocus();
        return;
    }
    deleteLater();
}

void frmPassLogin::wrongPassword(bool touch)
{
    if (touch) {
        Label1->show();
        tmrHide->start();
    } else {
        Ui::msgBox(kInvalid, Ui::Buttons::Ok, Ui::Icon::Critical, "Failed...", this);
    }
    txtPassword->clear();
    txtPassword->setFocus();
}

void frmPassLogin::signOn(bool touch)
{
    CashierLookup::Result found;
    std::optional<SignOn::Cashier> cashier;
    try {
        found = CashierLookup::find(txtPassword->text());
        if (!found.id.isEmpty())
            cashier = SignOn::readCashier(found.id);
    } catch (const DbError &e) {
        // Not a wrong password: nobody is signed on, and the cashier tries again.
        ShowDbFailure(kCashiersUnread, e, this, "Failed...", Ui::Icon::Critical);
        txtPassword->clear();
        txtPassword->setFocus();
        return;
    }
    if (found.tableEmpty) {
        if (touch)
            afterTouchSignOn();
        return;
    }
    if (!cashier) {
        wrongPassword(touch);
        return;
    }

    // The records first, all or nothing: a failure signs nobody on.
    std::optional<ShiftCounters> restored;
    const QString previous = session().gCashierID;
    try {
        // Another cashier who was signed on here is signed off with it.
        restored = SignOn::markSignedOn(*cashier, registerNumber(), previous);
    } catch (const DbError &e) {
        ShowDbFailure("The sign-on could not be saved: nobody is signed on.", e, this, "Failed...", Ui::Icon::Critical);
        txtPassword->clear();
        txtPassword->setFocus();
        return;
    }
    SignOn::enterSession(*cashier, restored);
    txtPassword->clear();

    mdiPrincipal *mw = mdiPrincipal::load();
    mw->RebuildMenu();
    mw->setUnlocked(true);
    mw->setPanel(2, cashier->id);
    mw->setPanel(3, "Cashier Name: " + cashier->name);
    mw->setPanel(10, cashier->level);
    mw->show();
    mw->Activate();
    SignOn::afterSignOn(mw);

    // The login is done with: the rest happens on the main window.
    hide();
    theLogin.forget(this);
    const bool relogin = session().gReloginAfterSale;
    session().gReloginAfterSale = false;

    const bool salesStation = StationSettings::isSalesStation();
    bool counterShown = false;
    if (salesStation) {
        const bool touchCounter = StationSettings::touchCounterAtSignOn();
        counterShown = OpenCounter(touchCounter, mw);
        if (!counterShown)
            // Signed on all the same: the cashier works from the main menu.
            Ui::msgBox(QStringLiteral("You may not open the register (%1); the main menu is open.")
                           .arg(touchCounter ? "Touch Invoice Entry" : "Invoice Entry"),
                       Ui::Buttons::Ok, Ui::Icon::Information, "Access...", mw);
    }
    // The login per sale: the counter that waited is shown again, unless
    // the new cashier may not use it.
    if (relogin && hiddenCounter && (counterShown || !salesStation)) {
        hiddenCounter->show();
        hiddenCounter->raise();
    }
    hiddenCounter.clear();
    if (counterShown)
        SetMainMenuEnabled(false);
    // Unloaded: the next showing is a fresh login.
    theLogin.forget(this);
    deleteLater();
}

void frmPassLogin::afterTouchSignOn()
{
    Session &s = session();
    if (!s.gReloginAfterSale)
        return;
    s.gReloginAfterSale = false;
    if (QWidget *c = hiddenCounter.get())
        c->show();
    else
        Screens::open(counterScreen(s.gLoginReturnCounter));
    hiddenCounter.clear();
    SetMainMenuEnabled(true);
}

void ShowLogin()
{
    frmPassLogin *l = frmPassLogin::load();
    auto toFront = [l] {
        l->raise();
        l->activateWindow();
        l->txtPassword->setFocus();
    };
    l->show();
    toFront();
    // Opened from a menu, the window system gives the activation back to
    // the menu's window once the menu has closed: take it again after that.
    QTimer::singleShot(0, l, [l, toFront] {
        if (l->isVisible())
            toFront();
    });
}

void ShowLoginModal()
{
    frmPassLogin *l = frmPassLogin::load();
    l->exec();
}

void ReloginAfterSale(QWidget *counter, int returnCounter)
{
    frmPassLogin *l = frmPassLogin::load();
    l->chameleonButton1->hide();
    Session &s = session();
    s.gLoginReturnCounter = returnCounter;
    SetMainMenuEnabled(false);
    hiddenCounter.set(counter);
    if (counter)
        counter->hide();
    s.gReloginAfterSale = true;
    l->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ShowLogin();
    l->txtPassword->setFocus();
}

} // namespace pos
