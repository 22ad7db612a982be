/*
 * Takes house-account statements from a timed notice through customer selection, printing and
 * billing, and browses earlier runs. The screen turns its list and boxes into run options and
 * customer ids, which go to a preview or to the print dialog. That dialog reads the run into
 * memory, prints it, stores it after a first Yes and closes the billing period after a second; the
 * order matters because closing needs the id that storing returns. The three history grids form a
 * chain in which the current row of one supplies the key for filling the next.
 */
#include "frmStatementForm.h"

#include "db.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "frmManagementForm.h"
#include "general.h"
#include "printers.h"
#include "resultgrid.h"
#include "screens.h"
#include "security.h"
#include "singlewindow.h"
#include "statements.h"
#include "timefmt.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pos {

namespace {
SingleWindow<frmMessageStatementForm> gNotice("statements notice", OnReset::Delete);

const QString kNoCustomers = QStringLiteral("There are no customers in the system. You can't print statements.");

// Appends a row whose cells start at column 1, leaving column 0 empty under its blank heading. The
// numbers in right are grid columns, not positions in cells: {6} for the customers of a run aligns
// cells[5], the payment amount.
void setRow(QTableWidget *grid, const QStringList &cells, std::initializer_list<int> right = {})
{
    const int r = grid->rowCount();
    grid->insertRow(r);
    for (int c = 0; c < cells.size(); ++c)
        grid->setItem(r, c + 1, new QTableWidgetItem(cells[c]));
    // A column that got no cell has no item and is passed over.
    for (int c : right)
        if (grid->item(r, c))
            grid->item(r, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QString dateText(const QVariant &v) { return v.isNull() ? QString() : shortDate(dateFromDb(v)); }
} // namespace

// ---------------------------------------------------------------- notice

frmMessageStatementForm *frmMessageStatementForm::instance() { return gNotice.get(); }

void frmMessageStatementForm::showNotice()
{
    gNotice.load([] { return new frmMessageStatementForm; })->show();
}

frmMessageStatementForm::frmMessageStatementForm()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName("frmMessageStatementForm");
    // Integer arithmetic gives 673 by 123 pixels. The multiplication must come first, since 96 /
    // 1440 alone would be 0.
    setFixedSize(10095 * 96 / 1440, 1845 * 96 / 1440);
    auto *root = new QVBoxLayout(this);
    lblMessage = new QLabel("Querying Invoices to Find all House Accounts\nPlease Wait");
    lblMessage->setObjectName("lblMessage");
    lblMessage->setFont(QFont("MS Sans Serif", 24));
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignCenter);
    root->addWidget(lblMessage);
    tmrFindAllHouseAccounts = new QTimer(this);
    tmrFindAllHouseAccounts->setObjectName("tmrFindAllHouseAccounts");
    tmrFindAllHouseAccounts->setInterval(3000);
    tmrFindAllHouseAccounts->setSingleShot(true);
    connect(tmrFindAllHouseAccounts, &QTimer::timeout, this, &frmMessageStatementForm::elapsed);
    CenterFormOnScreen(this);
}

// The wait is counted from the first paint, so the notice has been drawn before the 3 seconds
// begin. Later repaints find the timer active and don't restart it. Once it has fired, showing the
// notice again paints it and starts a new wait.
void frmMessageStatementForm::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!tmrFindAllHouseAccounts->isActive())
        tmrFindAllHouseAccounts->start();
}

void frmMessageStatementForm::elapsed()
{
    tmrFindAllHouseAccounts->stop();
    // Hidden before the access check and the modal screen, both of which would otherwise run with
    // the notice still up; a repaint during that time would also start the timer again.
    hide();
    if (!AccessAllowed("Statements"))
        return;
    // The screen lives on the stack for one visit, and exec() holds this slot until it closes, so
    // its ticks and options start fresh each time.
    frmStatementForm form(nullptr);
    form.exec();
}

