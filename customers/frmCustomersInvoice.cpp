/*
 * Shows one customer's details and account figures and starts the work that can be done with them.
 * openFor() reads the counter's customer, builds the panel and fills it through showWalkIn() or
 * showCustomer(). The actions then take the customer from the text in the number and identifier
 * boxes, so those two boxes are the panel's record of whom it is about. Function keys run through
 * the buttons by way of keys_, and each way of closing ends in done(), which gives the counters
 * back.
 */
#include "frmCustomersInvoice.h"

#include "counterworkspace.h"
#include "customerpanel.h"
#include "customerrecords.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "frmCustomerFind.h"
#include "frmAdjAmount.h"
#include "frmCustomerUndelete.h"
#include "frmInvoicePayment.h"
#include "screens.h"
#include "security.h"
#include "singlewindow.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace pos {

namespace {
SingleWindow<frmCustomersInvoice> loaded("customer account panel");

// Stands for "no date". It is also the pickers' minimum, and a date edit at its minimum shows its
// special text, here a blank.
const QDate kNoDate(1900, 1, 1);

QString text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
} // namespace

frmCustomersInvoice *frmCustomersInvoice::instance() { return loaded.get(); }

// Opens the panel for a counter's current customer. The record is read before the panel is
// created, so a failed read has no half-filled window to take down. A walk-in sale needs no read,
// and a customer who is not found gives a panel with empty boxes.
void frmCustomersInvoice::openFor(QWidget *caller)
{
    CounterWorkspace *ws = asWorkspace(caller);
    const bool fromButton = counterContext().gCustomerPanelRoute == CustomerPanelRoute::CustomersButton;
    QSqlRecord customer;
    if (ws && !ws->walkIn()) {
        try {
            customer = customerById(ws->customerId().trimmed().toLongLong());
        } catch (const DbError &e) {
            // Not "no such customer": nothing opens, and the counter is
            // the cashier's again.
            ShowDbFailure("The customer could not be read; please try again.", e, caller);
            ws->counterWindow()->setEnabled(true);
            return;
        }
    }
    auto *panel = new frmCustomersInvoice(caller);
    if (ws) {
        if (ws->walkIn())
            panel->showWalkIn();
        else if (!customer.isEmpty())
            panel->showCustomer(customer, fromButton ? Fill::Button : Fill::Every);
    }
    panel->setEnabled(true); // a window of its own, though the counter is disabled
    // The Customers button opens a modeless panel that deletes itself on close. By the other route
    // exec() blocks the caller until the panel closes, and it is deleted here; setting the delete
    // attribute there too would free it twice.
    if (fromButton) {
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->show();
        panel->activateWindow();
    } else {
        panel->exec();
        delete panel;
    }
}

