/*
 * Shows a customer's documents from the Invoices table and hands the highlighted one to the
 * preview screen or a receipt printer. The constructor copies the caller's values into read-only
 * boxes and loads the documents of all dates; after that only Refresh reads again, bounded by the
 * two date boxes. Preview and Print take the invoice from the grid's current row through
 * highlighted, and kindOf reads its stored type. The hidden last column carries the WIC serial,
 * which decides between the two printers.
 */
#include "frmHistoryCustomer.h"

#include "cSetDfltPrinter.h"
#include "db.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "general.h"
#include "money.h"
#include "printing.h"
#include "resultgrid.h"
#include "screens.h"
#include "timefmt.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pos {

// Weeks are counted in days back from today, not from a weekday. With today 15 March, "This Week"
// is 10 to 15 March and "Last Week" 3 to 9 March, so the two meet without overlapping. The texts
// compared here must stay equal to the items put in cboDate.
std::pair<QDate, QDate> historyRange(const QString &entry, const QDate &today)
{
    if (entry == QLatin1String("Working Date"))
        return {today, today};
    if (entry == QLatin1String("Yesterday"))
        return {today.addDays(-1), today.addDays(-1)};
    if (entry == QLatin1String("This Week"))
        return {today.addDays(-5), today};
    if (entry == QLatin1String("Last Week"))
        return {today.addDays(-12), today.addDays(-6)};
    if (entry == QLatin1String("This Month"))
        return {QDate(today.year(), today.month(), 1), today};
    if (entry == QLatin1String("Last Month")) {
        // Going to day 1 before stepping back keeps addMonths from having to shorten the day. With
        // today 31 March 2024, first is 1 February, daysInMonth gives 29, and the end is 28 days
        // later, 29 February.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        return {first, first.addDays(first.daysInMonth() - 1)};
    }
    if (entry == QLatin1String("This Year"))
        return {QDate(today.year(), 1, 1), today};
    return {};
}

frmHistoryCustomer::frmHistoryCustomer(QWidget *caller, const HistoryCustomerValues &v) : QDialog(caller)
{
    setObjectName("frmHistoryCustomer");
    setWindowTitle("Customer Account History");
    FitTitle(this);
    auto *root = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    root->addLayout(head);
    int n = 0;
    // Lays the boxes out four to a row in the order of the calls below. n counts those already
    // made: the sixth box has n = 5, so its caption goes in row 1, column 2 and its field in
    // column 3.
    auto box = [&](const char *name, const QString &caption, const QString &text) {
        auto *b = new QLineEdit(text);
        b->setObjectName(name);
        b->setReadOnly(true);
        head->addWidget(new QLabel(caption), n / 4, (n % 4) * 2);
        head->addWidget(b, n / 4, (n % 4) * 2 + 1);
        ++n;
        return b;
    };
    txtCNumber = box("txtCNumber", "Number:", v.txtCNumber);
    txtCID = box("txtCID", "ID:", v.txtCID);
    txtFirstName = box("txtFirstName", "First name:", v.txtFirstName);
    txtLastName = box("txtLastName", "Last name:", v.txtLastName);
    txtCompanyName = box("txtCompanyName", "Company name:", v.txtCompanyName);
    txtLastPay = box("txtLastPay", "Last payment:", v.txtLastPay);
    txtCurBal = box("txtCurBal", "Current bal.", v.txtCurBal);
    Text3 = box("Text3", "Bal. last state.", v.Text3);

    auto *range = new QHBoxLayout;
    root->addLayout(range);
    cboDate = new QComboBox;
    cboDate->setObjectName("cboDate");
    cboDate->addItems({"Working Date", "Yesterday", "This Week", "Last Week", "This Month", "Last Month", "This Year"});
    cboDate->setCurrentIndex(-1);
    dtpFrom = new QDateEdit(QDate::currentDate());
    dtpFrom->setObjectName("dtpFrom");
    dtpTo = new QDateEdit(QDate::currentDate());
    dtpTo->setObjectName("dtpTo");
    for (QDateEdit *d : {dtpFrom, dtpTo})
        d->setCalendarPopup(true);
    cmdRefresh = new QPushButton("&Refresh (F2)");
    cmdRefresh->setObjectName("cmdRefresh");
    range->addWidget(new QLabel("Date:"));
    range->addWidget(cboDate);
    range->addWidget(new QLabel("From:"));
    range->addWidget(dtpFrom);
    range->addWidget(new QLabel("To:"));
    range->addWidget(dtpTo);
    range->addWidget(cmdRefresh);

    mshResults = makeResultGrid("mshResults", {"", "Date Time", "Invoice No", "Employee", "Method Payment",
                                               "Invoice Total", ""},
                                {3000, 3000, 1700, 4000, 3100});
    mshResults->setColumnHidden(6, true);
    root->addWidget(mshResults, 1);

    auto *row = new QHBoxLayout;
    root->addLayout(row);
    auto button = [row](const char *name, const QString &caption) { return addButton(row, name, caption); };
    cmdPrint = button("cmdPrint", "&Print (F3)");
    cmdPreview = button("cmdPreview", "&Preview (F4)");
    cmdClose = button("cmdClose", "&Close (F11)");
    chameleonButton1 = button("chameleonButton1", "&Print (F3)");
    chameleonButton2 = button("chameleonButton2", "&Preview (F4)");
    chameleonButton3 = button("chameleonButton3", "&Close (F11)");
    cmdRefresh->setAutoDefault(false);
    for (QPushButton *b : {cmdPrint, chameleonButton1})
        connect(b, &QPushButton::clicked, this, &frmHistoryCustomer::Print);
    for (QPushButton *b : {cmdPreview, chameleonButton2})
        connect(b, &QPushButton::clicked, this, &frmHistoryCustomer::Preview);
    for (QPushButton *b : {cmdClose, chameleonButton3})
        connect(b, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmHistoryCustomer::Refresh);
    // activated comes only from the user's own choice, also when the same entry is picked again.
    // It sets the dates alone; the grid keeps its rows until Refresh.
    connect(cboDate, &QComboBox::activated, this, [this](int) {
        const auto [from, to] = historyRange(cboDate->currentText(), QDate::currentDate());
        if (from.isValid()) {
            dtpFrom->setDate(from);
            dtpTo->setDate(to);
        }
    });
    fill(false);
    resize(900, 480);
}