// ---------------------------------------------------------------- statements screen

frmStatementForm::frmStatementForm(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmStatementForm");
    setWindowTitle("Customer Statements");
    FitTitle(this);
    auto *root = new QVBoxLayout(this);
    staCustStatements = new QTabWidget;
    staCustStatements->setObjectName("staCustStatements");
    root->addWidget(staCustStatements);

    // Statements Print
    auto *print = new QGroupBox("Print or Preview Customer Statements");
    auto *pv = new QVBoxLayout(print);
    auto *dates = new QGroupBox("Statement Dates:");
    auto *dg = new QGridLayout(dates);
    txtPrintDate = new QLineEdit(shortDate(QDate::currentDate()));
    txtPrintDate->setObjectName("txtPrintDate");
    DTPicker1 = new QDateEdit(QDate::currentDate());
    DTPicker1->setObjectName("DTPicker1");
    DTPicker1->setCalendarPopup(true);
    dg->addWidget(new QLabel("Print date:"), 0, 0);
    dg->addWidget(txtPrintDate, 0, 1);
    dg->addWidget(new QLabel("CutoffDate:"), 1, 0);
    dg->addWidget(DTPicker1, 1, 1);
    pv->addWidget(dates);
    auto *bottom = new QGroupBox("Text to Print at the Bottom of Each Statement:");
    auto *bv = new QVBoxLayout(bottom);
    txtTextBottomOne = new QLineEdit("THANK YOU FOR YOUR BUSINESS!");
    txtTextBottomOne->setObjectName("txtTextBottomOne");
    txtTextBottomTwo = new QLineEdit;
    txtTextBottomTwo->setObjectName("txtTextBottomTwo");
    bv->addWidget(txtTextBottomOne);
    bv->addWidget(txtTextBottomTwo);
    pv->addWidget(bottom);
    auto *options = new QGroupBox("Customer Selection Options");
    auto *ov = new QVBoxLayout(options);
    chkLimit = new QCheckBox("Limit Statement Printing to Selected Customers ONLY");
    chkLimit->setObjectName("chkLimit");
    ov->addWidget(chkLimit);
    pv->addWidget(options);
    auto *copies = new QHBoxLayout;
    auto *lblCopies = new QLabel("COPIES:");
    lblCopies->setObjectName("lblCopies");
    txtCopies = new QLineEdit("1");
    txtCopies->setObjectName("txtCopies");
    updCopies = new QSpinBox;
    updCopies->setObjectName("updCopies");
    updCopies->setRange(1, 99);
    updCopies->setValue(1);
    // The spin box feeds txtCopies, and txtCopies is what PrintStatements reads. Nothing flows the
    // other way.
    connect(updCopies, &QSpinBox::valueChanged, this, [this](int v) { txtCopies->setText(QString::number(v)); });
    copies->addWidget(lblCopies);
    copies->addWidget(txtCopies);
    copies->addWidget(updCopies);
    copies->addStretch();
    pv->addLayout(copies);
    auto *pb = new QHBoxLayout;
    pv->addLayout(pb);
    cmdRemit = addButton(pb, "cmdRemit", "Remit-to-Address (F2)");
    cmdPrintS = addButton(pb, "cmdPrintS", "&Print Statements (F3)");
    cmdPreview = addButton(pb, "cmdPreview", "Pre&view Statements");
    cmdExitStatements = addButton(pb, "cmdExitStatements", "E&xit Statements (F11)");
    staCustStatements->addTab(print, "Statements Print");

    // Selected Customers
    auto *selected = new QWidget;
    auto *sv = new QVBoxLayout(selected);
    auto *lblNotes = new QLabel(
        "NOTE: This List includes ONLY those customers who have made a payment to a House Account or have a "
        "Current Balance>0");
    lblNotes->setObjectName("lblNotes");
    lblNotes->setWordWrap(true);
    sv->addWidget(lblNotes);
    auto *sb = new QHBoxLayout;
    sv->addLayout(sb);
    cmdSelectAllCustomers = addButton(sb, "cmdSelectAllCustomers", "Select ALL Customers (F4)");
    cmdDeselectCust = addButton(sb, "cmdDeselectCust", "Deselect ALL Customers (F5)");
    lstCustomers = new QTreeWidget;
    lstCustomers->setObjectName("lstCustomers");
    lstCustomers->setRootIsDecorated(false);
    lstCustomers->setHeaderLabels({"Customer Number", "Customer ID", "First Name", "Last Name", "Company Name",
                                   "Last Stmt Balance", "Credit Limit", "Cur Balance"});
    sv->addWidget(lstCustomers, 1);
    staCustStatements->addTab(selected, "Selected Customers");

    // Statement History
    auto *history = new QWidget;
    auto *hv = new QVBoxLayout(history);
    hv->addWidget(new QLabel("Statement Run Information"));
    mshResultsTwo = makeResultGrid("mshResultsTwo", {"", "RunID", "Run Date", "CutoffDate", "Customers Processed"},
                                   {2500, 2500, 2500, 2500});
    hv->addWidget(mshResultsTwo);
    hv->addWidget(new QLabel("Statement Customer History Information"));
    MSFlexGrid1 = makeResultGrid("MSFlexGrid1", {"", "CustID", "Customer Name", "#Invoices", "Last Statement Date",
                                                 "Last Payment Date", "Last Payment Amount"},
                                 {1500, 2500, 1500, 1750, 1750, 2000});
    hv->addWidget(MSFlexGrid1);
    hv->addWidget(new QLabel("Statement Invoices For Customer:"));
    MSFlexGrid2 = makeResultGrid("MSFlexGrid2", {"", "InvoiceNo", "Invoice Date", "Invoice Total", "Sales Tax",
                                                 "Method of Payment"},
                                 {2750, 2500, 1500, 1750, 1750});
    hv->addWidget(MSFlexGrid2);
    staCustStatements->addTab(history, "Statement History");

    connect(cmdRemit, &QPushButton::clicked, this, &frmStatementForm::RemitToAddress);
    connect(cmdPrintS, &QPushButton::clicked, this, &frmStatementForm::PrintStatements);
    connect(cmdPreview, &QPushButton::clicked, this, &frmStatementForm::PreviewStatements);
    connect(cmdExitStatements, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSelectAllCustomers, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(cmdDeselectCust, &QPushButton::clicked, this, [this] { SelectAll(false); });
    // These signals follow both mouse and keyboard. Clearing or filling a grid can raise them too,
    // which is why Rebuild and ChooseRun block signals while they do it.
    connect(mshResultsTwo, &QTableWidget::currentCellChanged, this, &frmStatementForm::ChooseRun);
    connect(MSFlexGrid1, &QTableWidget::currentCellChanged, this, &frmStatementForm::ChooseCustomer);
    resize(860, 560);
}

void frmStatementForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    try {
        // Done before Rebuild, so a run removed here doesn't appear in the run list. If the
        // removal fails, the lists are still built.
        removeRunLeftOpen();
    } catch (const DbError &e) {
        LogDbFailure("the statement run left open by an older version was not removed", e);
    }
    Rebuild();
}

