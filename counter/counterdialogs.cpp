/*
 * Builds the small windows a sale counter puts up and registers the openers for price check,
 * pause, not found and quantity. The age and item message dialogs open without blocking and report
 * through a done callback when they finish, while the not-found dialog is run with exec. Price
 * check and pause are free-standing windows that delete themselves on closing: their openers
 * disable the counters first, and closing or unlocking enables them again, so the two halves must
 * stay paired. Hidden labels carry the required age and the paused cashier from the opener to the
 * OK handler.
 */
#include "counterdialogs.h"
#include "general.h"

#include "countershell.h"
#include "db.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "frmItemPrice.h"
#include "frmQty.h"
#include "mainwindow.h"
#include "moneyentry.h"
#include "programstate.h"
#include "salerecords.h"
#include "screens.h"
#include "security.h"
#include "session.h"
#include "supervisor.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

namespace {
QPushButton *button(const QString &text, const char *name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    // In a QDialog, Enter would otherwise also click an auto-default button. The age dialog
    // already connects returnPressed to OK, so one Enter could run the check twice.
    b->setAutoDefault(false);
    return b;
}
QLineEdit *lineEdit(const char *name, const QString &text = {})
{
    auto *e = new QLineEdit(text);
    e->setObjectName(name);
    return e;
}
QLabel *label(const char *name, const QString &text = {})
{
    auto *l = new QLabel(text);
    l->setObjectName(name);
    return l;
}
// A dialog's F-key closes or acts through its button.
void onKey(QWidget *w, int key, QPushButton *b)
{
    // The shortcut belongs to w and goes with it. Going through click() means a disabled button
    // also disables its key.
    QObject::connect(new QShortcut(QKeySequence(key), w), &QShortcut::activated, b, &QPushButton::click);
}
QDate systemToday() { return QDate::currentDate(); }
// Both dialogs call today when OK is pressed, so a replaced function decides their verdicts until
// this step puts the system date back.
const ResetStep kResetToday("counter dialogs' today", [] {
    frmAgeVerify::today = systemToday;
    frmCheckDates::today = systemToday;
});
} // namespace

// --- Age -------------------------------------------------------------------

std::function<QDate()> frmAgeVerify::today = systemToday;

frmAgeVerify::frmAgeVerify(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmAgeVerify");
    setWindowTitle("Age Verify");
    FitTitle(this);
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel("Please enter Date of Birth:  MM/DD/YYYY"));
    txtDOB = lineEdit("txtDOB");
    // With a mask set, Qt emits returnPressed only when all eight digits are filled in. The OK
    // button has no such condition and can pass on a partly typed date.
    txtDOB->setInputMask("99/99/9999");
    v->addWidget(txtDOB);
    lblAgeAllowed = label("lblAgeAllowed");
    lblAgeAllowed->hide();
    v->addWidget(lblAgeAllowed);
    auto *h = new QHBoxLayout;
    cmdOK = button("&OK", "cmdOK");
    cmdOverride = button("O&verride", "cmdOverride");
    h->addWidget(cmdOK);
    h->addWidget(cmdOverride);
    v->addLayout(h);
    connect(cmdOK, &QPushButton::clicked, this, &frmAgeVerify::OK);
    connect(cmdOverride, &QPushButton::clicked, this, &frmAgeVerify::Override);
    connect(txtDOB, &QLineEdit::returnPressed, this, &frmAgeVerify::OK);
    txtDOB->setFocus();
}

// Returns at once, before the question is answered. The answer comes through done, which runs once
// when the dialog finishes, by button or by Esc, and receives allowed_ as the handlers left it.
// The dialog frees itself afterwards, so callers must not keep a pointer to it.
void frmAgeVerify::ask(QWidget *parent, int age, const QString &title, std::function<void(bool)> done)
{
    auto *dlg = new frmAgeVerify(parent);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->lblAgeAllowed->setText(QString::number(age));
    dlg->setWindowTitle(title);
    connect(dlg, &QDialog::finished, dlg, [dlg, done = std::move(done)] { done(dlg->allowed_); });
    dlg->open();
}

void frmAgeVerify::OK()
{
    const int age = Age(birthDateFromText(txtDOB->text()), today());
    // The required age comes from the hidden label that ask() filled; a text that is no number
    // would read as 0.
    const int required = lblAgeAllowed->text().trimmed().toInt();
    // The required age itself is enough: with 21 required, an age of 20 is refused and 21 passes.
    // A refusal closes the dialog too, so another date needs a new ask().
    if (required > age) {
        Ui::msgBox("This customer isn't old enough.", Ui::Buttons::Ok, Ui::Icon::Information,
                   QStringLiteral("Age Entered: %1 Age Required: %2").arg(age).arg(required), this);
        allowed_ = false;
        reject();
        return;
    }
    allowed_ = true;
    accept();
}