frmCustomersInvoice::frmCustomersInvoice(QWidget *caller) : QDialog(caller), caller_(caller)
{
    // Registered first, so instance() finds the panel while the rest of it is being built.
    loaded.set(this);
    setObjectName("frmCustomersInvoice");
    setWindowTitle(QString());
    auto *root = new QVBoxLayout(this);
    auto heading = [root](const QString &caption) {
        auto *l = new QLabel(caption);
        l->setStyleSheet("font-weight: bold;");
        root->addWidget(l);
    };
    // The filter is installed on every box, although eventFilter() acts on just the credit limit
    // among them.
    auto box = [this](const char *name) {
        auto *b = new QLineEdit;
        b->setObjectName(name);
        b->setReadOnly(true); // the panel shows; what is typed would never be stored
        b->installEventFilter(this);
        return b;
    };
    txtCNumber = box("txtCNumber");
    txtCID = box("txtCID");
    txtFirstName = box("txtFirstName");
    txtLastName = box("txtLastName");
    txtCompanyName = box("txtCompanyName");
    txtContact = box("txtContact");
    txtStreet = box("txtStreet");
    txtCity = box("txtCity");
    txtState = box("txtState");
    txtZipCode = box("txtZipCode");
    txtCounty = box("txtCounty");
    txtCountry = box("txtCountry");
    txtWorkphone = box("txtWorkphone");
    txtFax = box("txtFax");
    txtHomePhone = box("txtHomePhone");
    txtPriceLevel = box("txtPriceLevel");
    txtResellerNumber = box("txtResellerNumber");
    txtTobaccoLicense = box("txtTobaccoLicense");
    txtCreditLimit = box("txtCreditLimit");
    txtCurBalance = box("txtCurBalance");
    txtAmount = box("txtAmount");
    txtBalance = box("txtBalance");
    // The minimum and the date are both kNoDate, so a picker starts out blank until showCustomer()
    // gives it a real date.
    auto picker = [this](const char *name) {
        auto *d = new QDateEdit;
        d->setObjectName(name);
        d->setReadOnly(true);
        d->setDisplayFormat("MM/dd/yyyy");
        d->setMinimumDate(kNoDate);
        d->setSpecialValueText(" ");
        d->setDate(kNoDate);
        d->installEventFilter(this);
        return d;
    };
    dtpLastDate = picker("dtpLastDate");
    dtpDate = picker("dtpDate");

    heading("CUSTOMER INFORMATION");
    auto *info = new QGridLayout;
    root->addLayout(info);
    const std::pair<const char *, QWidget *> left[] = {
        {"Number:", txtCNumber},     {"ID:", txtCID},         {"First name:", txtFirstName},
        {"Last name:", txtLastName}, {"Company name:", txtCompanyName}, {"Contact:", txtContact},
        {"Street", txtStreet},       {"City", txtCity},       {"State", txtState},
    };
    const std::pair<const char *, QWidget *> right[] = {
        {"Zipcode", txtZipCode},         {"County", txtCounty},     {"Country", txtCountry},
        {"Work phone:", txtWorkphone},   {"Fax:", txtFax},          {"Home phone:", txtHomePhone},
        {"Price level:", txtPriceLevel}, {"Reseller number:", txtResellerNumber},
        {"Tobacco License :", txtTobaccoLicense},
    };
    // The two lists fill side by side: captions and boxes of the left one go to columns 0 and 1,
    // those of the right one to columns 2 and 3, and the row count starts again in between.
    int row = 0;
    for (const auto &[caption, w] : left) {
        info->addWidget(new QLabel(caption), row, 0);
        info->addWidget(w, row++, 1);
    }
    row = 0;
    for (const auto &[caption, w] : right) {
        info->addWidget(new QLabel(caption), row, 2);
        info->addWidget(w, row++, 3);
    }

    heading("CURRENT ACCOUNT INFORMATION");
    auto *account = new QHBoxLayout;
    root->addLayout(account);
    auto frame = [account](const QString &caption, std::initializer_list<std::pair<const char *, QWidget *>> boxes) {
        auto *g = new QGroupBox(caption);
        auto *l = new QGridLayout(g);
        int r = 0;
        for (const auto &[c, w] : boxes) {
            l->addWidget(new QLabel(c), r, 0);
            l->addWidget(w, r++, 1);
        }
        account->addWidget(g);
    };
    frame("Balance and credit limit", {{"Credit limit:", txtCreditLimit}, {"Current balance:", txtCurBalance}});
    frame("Last payment", {{"Date:", dtpLastDate}, {"Amount:", txtAmount}});
    frame("Last statement", {{"Date:", dtpDate}, {"Balance:", txtBalance}});

    auto *buttons = new QGridLayout;
    root->addLayout(buttons);
    // Makes a button, places it and ties it to its key. The count of widgets already in the grid
    // gives the place, five to a row: the first button has n = 0 and goes to row 0, column 0,
    // while the eighth has n = 7 and goes to row 1, column 2. The order of the calls below is
    // therefore the order on screen.
    auto button = [this, buttons](const char *name, const QString &caption, int key, std::function<void()> run) {
        auto *b = new QPushButton(caption);
        b->setObjectName(name);
        b->setAutoDefault(false);
        const int n = buttons->count();
        buttons->addWidget(b, n / 5, n % 5);
        connect(b, &QPushButton::clicked, this, std::move(run));
        keys_[key] = b;
        return b;
    };
    cmdSelect = button("cmdSelect", "&Select (F11)", Qt::Key_F11, [this] { Select(); });
    cmdNew = button("cmdNew", "&New (F2)", Qt::Key_F2, [this] { New(); });
    cmdEdit = button("cmdEdit", "&Edit (F3)", Qt::Key_F3, [this] { Edit(); });
    cmdDelete = button("cmdDelete", "&Delete (F4)", Qt::Key_F4, [this] { Delete(); });
    cmdUndelete = button("cmdUndelete", "&Undelete (F5)", Qt::Key_F5, [this] { Undelete(); });
    cmdAdj = button("cmdAdj", "A&dj (F6)", Qt::Key_F6, [this] { Adj(); });
    cmdROA = button("cmdROA", "&Roa (F7)", Qt::Key_F7, [this] { Roa(); });
    cmdHistory = button("cmdHistory", "&History (F8)", Qt::Key_F8, [this] { History(); });
    cmdSearch = button("cmdSearch", "&Find (F9)", Qt::Key_F9, [this] { Search(); });
    cmdClose = button("cmdClose", "&Close (F12)", Qt::Key_F12, [this] { close(); });
    // Escape works as Select, so it asks about converting the invoice before the panel closes.
    keys_[Qt::Key_Escape] = cmdSelect;
    // Lets eventFilter() see the Edit button gain the focus, which reloads the customer.
    cmdEdit->installEventFilter(this);
    move(0, 0);
}