void frmStatementForm::Rebuild()
{
    // Deleting the items also drops their ticks, so any selection is lost on each rebuild.
    lstCustomers->clear();
    try {
        for (const StatementCustomer &c : openBalanceCustomers()) {
            // Giving the tree as parent inserts the item and hands over its ownership. The id is
            // kept only as text in column 1, where chosenCustomers reads it back; moving that
            // column means changing both places.
            auto *item = new QTreeWidgetItem(lstCustomers, {c.number, QString::number(c.id), c.firstName, c.lastName,
                                                            c.company, c.lastStatementBalance, c.creditLimit, c.balance});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        }
    } catch (const DbError &e) {
        LogDbFailure("the customers of the statements were not listed", e);
    }
    // Both blockers hold until the method ends, so neither emptying the grids nor the final
    // setCurrentCell runs ChooseRun or ChooseCustomer on half-built lists.
    const QSignalBlocker b1(mshResultsTwo), b2(MSFlexGrid1);
    for (QTableWidget *g : {mshResultsTwo, MSFlexGrid1, MSFlexGrid2})
        g->setRowCount(0);
    try {
        QSqlQuery q = gConn().exec(R"(SELECT "IDRun", "RunDate", "CutOffDate", "CustomersProcessed" FROM "Runs"
                                      ORDER BY "IDRun")");
        while (q.next())
            setRow(mshResultsTwo, {q.value(0).toString(), dateText(q.value(1)), dateText(q.value(2)),
                                   q.value(3).toString()});
    } catch (const DbError &e) {
        LogDbFailure("the statement runs were not listed", e);
    }
    // With no current run, the lower grids stay empty until one is picked, and picking even the
    // first row then counts as a change and reaches ChooseRun.
    mshResultsTwo->setCurrentCell(-1, -1);
}