// Approval stands in for the date of birth, which is not looked at here. allowed_ is set before
// accept(), because the finished handler reads it while the dialog closes.
void frmAgeVerify::Override()
{
    if (!SupervisorApproves(this))
        return; // the cashier may still type the date of birth
    allowed_ = true;
    accept();
}

// --- Item message, not found -----------------------------------------------

frmItemMessageShow::frmItemMessageShow(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmItemMessageShow");
    setWindowTitle("Item # Message");
    FitTitle(this);
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel("PLU:"), 0, 0);
    Label1 = label("Label1");
    g->addWidget(Label1, 0, 1);
    g->addWidget(new QLabel("Message:"), 1, 0);
    lblLabelMessage = label("lblLabelMessage");
    lblLabelMessage->setWordWrap(true);
    g->addWidget(lblLabelMessage, 1, 1);
    cmdOK = button("&OK (F2)", "cmdOK");
    g->addWidget(cmdOK, 2, 1);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    onKey(this, Qt::Key_F2, cmdOK);
}

// Shows the message without blocking the caller. Whatever must wait until the cashier has seen it
// belongs in done, which runs for OK, F2 and Esc alike.
void frmItemMessageShow::showFor(QWidget *parent, const QString &code, const QString &message,
                                 std::function<void()> done)
{
    auto *dlg = new frmItemMessageShow(parent);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->Label1->setText(code);
    dlg->lblLabelMessage->setText(message);
    connect(dlg, &QDialog::finished, dlg, [done = std::move(done)] { done(); });
    dlg->open();
}

frmNotFound::frmNotFound(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmNotFound");
    setWindowTitle("Item Not Found...");
    FitTitle(this);
    auto *v = new QVBoxLayout(this);
    lblChange = label("lblChange", "This PLU/UPC doesn't exist.");
    v->addWidget(lblChange);
    auto *h = new QHBoxLayout;
    cmdOK = button("&OK (F2)", "cmdOK");
    cmdAddItem = button("Add Item", "cmdAddItem");
    h->addWidget(cmdOK);
    h->addWidget(cmdAddItem);
    v->addLayout(h);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdAddItem, &QPushButton::clicked, this, &frmNotFound::AddItem);
    onKey(this, Qt::Key_F2, cmdOK);
}

// Closes the notice before the access check, so that a supervisor override does not appear on top
// of it. The insert screen gets this dialog's parent as its owner, because the dialog is a local
// variable of its opener and is gone soon after.
void frmNotFound::AddItem()
{
    QWidget *owner = parentWidget();
    accept();
    if (AccessAllowed("Insert/add products"))
        Screens::open(Screens::kInsert, owner);
}

// --- Price check -----------------------------------------------------------

frmCheckPrices::frmCheckPrices(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmCheckPrices");
    setWindowTitle("Check Prices");
    FitTitle(this);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel("SCAN OR ENTER ITEMS"), 0, 0, 1, 2);
    txtPriceCheck = lineEdit("txtPriceCheck");
    g->addWidget(txtPriceCheck, 1, 0, 1, 2);
    txtPlu = lineEdit("txtPlu");
    txtDescription = lineEdit("txtDescription");
    txtPrice = lineEdit("txtPrice");
    // The three result boxes take rows 2 to 4, which leaves row at 5 for the buttons below the
    // loop.
    int row = 2;
    for (auto [caption, box] : {std::pair{"PLU:", txtPlu}, {"Description:", txtDescription}, {"Price:", txtPrice}}) {
        box->setReadOnly(true);
        g->addWidget(new QLabel(caption), row, 0);
        g->addWidget(box, row++, 1);
    }
    cmdClear = button("C&lear (F2)", "cmdClear");
    cmdClose = button("&Close (F11)", "cmdClose");
    g->addWidget(cmdClear, row, 0);
    g->addWidget(cmdClose, row, 1);
    connect(cmdClear, &QPushButton::clicked, this, &frmCheckPrices::Clear);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    onKey(this, Qt::Key_F2, cmdClear);
    onKey(this, Qt::Key_F11, cmdClose);
    txtPriceCheck->installEventFilter(this);
    txtPriceCheck->setFocus();
}