frmCustomersInvoice::~frmCustomersInvoice()
{
    loaded.forget(this);
}

CounterWorkspace *frmCustomersInvoice::counter() const { return asWorkspace(caller_.data()); }

// Shows the default customer with number 0, identifier 1 and zero amounts. The other methods know
// the walk-in customer by that number 0.
void frmCustomersInvoice::showWalkIn()
{
    // The name test leaves out the line edits that the date pickers have inside them, which
    // findChildren() also returns.
    for (QLineEdit *b : findChildren<QLineEdit *>())
        if (b->objectName().startsWith("txt"))
            b->clear();
    dtpLastDate->setDate(kNoDate);
    dtpDate->setDate(kNoDate);
    txtCNumber->setText("0");
    txtFirstName->setText("WALK-IN");
    txtCID->setText("1");
    txtCurBalance->setText(Money().toCurrency());
    txtCreditLimit->setText(Money().toCurrency());
    // Only the price level comes from the database. A failure is logged without a message and the
    // box stays empty, as cleared above.
    try {
        txtPriceLevel->setText(text(walkInCustomer().value("PriceLevel")));
    } catch (const DbError &e) {
        LogDbFailure("the walk-in customer's price level was not read", e);
    }
}

// Fills the boxes from a record, and the fill decides how far. Every writes all of them and blanks
// the nulls. Button leaves a box as it was where the column is null, and skips the reseller number
// and tobacco license. Reload and AfterDelete stop after the credit limit and balance.
void frmCustomersInvoice::showCustomer(const QSqlRecord &c, Fill fill)
{
    const bool keepMissing = fill == Fill::Button;
    // With Fill::Button a null phone, for example, leaves the phone box unchanged; with the other
    // fills it empties the box.
    auto put = [&](QLineEdit *box, const char *column) {
        const QVariant v = c.value(column);
        if (!(keepMissing && v.isNull()))
            box->setText(text(v));
    };
    const std::pair<QLineEdit *, const char *> plain[] = {
        {txtFirstName, "FirstName"}, {txtLastName, "LastName"},     {txtCNumber, "CustomerNumber"},
        {txtCID, "CustomerID"},      {txtCompanyName, "CompanyName"}, {txtContact, "Contact"},
        {txtStreet, "StreetBill"},   {txtCity, "CityBill"},         {txtState, "StateBill"},
        {txtZipCode, "ZipCodeBill"}, {txtCounty, "CountyBill"},     {txtCountry, "CountryBill"},
        {txtWorkphone, "Workphone"}, {txtFax, "Fax"},               {txtHomePhone, "Phone"},
        {txtPriceLevel, "PriceLevel"},
    };
    for (const auto &[box, column] : plain)
        put(box, column);
    // After a deletion the two amounts are shown in the short form and a null one as empty; the
    // other fills use the currency form.
    for (const auto &[box, column] : {std::pair{txtCreditLimit, "CreditLimit"}, {txtCurBalance, "Balance"}}) {
        const QVariant v = c.value(column);
        if (fill == Fill::AfterDelete)
            box->setText(v.isNull() ? QString() : Money::fromDb(v).toShortest(2));
        else if (!(keepMissing && v.isNull()))
            box->setText(Money::fromDb(v).toCurrency());
    }
    // From here on the license, last payment and last statement boxes keep what they show.
    if (fill == Fill::Reload || fill == Fill::AfterDelete)
        return;
    if (fill == Fill::Every) {
        put(txtResellerNumber, "StateLicense");
        put(txtTobaccoLicense, "TobaccoLicense");
    }
    // A null date is set to kNoDate, which the picker displays as blank, unless the fill keeps
    // missing values.
    for (const auto &[picker, column] : {std::pair{dtpLastDate, "LastPaymentDate"}, {dtpDate, "LastStatementDate"}}) {
        const QVariant v = c.value(column);
        if (!(keepMissing && v.isNull()))
            picker->setDate(v.isNull() ? kNoDate : v.toDate());
    }
    for (const auto &[box, column] : {std::pair{txtAmount, "LastPaymentAmount"}, {txtBalance, "LastStatementBalance"}}) {
        const QVariant v = c.value(column);
        if (!(keepMissing && v.isNull()))
            box->setText(v.isNull() ? QString() : Money::fromDb(v).toCurrency());
    }
}