void frmStatementForm::ChooseRun()
{
    // Keeps the clearing and refilling below from calling ChooseCustomer for a row that is about
    // to vanish.
    const QSignalBlocker b(MSFlexGrid1);
    MSFlexGrid1->setRowCount(0);
    // The invoices shown belong to a customer of the previously chosen run, so they go as well.
    MSFlexGrid2->setRowCount(0);
    const int r = mshResultsTwo->currentRow();
    if (r < 0 || !mshResultsTwo->item(r, 1))
        return;
    try {
        // The LEFT JOIN keeps customers of the run that no longer have a Customers row. The casts
        // make ids match and sort as numbers, so 9 comes before 10.
        QSqlQuery q = gConn().exec(
            R"(SELECT rc."IDCustomer", c."FirstName", c."LastName", rc."TotalInvoices", rc."LastStatementDate",
                      rc."LastPaymentDate", rc."LastPaymentAmount"
               FROM "RunCustomers" rc LEFT JOIN "Customers" c ON c."CustomerID" = CAST(rc."IDCustomer" AS INTEGER)
               WHERE rc."IDRun" = ? ORDER BY CAST(rc."IDCustomer" AS INTEGER))",
            {mshResultsTwo->item(r, 1)->text()});
        while (q.next()) {
            // An unmatched customer has both names null and gets an empty cell; joining the two
            // regardless would leave a lone space.
            const QString name = q.value(1).isNull() && q.value(2).isNull()
                                     ? QString()
                                     : q.value(1).toString() + ' ' + q.value(2).toString();
            // A null invoice count reads 0, while a null payment amount stays blank, so no
            // recorded payment can be told from a payment of zero.
            setRow(MSFlexGrid1,
                   {q.value(0).toString(), name, q.value(3).isNull() ? QStringLiteral("0") : q.value(3).toString(),
                    dateText(q.value(4)), dateText(q.value(5)),
                    q.value(6).isNull() ? QString() : Money::fromDb(q.value(6)).toCurrency()},
                   {6});
        }
    } catch (const DbError &e) {
        LogDbFailure("the customers of the run were not listed", e);
    }
    // Leaves no customer current, so the next click on any row is a change and loads its invoices.
    MSFlexGrid1->setCurrentCell(-1, -1);
}