// Defined here, where cSetDfltPrinter is a complete type: the header only declares it, and
// unique_ptr cannot delete an incomplete one.
frmHistoryCustomer::~frmHistoryCustomer() = default;

// Collects the rows in memory first and touches the grid only when there are some, so a failed
// read or a result without documents leaves the rows already shown. With ranged false the date
// boxes are ignored.
void frmHistoryCustomer::fill(bool ranged)
{
    QString sql = R"(SELECT "OrderDate", "OrderTime", "InvoiceID", "CashierID", "MethodPayment", "Cash",
                     "HouseAccount", "DebitCard", "CreditCard", "Check", "FoodStamp", "Change", "ADJAmount",
                     "WicSerial" FROM "Invoices" WHERE "CustomerID" = ?)";
    QVariantList values = {txtCID->text().trimmed().toLongLong()};
    if (ranged) {
        sql += R"( AND "OrderDate" BETWEEN ? AND ?)";
        values << dateToDb(dtpFrom->date()) << dateToDb(dtpTo->date());
    }
    sql += R"( ORDER BY "InvoiceID")";
    QList<QStringList> rows;
    try {
        QSqlQuery q = gConn().exec(sql, values);
        while (q.next()) {
            // The numbers follow the SELECT list: 5 to 10 are the tenders, 11 the change, 12 the
            // adjustment. A sale with 20.00 cash and 3.50 change gives 20.00 - 3.50 + 0 = 16.50.
            // Add new columns at the end, or these sums shift.
            Money total;
            for (int c = 5; c <= 10; ++c)
                total += Money::fromDb(q.value(c));
            total = total - Money::fromDb(q.value(11)) + Money::fromDb(q.value(12));
            rows.push_back({QString(), shortDate(dateFromDb(q.value(0))) + ' ' + q.value(1).toString(),
                            q.value(2).toString(), q.value(3).toString(), q.value(4).toString(), total.toCurrency(),
                            q.value(13).toString()});
        }
    } catch (const DbError &e) {
        ShowDbFailure("The customer's documents could not be read; please try again.", e, this);
        return;
    }
    if (rows.isEmpty())
        return;
    mshResults->setRowCount(0);
    for (const QStringList &cells : rows) {
        const int r = mshResults->rowCount();
        mshResults->insertRow(r);
        for (int c = 0; c < cells.size(); ++c)
            mshResults->setItem(r, c, new QTableWidgetItem(cells[c]));
        mshResults->item(r, 1)->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
        mshResults->item(r, 5)->setTextAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    // Highlights the lowest invoice number, so Preview and Print have a document to work on
    // without a click.
    mshResults->setCurrentCell(0, 1);
    mshResults->setFocus();
}