void frmCustomersInvoice::setCurrentBalance(const QString &currency) { txtCurBalance->setText(currency); }

// Makes the shown customer the customer of the counter's sale. The panel closes whatever the
// answer, and also after a failed read, which leaves the sale's customer as it was.
void frmCustomersInvoice::Select()
{
    const QString number = txtCNumber->text();
    if (Ui::msgBox(QStringLiteral("Convert Current Invoice to this customer (No: %1)?").arg(number),
                   Ui::Buttons::YesNo, Ui::Icon::Question, "Confirm", this) == Ui::Answer::Yes) {
        if (CounterWorkspace *ws = counter()) {
            // The walk-in customer is not looked up: the sale is simply reset. Any other customer
            // must still exist in the database before being attached.
            if (number.trimmed() == "0") {
                ws->resetToWalkIn();
            } else {
                const qint64 id = txtCID->text().trimmed().toLongLong();
                try {
                    if (!customerById(id).isEmpty())
                        ShowCustomerOnPanel(*ws, id);
                } catch (const DbError &e) {
                    ShowDbFailure("The customer could not be read; the sale's customer is unchanged.", e, this);
                }
            }
        }
    }
    close();
}

void frmCustomersInvoice::New()
{
    if (AccessAllowed("Customers"))
        Screens::open(Screens::kCustomerInsert, this);
}

// The default customer is refused before access is asked for. Afterwards the focus goes to the
// Edit button, whose FocusIn makes eventFilter() reload the record. If the button already has the
// focus, setFocus() sends no such event, so the reload is called directly.
void frmCustomersInvoice::Edit()
{
    if (txtCNumber->text().trimmed() == "0") {
        Ui::msgBox("It is not advisable to edit default customer.", Ui::Buttons::Ok, Ui::Icon::Warning, "Warning",
                   this);
        return;
    }
    if (!AccessAllowed("Customers"))
        return;
    Screens::open(Screens::kCustomerMain, this);
    // Back from the maintenance: the Edit button takes the focus, and with
    // it the panel shows what was stored.
    if (cmdEdit->hasFocus())
        reloadFromDatabase();
    else
        cmdEdit->setFocus();
}

// Rereads the customer named in the identifier box. It runs each time the Edit button gains the
// focus, so a failure is logged without interrupting the cashier, and the boxes keep their old
// contents, as they do when the customer is no longer found.
void frmCustomersInvoice::reloadFromDatabase()
{
    try {
        const QSqlRecord c = customerById(txtCID->text().trimmed().toLongLong());
        if (!c.isEmpty())
            showCustomer(c, Fill::Reload);
    } catch (const DbError &e) {
        LogDbFailure("the panel's customer was not read again", e);
    }
}

// Deletes the shown customer after a question, then shows the first remaining one so that the
// panel does not stay on a deleted number.
void frmCustomersInvoice::Delete()
{
    // Copied before the panel is refilled, since both the question and the closing message name
    // this customer.
    const QString number = txtCNumber->text();
    if (number.trimmed() == "0") {
        Ui::msgBox("It is not advisable to delete default customer.", Ui::Buttons::Ok, Ui::Icon::Warning, "Warning",
                   this);
        return;
    }
    if (Ui::msgBox(QStringLiteral("Really want to delete customer %1?").arg(number), Ui::Buttons::YesNo,
                   Ui::Icon::Question, "Confirm", this) != Ui::Answer::Yes)
        return;
    try {
        // A false result ends the work quietly: there is no message and the panel keeps its
        // customer.
        if (!deleteCustomer(txtCID->text().trimmed().toLongLong()))
            return;
    } catch (const DbError &e) {
        ShowDbFailure("The customer could not be deleted; nothing was changed.", e, this);
        return;
    }
    Ui::msgBox(QStringLiteral("Customer # %1 deleted.").arg(number), Ui::Buttons::Ok, Ui::Icon::Warning, "Deleted...",
               this);
    // The deletion is already done at this point, so failing to read the next customer is logged
    // and not reported as a failed deletion.
    try {
        const QSqlRecord first = firstCustomer();
        if (!first.isEmpty())
            showCustomer(first, Fill::AfterDelete);
    } catch (const DbError &e) {
        LogDbFailure("the first customer was not read", e);
    }
}

// The dialog's result is not used: the panel goes on showing its own customer, whether or not
// another was restored.
void frmCustomersInvoice::Undelete()
{
    if (!AccessAllowed("Customer Undelete"))
        return;
    frmCustomerUndelete dlg(this);
    dlg.exec();
}