void frmStatementForm::ChooseCustomer()
{
    // Emptied before the checks, so leaving early can't keep another customer's invoices on
    // screen.
    MSFlexGrid2->setRowCount(0);
    const int run = mshResultsTwo->currentRow(), customer = MSFlexGrid1->currentRow();
    if (run < 0 || customer < 0 || !mshResultsTwo->item(run, 1) || !MSFlexGrid1->item(customer, 1))
        return;
    try {
        // Both keys are needed because one customer can appear in several runs. They are taken
        // from column 1 of the two upper grids.
        QSqlQuery q = gConn().exec(R"(SELECT "InvoiceNumber", "InvoiceDate", "InvoiceTotal", "SalesTax", "MethodOfPayment"
                                      FROM "RunCustInvoices" WHERE "IDRun" = ? AND "IDCustomer" = ?
                                      ORDER BY "InvoiceNumber")",
                                   {mshResultsTwo->item(run, 1)->text(), MSFlexGrid1->item(customer, 1)->text()});
        while (q.next()) {
            // A row without an invoice number is not listed.
            if (q.value(0).isNull())
                continue;
            setRow(MSFlexGrid2, {q.value(0).toString(), dateText(q.value(1)), Money::fromDb(q.value(2)).toCurrency(),
                                 Money::fromDb(q.value(3)).toCurrency(), q.value(4).toString()},
                   {3, 4});
        }
    } catch (const DbError &e) {
        LogDbFailure("the invoices of the run's customer were not listed", e);
    }
    // No invoices found, or a failed query, leaves one blank row; with no run or customer chosen
    // the grid has no rows at all.
    if (MSFlexGrid2->rowCount() == 0)
        MSFlexGrid2->setRowCount(1);
}

void frmStatementForm::SelectAll(bool checked)
{
    for (int i = 0; i < lstCustomers->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lstCustomers->topLevelItem(i);
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        // Each item becomes current in turn, which ends with the last customer current.
        lstCustomers->setCurrentItem(item);
    }
}

// Returns true after telling the person, so callers simply stop. It counts the customers listed,
// not the ticked ones.
bool frmStatementForm::refuseEmptyList()
{
    if (lstCustomers->topLevelItemCount() > 0)
        return false;
    Ui::msgBox(kNoCustomers, Ui::Buttons::Ok, Ui::Icon::Information, "Statements...", this);
    return true;
}

void frmStatementForm::PrintStatements()
{
    // The empty list is tested first, so access is not checked when there is nothing to print.
    if (refuseEmptyList() || !AccessAllowed("Print Statements"))
        return;
    {
        const bool limited = chkLimit->isChecked();
        // The print dialog calls this at Yes. It turns to the customer tab, walks down the list,
        // ticks everyone in an unlimited run and turns back. The customer ids were already copied
        // into StatementPrint, so these ticks don't alter who is billed. Capturing this is sound
        // because the dialog lives and ends inside this method.
        auto showBuilding = [this, limited] {
            staCustStatements->setCurrentIndex(1);
            for (int i = 0; i < lstCustomers->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = lstCustomers->topLevelItem(i);
                lstCustomers->setCurrentItem(item);
                if (!limited)
                    item->setCheckState(0, Qt::Checked);
            }
            staCustStatements->setCurrentIndex(0);
        };
        frmPrintStatement dialog(this, StatementPrint{runOptions(), chosenCustomers(),
                                                      txtCopies->text().trimmed().toInt(), showBuilding});
        dialog.exec();
    }
    // Runs whatever the dialog's outcome, since it may have stored a run and changed balances.
    Rebuild();
}

QList<qint64> frmStatementForm::chosenCustomers() const
{
    QList<qint64> customers;
    for (int i = 0; i < lstCustomers->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lstCustomers->topLevelItem(i);
        // With 10 customers listed and 3 ticked, a limited run yields 3 ids and an unlimited one
        // all 10, ticks ignored. A limited run with nothing ticked yields an empty list.
        if (!chkLimit->isChecked() || item->checkState(0) == Qt::Checked)
            customers << item->text(1).toLongLong();
    }
    return customers;
}

RunOptions frmStatementForm::runOptions() const
{
    // The values go in by position, so this order has to follow the field order of RunOptions.
    return RunOptions{DTPicker1->date(), txtTextBottomOne->text(), txtTextBottomTwo->text(), chkLimit->isChecked()};
}