// Enter looks the item up from here, as this is a plain window without a dialog's default button.
// Returning true uses the key up, so the line edit never sees it.
bool frmCheckPrices::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPriceCheck && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            LookUp();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Fills the result boxes from the product found, with the first of its prices. A code that is not
// found empties every box for the next scan, whereas a failed read empties just the results.
void frmCheckPrices::LookUp()
{
    std::optional<Product> p;
    try {
        p = findProduct(txtPriceCheck->text().trimmed());
    } catch (const DbError &e) {
        // Not "not found": the code stays in its box for another try.
        for (QLineEdit *box : {txtPlu, txtDescription, txtPrice})
            box->clear();
        ShowDbFailure("The products could not be read; please try again.", e, this, "Failed...");
        txtPriceCheck->setFocus();
        return;
    }
    if (!p) {
        Ui::msgBox("Item was not found.", Ui::Buttons::Ok, Ui::Icon::Information, "Not Found...", this);
        Clear();
        return;
    }
    txtDescription->setText(p->description);
    txtPlu->setText(p->code);
    txtPrice->setText(p->prices[0].toCurrency());
}

void frmCheckPrices::Clear()
{
    for (QLineEdit *e : {txtPriceCheck, txtPlu, txtDescription, txtPrice})
        e->clear();
    txtPriceCheck->setFocus();
}

// Gives back the counters that the opener disabled. It sits in the close event so that F11, the
// button and the window's own close control all pass through it.
void frmCheckPrices::closeEvent(QCloseEvent *event)
{
    EnableVisibleCounters();
    event->accept();
}

// --- Pause -----------------------------------------------------------------

frmPaused::frmPaused(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName("frmPaused");
    setWindowTitle("Paused...");
    setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(this);
    v->addStretch();
    auto *face = new QLabel("Paused...");
    face->setStyleSheet("font-size: 36pt; font-weight: bold;");
    face->setAlignment(Qt::AlignCenter);
    v->addWidget(face);
    lblString = label("lblString");
    lblString->hide();
    v->addWidget(lblString);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(new QLabel("Password:"));
    txtPassword = lineEdit("txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    h->addWidget(txtPassword);
    cmdOK = button("&OK (F2)", "cmdOK");
    h->addWidget(cmdOK);
    h->addStretch();
    v->addLayout(h);
    Label1 = label("Label1", "Invalid password, please try again...");
    Label1->setStyleSheet("color: red;");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->hide();
    v->addWidget(Label1);
    v->addStretch();
    // The warning hides itself after one interval. Starting the running timer again on another
    // wrong password begins the interval anew.
    tmrHide.setSingleShot(true);
    tmrHide.setInterval(kInvalidShownMs);
    connect(&tmrHide, &QTimer::timeout, Label1, &QLabel::hide);
    connect(cmdOK, &QPushButton::clicked, this, &frmPaused::OK);
    onKey(this, Qt::Key_F2, cmdOK);
    txtPassword->installEventFilter(this);
    txtPassword->setFocus();
}

bool frmPaused::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPassword && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_F2) {
            OK();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Unlocks when the typed password identifies the right person. The paused cashier is read from the
// hidden label, filled when the pause began, and not from the session.
void frmPaused::OK()
{
    const QString cashier = lblString->text();
    const QString typed = txtPassword->text();
    bool rowExists = false;
    QString who;
    try {
        // A cashier without a row gives an invalid value here, which is no error; it only changes
        // who may unlock.
        rowExists = gConn().scalar(R"(SELECT 1 FROM "Checkers" WHERE "IDNumber" = ?)", {cashier}).isValid();
        if (!typed.isEmpty())
            who = CashierIdByPassword(typed);
    } catch (const DbError &e) {
        // Not a wrong password: the counter stays locked for another try.
        ShowDbFailure(kCashiersUnread, e, this, "Failed...", Ui::Icon::Critical);
        txtPassword->clear();
        txtPassword->setFocus();
        return;
    }
    // Only the paused cashier unlocks; a cashier whose row is gone needs a
    // supervisor.
    const bool unlocks = !who.isEmpty() && (rowExists ? who == cashier : IsSupervisor(who));
    // If "12" is paused and has a row, the password of "7" fails even when "7" is a supervisor. If
    // the row of "12" is gone, "7" unlocks only as a supervisor. An empty password leaves who
    // empty and fails in both cases.
    if (!unlocks) {
        Label1->show();
        tmrHide.start();
        txtPassword->clear();
        txtPassword->setFocus();
        return;
    }
    // Must be set before close(), since closeEvent refuses to close while it is false and the
    // pause window would stay up over enabled counters.
    unlocked_ = true;
    EnableVisibleCounters();
    SetMainMenuEnabled(true);
    close();
}

void frmPaused::closeEvent(QCloseEvent *event)
{
    if (unlocked_)
        event->accept();
    else
        event->ignore(); // there is no way out but the password
}

// --- Check dates -------------------------------------------------------------

std::function<QDate()> frmCheckDates::today = systemToday;

frmCheckDates::frmCheckDates(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmCheckDates");
    setWindowTitle("Check Dates");
    FitTitle(this);
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel("Enter First Day / Last Day to Use"), 0, 0, 1, 2);
    g->addWidget(new QLabel("FIRST DAY TO USE"), 1, 0);
    g->addWidget(new QLabel("LAST DAY TO USE"), 1, 1);
    txtFrom = lineEdit("txtFrom");
    txtTo = lineEdit("txtTo");
    for (QLineEdit *e : {txtFrom, txtTo}) {
        // The placeholder is only a hint: a box left blank still hands checkDates an empty text.
        e->setPlaceholderText("MMDDYY");
        e->setMaxLength(6);
    }
    g->addWidget(txtFrom, 2, 0);
    g->addWidget(txtTo, 2, 1);
    cmdOK = button("&OK (F2)", "cmdOK");
    cmdCancel = button("&Cancel (F3)", "cmdCancel");
    g->addWidget(cmdOK, 3, 0);
    g->addWidget(cmdCancel, 3, 1);
    connect(cmdOK, &QPushButton::clicked, this, &frmCheckDates::OK);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    onKey(this, Qt::Key_F2, cmdOK);
    onKey(this, Qt::Key_F3, cmdCancel);
    txtFrom->setFocus();
}