void frmHistoryCustomer::Refresh() { fill(true); }

namespace {
struct Highlighted {
    qint64 invoice = 0;
    QString wicSerial;
};
// No current row, a missing cell or a blank number gives invoice 0, on which Preview and Print
// return without a message.
Highlighted highlighted(QTableWidget *grid)
{
    const int r = grid->currentRow();
    QTableWidgetItem *id = r >= 0 ? grid->item(r, 2) : nullptr;
    if (!id || id->text().trimmed().isEmpty())
        return {};
    return {id->text().toLongLong(), grid->item(r, 6) ? grid->item(r, 6)->text().trimmed() : QString()};
}

// "Sales", "ROA" or "ADJ" by the document's stored type; "" for another.
QString kindOf(qint64 invoice)
{
    // A failed query throws DbError to the caller, which logs it and goes on without a kind. Only
    // the ROA type is compared without regard to case.
    const QString type = gConn().scalar(R"(SELECT "Type" FROM "Invoices" WHERE "InvoiceID" = ?)", {invoice}).toString();
    if (type == QLatin1String("ADJ"))
        return QStringLiteral("ADJ");
    if (type.compare(QLatin1String("Roa"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ROA");
    if (type == QLatin1String("Sales"))
        return QStringLiteral("Sales");
    return {};
}
} // namespace

void frmHistoryCustomer::Preview()
{
    const Highlighted h = highlighted(mshResults);
    if (!h.invoice)
        return;
    // kind is filled in separately because its lookup can fail; the viewer then still opens, with
    // kind left at its default.
    PreviewRequest request{.mode = "CustHistory", .invoice = QString::number(h.invoice)};
    try {
        request.kind = kindOf(h.invoice);
    } catch (const DbError &e) {
        LogDbFailure("the document's kind was not read", e);
    }
    Screens::open(Screens::kPreviewReport, this, request);
}

void frmHistoryCustomer::Print()
{
    const Highlighted h = highlighted(mshResults);
    if (!h.invoice)
        return;
    // Layout and printer start as the WIC pair and are replaced together when the row has no
    // serial. Only then is the type looked up; an unknown type or a failed lookup ends at the cash
    // receipt.
    QString file = QStringLiteral("WicReceipt.rpt");
    StationPrinter printer = StationPrinter::wic();
    if (h.wicSerial.isEmpty()) {
        printer = StationPrinter::cash();
        QString kind;
        try {
            kind = kindOf(h.invoice);
        } catch (const DbError &e) {
            LogDbFailure("the document's kind was not read", e);
        }
        file = kind == QLatin1String("ROA")   ? QStringLiteral("ROA.rpt")
               : kind == QLatin1String("ADJ") ? QStringLiteral("Adjustment.rpt")
                                              : QStringLiteral("CashReceipt.rpt");
    }
    if (!printerSwitch_)
        printerSwitch_ = std::make_unique<cSetDfltPrinter>();
    const PrintOutcome p = PrintReportFile(*printerSwitch_, file, {{"InvoiceID", h.invoice}}, printer.printer(),
                                           qMax(1, printer.copies()));
    if (!p.ok)
        Ui::msgBox(p.error, Ui::Buttons::Ok, Ui::Icon::Information, "Print...", this);
}

// Enter stops here instead of reaching QDialog, which would click the default button. Escape does
// go on to QDialog and closes the dialog as rejected.
void frmHistoryCustomer::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2: Refresh(); return;
    case Qt::Key_F4: Preview(); return;
    case Qt::Key_F11: accept(); return;
    case Qt::Key_F3:
    case Qt::Key_Return:
    case Qt::Key_Enter: return;
    default: QDialog::keyPressEvent(event);
    }
}

} // namespace pos