void frmStatementForm::PreviewStatements()
{
    if (refuseEmptyList())
        return;
    // Shared ownership lets the viewer hold the report without depending on this method's
    // lifetime.
    auto report = std::make_shared<Report>();
    QString error;
    bool made = false;
    try {
        // This can fail in two ways: a DbError is thrown, or false comes back with the reason in
        // error. Either one ends here, before the viewer opens.
        made = previewStatements(chosenCustomers(), runOptions(), *report, &error);
    } catch (const DbError &e) {
        ShowDbFailure("The statements could not be read.", e, this);
        return;
    }
    if (!made) {
        Ui::msgBox(error, Ui::Buttons::Ok, Ui::Icon::Information, "Statements...", this);
        return;
    }
    Screens::open(Screens::kPreviewReport, this, ReportPreview{report, "Customer Statements"});
}

void frmStatementForm::RemitToAddress()
{
    if (!AccessAllowed("Remit to Address"))
        return;
    {
        frmRemitAddress remit(this);
        remit.exec();
    }
    // Also clears the ticks, so customers have to be selected after the remit-to address has been
    // dealt with.
    Rebuild();
}

void frmStatementForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2: RemitToAddress(); return;
    case Qt::Key_F3: PrintStatements(); return;
    case Qt::Key_F4: SelectAll(true); return;
    case Qt::Key_F5: SelectAll(false); return;
    case Qt::Key_F11: accept(); return;
    // Escape lands here, and QDialog closes the screen on it.
    default: QDialog::keyPressEvent(event);
    }
}

// ---------------------------------------------------------------- print dialog

frmPrintStatement::frmPrintStatement(QWidget *parent, const StatementPrint &print) : QDialog(parent), print_(print)
{
    setObjectName("frmPrintStatement");
    setWindowTitle("Print Confirmation Verification");
    FitTitle(this);
    auto *root = new QVBoxLayout(this);
    auto *line = new QHBoxLayout;
    root->addLayout(line);
    lblPrint = new QLabel("Ready to Print");
    lblPrint->setObjectName("lblPrint");
    Label1 = new QLabel(QString::number(print_.copies));
    Label1->setObjectName("Label1");
    auto *tail = new QLabel("Copy of Statements.");
    line->addWidget(lblPrint);
    line->addWidget(Label1);
    line->addWidget(tail);
    line->addStretch();
    Label2 = new QLabel("Print?");
    Label2->setObjectName("Label2");
    root->addWidget(Label2);
    auto *row = new QHBoxLayout;
    root->addLayout(row);
    cmdOK = addButton(row, "cmdOK", "&Yes (F2)");
    cmdNo = addButton(row, "cmdNo", "&No (F3)");
    connect(cmdOK, &QPushButton::clicked, this, &frmPrintStatement::Yes);
    connect(cmdNo, &QPushButton::clicked, this, &QDialog::reject);
    // The half second returns control to the event loop, so the disabled buttons can be redrawn
    // before printing occupies the thread.
    tmrStatem = new QTimer(this);
    tmrStatem->setObjectName("tmrStatem");
    tmrStatem->setInterval(500);
    tmrStatem->setSingleShot(true);
    connect(tmrStatem, &QTimer::timeout, this, &frmPrintStatement::printAndClose);
}

void frmPrintStatement::Yes()
{
    // Disabling cmdOK stops only the button; F2 calls this method directly and needs its own
    // guard.
    if (read_)
        return; // one run per dialog
    // Calling an empty std::function would throw, so the callback is optional.
    if (print_.showBuilding)
        print_.showBuilding();
    try {
        // printAndClose prints run_ and bill() stores the same run_, so what is billed is what was
        // on paper, even if the tables changed in between.
        run_ = collectRun(print_.options, print_.customers);
    } catch (const DbError &e) {
        ShowDbFailure("The statements could not be read.", e, this);
        reject();
        return;
    }
    // Set only once the read has succeeded; a failed read closes the dialog instead, with nothing
    // printed or stored.
    read_ = true;
    cmdOK->setEnabled(false);
    cmdNo->setEnabled(false); // the run is printed and answered now
    tmrStatem->start();
}