// Each refusal keeps the dialog open and puts the cursor in the box it concerns, so the dates can
// be corrected. Only an accepted pair closes it with the accepted result.
void frmCheckDates::OK()
{
    auto tell = [this](const QString &text, const QString &title, QLineEdit *focus) {
        Ui::msgBox(text, Ui::Buttons::Ok, Ui::Icon::Information, title, this);
        focus->setFocus();
    };
    switch (checkDates(txtFrom->text(), txtTo->text(), today())) {
    case CheckDatesVerdict::MissingFrom: tell("Please enter a From date.", "From...", txtFrom); return;
    case CheckDatesVerdict::MissingTo: tell("Please enter a To date.", "To...", txtTo); return;
    case CheckDatesVerdict::Expired: tell("This check is not valid anymore.", "Check...", txtTo); return;
    case CheckDatesVerdict::NotYetValid: tell("This check is not valid yet.", "Check...", txtFrom); return;
    case CheckDatesVerdict::Accepted: accept(); return;
    }
}

// --- Openers -----------------------------------------------------------------

void registerCounterDialogs()
{
    Screens::provide(Screens::kCheckPrices, [](QWidget *caller) {
        // The counters are disabled before the window shows, and its closeEvent enables them
        // again. The window has no parent and is deleted when it closes.
        DisableCounters();
        auto *w = new frmCheckPrices;
        Q_UNUSED(caller);
        w->show();
        w->activateWindow();
        Screens::tryOpen(Screens::kBigKeyBoard, w, KeyboardFor{KeyboardTarget::CheckPrice, w->txtPriceCheck, 2500});
    });
    Screens::provide(Screens::kPaused, [](QWidget *) {
        auto *w = new frmPaused;
        // The cashier is fixed at this moment: OK compares with this text, so a later change of
        // the session does not alter who can unlock.
        w->lblString->setText(session().gCashierID);
        DisableCounters();
        SetMainMenuEnabled(false);
        w->showMaximized();
        w->activateWindow();
        w->txtPassword->setFocus();
        Screens::tryOpen(Screens::kBigKeyBoard, w, KeyboardFor{KeyboardTarget::Paused, w->txtPassword});
    });
    Screens::provide(Screens::kNotFound, [](QWidget *caller) {
        // exec() keeps the opener waiting until the notice is closed, so a local dialog is enough
        // and needs no delete-on-close.
        frmNotFound dlg(caller);
        dlg.exec();
    });
    Screens::provide(Screens::kQty, [](QWidget *caller) { frmQty::open(caller); });
}

} // namespace pos