// Guards the work that changes an account. True means the cashier has already been told why, so
// the caller just returns. An open sale is checked first, then the walk-in number 0, which has no
// account to adjust or pay.
bool frmCustomersInvoice::refuseAccountWork()
{
    if (CounterWorkspace *ws = counter(); ws && ws->saleOpen()) {
        Ui::msgBox("Please finish Current Transaction.", Ui::Buttons::Ok, Ui::Icon::Information, "Finish...", this);
        return true;
    }
    if (txtCNumber->text().trimmed() == "0") {
        Ui::msgBox("You must chose a customer first.", Ui::Buttons::Ok, Ui::Icon::Information, "BrisquelPos", this);
        return true;
    }
    return false;
}

// The refusal is tested before the access right, and the short circuit means access is not asked
// for when the work is refused anyway. Roa() keeps the same order.
void frmCustomersInvoice::Adj()
{
    if (refuseAccountWork() || !AccessAllowed("Adjustment Amount"))
        return;
    // Just the identifier is passed on, read from its box; text that is not a number would convert
    // to 0.
    Screens::open(Screens::kAdjAmount, this, AdjustmentFor{txtCID->text().trimmed().toLongLong()});
}

void frmCustomersInvoice::Roa()
{
    if (refuseAccountWork() || !AccessAllowed("Invoice Payment"))
        return;
    Screens::open(Screens::kInvoicePayment, this, InvoicePaymentFor{txtCID->text().trimmed().toLongLong()});
}

// Passes the history screen the texts as displayed, not fresh database values, so amounts arrive
// already formatted. A last payment date of kNoDate is passed as an empty string, or the history
// would get 01/01/1900.
void frmCustomersInvoice::History()
{
    if (!AccessAllowed("History of Customer"))
        return;
    HistoryCustomerValues v;
    v.txtCID = txtCID->text();
    v.txtCNumber = txtCNumber->text();
    v.txtCompanyName = txtCompanyName->text();
    v.txtFirstName = txtFirstName->text();
    v.txtLastName = txtLastName->text();
    v.txtCurBal = txtCurBalance->text();
    v.txtLastPay = dtpLastDate->date() == kNoDate ? QString() : dtpLastDate->date().toString("MM/dd/yyyy");
    v.Text3 = txtBalance->text();
    Screens::open(Screens::kHistoryCustomer, this, v);
}

void frmCustomersInvoice::Search()
{
    if (!AccessAllowed("Customer Search"))
        return;
    frmCustomerFind::openFor(this);
}

// Reached from close(), the window's own close control and the end of a modal run alike, which
// makes it the one place for enabling the counters. The base call comes first, so the panel is
// hidden by the time they are enabled.
void frmCustomersInvoice::done(int result)
{
    QDialog::done(result);
    // Unloading gives both counters back.
    for (CounterWorkspace *c : loadedCounters())
        c->counterWindow()->setEnabled(true);
    EnableVisibleCounters();
}

bool frmCustomersInvoice::eventFilter(QObject *watched, QEvent *event)
{
    // Shows the credit limit in the short form while the box has the focus and as currency again
    // when it leaves. An empty box is left alone, so a missing limit does not turn into a zero.
    if (watched == txtCreditLimit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const QString shown = txtCreditLimit->text().trimmed();
        if (!shown.isEmpty()) {
            const Money limit = Money::parse(shown);
            if (event->type() == QEvent::FocusIn) {
                txtCreditLimit->setText(limit.toShortest(2)); // "General Number" while it has the focus
                // Selecting waits for the event loop, because the mouse click that brought the
                // focus is handled after this event and would clear the selection.
                QTimer::singleShot(0, txtCreditLimit, &QLineEdit::selectAll);
            } else {
                txtCreditLimit->setText(limit.toCurrency());
            }
        }
    }
    // Covers every way the button gains the focus, by Tab or mouse as well as by Edit().
    if (watched == cmdEdit && event->type() == QEvent::FocusIn)
        reloadFromDatabase();
    return QDialog::eventFilter(watched, event);
}

void frmCustomersInvoice::keyPressEvent(QKeyEvent *event)
{
    // The keys act whichever control has the focus: the boxes pass them on.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        // A key that has no button gives null and goes on to the default handling. The key of a
        // disabled button is swallowed without effect, so Escape cannot reach the dialog's own
        // reject. Combinations such as Alt+F4 fail the modifier test above and are not taken for
        // F4.
        if (QPushButton *b = keys_.value(event->key())) {
            if (b->isEnabled())
                b->click();
            return;
        }
    }
    // Enter is swallowed so that it cannot set off a default button of the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace pos