// runId_ is assigned only when storeRun returns normally, so after either exception it is still 0
// and the caller skips closing the period.
bool frmPrintStatement::bill()
{
    try {
        runId_ = storeRun(run_);
        return true;
    } catch (const RunTaken &e) {
        Ui::msgBox(QStringLiteral("Another station billed %1 of the invoices on these statements while they printed, "
                                  "so nothing was billed.\r\nPut these statements aside and run statements again.")
                       .arg(e.invoices()),
                   Ui::Buttons::Ok, Ui::Icon::Information, "Statements...", this);
    } catch (const DbError &e) {
        ShowDbFailure("The statements printed, but their run could not be stored: nothing was billed.", e, this);
    }
    return false;
}

// Each stage depends on the one before it: report built, pages sent, the person's Yes, run stored,
// period closed. A failure or a No ends the chain with a message, and every path finishes in
// accept().
void frmPrintStatement::printAndClose()
{
    tmrStatem->stop();
    // Text that isn't a number arrives as 0 copies and is printed once; negative numbers are
    // raised to 1 too.
    const int copies = qMax(1, print_.copies);
    QString error;
    Report report;
    const QString printer = Printers::target();
    // error is filled by whichever step failed, building the report or sending it, and the message
    // below shows it.
    bool printed = statementReport(run_, report, &error);
    if (printed) {
        const PrintOutcome p = report.print(printer, copies);
        printed = p.ok;
        error = p.error;
    }
    // Stays false when printing failed, so the person isn't asked about pages that never came out,
    // and a failure joins a No in the branch that stores nothing.
    bool answered = false;
    if (!printed)
        Ui::msgBox(error, Ui::Buttons::Ok, Ui::Icon::Information, "Failed...", this);
    else
        answered = Ui::msgBox("Did All Selected Statements Print Successfully?", Ui::Buttons::YesNo, Ui::Icon::None,
                              "Printed?", this) == Ui::Answer::Yes;
    if (!answered) {
        Ui::msgBox("No Customer data was modified.\r\nYou can rerun statements once you have fixed your printer "
                   "problems.",
                   Ui::Buttons::Ok, Ui::Icon::None, "Updated...", this);
    } else if (bill()) {
        // The run is already stored at this point. A No here skips only the update of the accounts
        // and does not undo the billing.
        if (Ui::msgBox("Do you want to update the last statement dates and totals to continue closing out the "
                       "billing period?",
                       Ui::Buttons::YesNo, Ui::Icon::None, "Billing...", this) == Ui::Answer::Yes) {
            try {
                // Uses the id bill() has just set. The run was stored by a separate call before
                // this, so an error here is reported without taking it back.
                const int updated = closeBillingPeriod(runId_);
                Ui::msgBox(QString::number(updated) + " accounts updated...", Ui::Buttons::Ok, Ui::Icon::None,
                           "Info...", this);
            } catch (const DbError &e) {
                ShowDbFailure("The billing period could not be closed.", e, this);
            }
        } else {
            Ui::msgBox("No changes applied.", Ui::Buttons::Ok, Ui::Icon::None, "Information...", this);
            Ui::msgBox("You will need to run statements later to update customer accounts.", Ui::Buttons::Ok,
                       Ui::Icon::None, "Info...", this);
        }
    }
    accept();
}

void frmPrintStatement::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2: Yes(); return;
    case Qt::Key_F3:
        // The disabled No button doubles as the mark that a run is under way, and F3 is then
        // swallowed.
        if (cmdNo->isEnabled())
            reject();
        return;
    // Handled here rather than left to QDialog, which would reject on Escape even while the run
    // waits for its timer or is being printed.
    case Qt::Key_Escape:
        if (cmdNo->isEnabled())
            reject();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

} // namespace pos
