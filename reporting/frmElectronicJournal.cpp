/*
 * Lists the documents of the Invoices table and previews or prints the receipt of the current one.
 * LoadInvoices() turns the chosen filter into a query and puts the rows into JournalModel;
 * Preview() and Print() get their row from that model through currentEntry(). Both go by the
 * document's Type and by its WIC serial, and refuse a document that has neither a receipt kind nor
 * a serial.
 */
#include "frmElectronicJournal.h"

#include "dbfailure.h"
#include "dialogs.h"
#include "printers.h"
#include "printing.h"
#include "screens.h"
#include "timefmt.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace pos {

namespace {
const QString kTitle = QStringLiteral("Journal...");

// The receipt kind of a document's Type ("Roa" is taken like "ROA"); "" for none.
QString receiptKind(const QString &type)
{
    // "ADJ" and "Sales" must match in case, only ROA is taken in any; "sales" would count as a
    // document without a receipt.
    if (type == QLatin1String("ADJ"))
        return QStringLiteral("ADJ");
    if (type.compare(QLatin1String("ROA"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ROA");
    if (type == QLatin1String("Sales"))
        return QStringLiteral("Sales");
    return {};
}

// A copies setting of the journal's reprints: "0", empty or not a number is one copy.
int reprintCopies(const QString &setting)
{
    const int n = CopiesFromSetting(setting);
    return n < 1 ? 1 : n;
}
} // namespace

// Column 0 falls to the default branch and shows an empty text. The document's Type has no column,
// so Preview() and Print() read it from the entry and not from a cell.
QVariant JournalModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const Entry &e = rows_[size_t(index.row())];
    if (role == Qt::TextAlignmentRole && index.column() == 2)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 1: return e.date;
    case 2: return e.invoice;
    case 3: return e.cashier;
    case 4: return e.wicSerial;
    default: return QString();
    }
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char *headers[] = {"", "Date", "Invoice", "Cashier", "Wic Serial"};
    // The 5 is the number of headers above; a new column has to be added there, here and in
    // data().
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 5)
        return QString::fromLatin1(headers[section]);
    return {};
}

// The reset makes the view drop its current index and selection, which is why LoadInvoices()
// selects a row again afterwards.
void JournalModel::reset(std::vector<Entry> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

frmElectronicJournal::frmElectronicJournal(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmElectronicJournal");
    setWindowTitle("Double Clic the Record or Click Preview to see Details");
    auto *grid = new QGridLayout(this);
    auto label = [this](const char *name, const char *text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    auto date = [this](const char *name) {
        auto *d = new QDateEdit(QDate::currentDate(), this);
        d->setObjectName(name);
        d->setCalendarPopup(true);
        d->setDisplayFormat("MM/dd/yyyy");
        return d;
    };
    auto button = [this](const char *name, const char *text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    optSpecific = new QRadioButton(this);
    optSpecific->setObjectName("optSpecific");
    optRange = new QRadioButton(this);
    optRange->setObjectName("optRange");
    dtpSpecific = date("dtpSpecific");
    dtpFrom = date("dtpFrom");
    dtpTo = date("dtpTo");
    grid->addWidget(optSpecific, 0, 0);
    grid->addWidget(label("lblDate", "Specific Date:"), 0, 1);
    grid->addWidget(dtpSpecific, 0, 2);
    grid->addWidget(optRange, 1, 0);
    grid->addWidget(label("lblRange", "Range of Dates:"), 1, 1);
    grid->addWidget(label("lblFrom", "From"), 1, 2);
    grid->addWidget(dtpFrom, 1, 3);
    grid->addWidget(label("lblTo", "To"), 1, 4);
    grid->addWidget(dtpTo, 1, 5);

    cmdApplyFilter = button("cmdApplyFilter", "&OK (F4)");
    // As autoDefault is off for the buttons made here, Enter presses this one even while another
    // button has the focus.
    cmdApplyFilter->setDefault(true);
    cmdJustToday = button("cmdJustToday", "Today's Invoices (F5)");
    cmdAll = button("cmdAll", "&All (F6)");
    grid->addWidget(cmdApplyFilter, 2, 0, 1, 2);
    grid->addWidget(cmdJustToday, 2, 2, 1, 2);
    grid->addWidget(cmdAll, 2, 4, 1, 2);

    model_ = new JournalModel(this);
    mshInvoices = new QTableView(this);
    mshInvoices->setObjectName("mshInvoices");
    mshInvoices->setModel(model_);
    mshInvoices->setSelectionBehavior(QAbstractItemView::SelectRows);
    mshInvoices->setSelectionMode(QAbstractItemView::SingleSelection);
    mshInvoices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mshInvoices->verticalHeader()->hide();
    mshInvoices->setColumnHidden(0, true);
    mshInvoices->setColumnHidden(4, true);
    mshInvoices->setColumnWidth(1, 100);
    mshInvoices->setColumnWidth(2, 333);
    mshInvoices->setColumnWidth(3, 67);
    grid->addWidget(mshInvoices, 3, 0, 1, 6);

    chameleonButton2 = button("chameleonButton2", "&Preview (F2)");
    chameleonButton1 = button("chameleonButton1", "P&rint (F3)");
    chameleonButton3 = button("chameleonButton3", "&Close (F11)");
    grid->addWidget(chameleonButton2, 4, 0, 1, 2);
    grid->addWidget(chameleonButton1, 4, 2, 1, 2);
    grid->addWidget(chameleonButton3, 4, 4, 1, 2);
    // These three stay hidden but connected: eventFilter() clicks cmdPreview for F2 and cmdClose
    // for F11, and click() works on a hidden button.
    cmdPreview = button("cmdPreview", "&Preview (F2)");
    cmdPrint = button("cmdPrint", "P&rint (F3)");
    cmdClose = button("cmdClose", "&Close (F11)");
    for (QPushButton *b : {cmdPreview, cmdPrint, cmdClose})
        b->hide();

    // The two radio buttons share a parent and so exclude each other; this one signal covers both
    // directions. The focus goes to the first date that the new choice enables.
    connect(optSpecific, &QRadioButton::toggled, this, [this](bool on) {
        dtpSpecific->setEnabled(on);
        dtpFrom->setEnabled(!on);
        dtpTo->setEnabled(!on);
        (on ? static_cast<QWidget *>(dtpSpecific) : dtpFrom)->setFocus();
    });
    // Checked after the connection is made, so that the handler above runs for the starting state
    // too.
    optSpecific->setChecked(true);
    dtpFrom->setEnabled(false);
    dtpTo->setEnabled(false);
    connect(cmdApplyFilter, &QPushButton::clicked, this, [this] { LoadInvoices(Request::Chosen); });
    connect(cmdJustToday, &QPushButton::clicked, this, [this] { LoadInvoices(Request::Today); });
    connect(cmdAll, &QPushButton::clicked, this, [this] { LoadInvoices(Request::All); });
    for (QPushButton *b : {chameleonButton2, cmdPreview})
        connect(b, &QPushButton::clicked, this, &frmElectronicJournal::Preview);
    for (QPushButton *b : {chameleonButton1, cmdPrint})
        connect(b, &QPushButton::clicked, this, &frmElectronicJournal::Print);
    for (QPushButton *b : {chameleonButton3, cmdClose})
        connect(b, &QPushButton::clicked, this, &QDialog::close);
    connect(mshInvoices, &QAbstractItemView::doubleClicked, this, &frmElectronicJournal::Preview);

    // The window sees its keys before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    resize(640, 520);
    // Comes last because it needs the model, the table and the date fields. With optSpecific
    // checked and its date at today, the window opens with today's documents.
    LoadInvoices(Request::Chosen);
}

frmElectronicJournal::~frmElectronicJournal() = default;

// Returning true keeps a handled key from the control that has the focus. The keys go through
// click(), so they do what the button does, and nothing while that button is disabled.
bool frmElectronicJournal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_F2: cmdPreview->click(); return true;
        case Qt::Key_F5: cmdJustToday->click(); return true;
        case Qt::Key_F6: cmdAll->click(); return true;
        case Qt::Key_F11: cmdClose->click(); return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmElectronicJournal::LoadInvoices(Request request)
{
    // Lets waiting events, such as the repaint of the pressed button, run before the query holds
    // up the window. Handlers can run here, so the filter's dates are read only afterwards.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QString where;
    // Enough for a single day, where the dates are all equal; the cases that span days sort by
    // date first.
    QString order = QStringLiteral(R"("InvoiceID")");
    QVariantList values;
    // All has no condition, Today takes the current date whatever the radio buttons say, and
    // Chosen follows them.
    if (request == Request::All) {
        order = QStringLiteral(R"("OrderDate", "InvoiceID")");
    } else if (request == Request::Today || optSpecific->isChecked()) {
        where = QStringLiteral(R"( WHERE "OrderDate" = ?)");
        values << dateToDb(request == Request::Today ? QDate::currentDate() : dtpSpecific->date());
    } else {
        where = QStringLiteral(R"( WHERE "OrderDate" BETWEEN ? AND ?)");
        // BETWEEN includes both ends: 03/01 to 03/03 covers three days. A From date after the To
        // date finds no rows.
        values << dateToDb(dtpFrom->date()) << dateToDb(dtpTo->date());
        order = QStringLiteral(R"("OrderDate", "InvoiceID")");
    }
    std::vector<JournalModel::Entry> rows;
    try {
        QSqlQuery q = gConn().exec(QStringLiteral(R"(SELECT "OrderDate", "InvoiceID", "CashierID", "WicSerial", "Type"
                                                      FROM "Invoices")") + where + " ORDER BY " + order,
                                   values);
        while (q.next()) {
            // The value numbers follow the order of the selected columns, so a change to the
            // SELECT has to be made here as well. A date that is not valid is shown as an empty
            // text.
            const QDate d = dateFromDb(q.value(0));
            rows.push_back({d.isValid() ? shortDate(d) : QString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString()});
        }
    } catch (const DbError &e) {
        // The method goes on after the message: the list then holds the rows read before the
        // failure, none if the query itself failed, and not those of the previous filter.
        ShowDbFailure(QStringLiteral("The documents could not be read."), e, this, kTitle);
    }
    model_->reset(std::move(rows));
    // selectRow() also makes the row current, so Preview() and Print() have a document right after
    // loading.
    if (model_->rowCount() > 0)
        mshInvoices->selectRow(0);
}

int frmElectronicJournal::rowCount() const { return model_->rowCount(); }

// The pointer leads into the model's own rows and holds only until the next reset. It is null when
// no row is current, as in an empty list.
const JournalModel::Entry *frmElectronicJournal::currentEntry() const
{
    const QModelIndex cur = mshInvoices->currentIndex();
    return cur.isValid() ? &model_->entry(cur.row()) : nullptr;
}

void frmElectronicJournal::Preview()
{
    const JournalModel::Entry *e = currentEntry();
    if (!e)
        return;
    const QString kind = receiptKind(e->type);
    const bool wic = !e->wicSerial.isEmpty();
    // A WIC serial is enough by itself: a document of an unknown Type that has one is still
    // previewed. With both, the kind and the WIC mark are passed on together.
    if (kind.isEmpty() && !wic) {
        Ui::msgBox(QStringLiteral("A \"%1\" document has no receipt to show.").arg(e->type), Ui::Buttons::Ok,
                   Ui::Icon::Information, kTitle, this);
        return;
    }
    Screens::open(
        Screens::kPreviewReport, this,
        PreviewRequest{.mode = "ElectronicJournal", .invoice = e->invoice.trimmed(), .kind = kind, .wic = wic});
}

void frmElectronicJournal::Print()
{
    const JournalModel::Entry *e = currentEntry();
    if (!e)
        return;
    const bool wic = !e->wicSerial.isEmpty();
    const QString kindOf = receiptKind(e->type);
    if (!wic && kindOf.isEmpty()) {
        Ui::msgBox(QStringLiteral("A \"%1\" document has no receipt to print.").arg(e->type), Ui::Buttons::Ok,
                   Ui::Icon::Information, kTitle, this);
        return;
    }
    // Supplies both the printer's name and the copies setting; the copies still come from here
    // when the printer itself is replaced by the fallback below.
    const StationPrinter kind = wic ? StationPrinter::wic() : StationPrinter::cash();
    QString printer = kind.printer();
    if (printer.isEmpty())
        printer = Printers::target();
    if (printer.isEmpty()) {
        Ui::msgBox(QStringLiteral("No receipt printer is set up for this station, and there is no default printer."),
                   Ui::Buttons::Ok, Ui::Icon::Warning, kTitle, this);
        return;
    }
    // Made at the first print and kept for the later ones of this window.
    if (!printerSwitch_)
        printerSwitch_ = std::make_unique<cSetDfltPrinter>();
    // The serial goes before the Type: an "ADJ" document with a WIC serial prints WicReceipt.rpt.
    // The last branch is left to "Sales" alone, as an empty kind without a serial has returned
    // above.
    const QString file = wic                                 ? QStringLiteral("WicReceipt.rpt")
                         : kindOf == QLatin1String("ADJ") ? QStringLiteral("Adjustment.rpt")
                         : kindOf == QLatin1String("ROA") ? QStringLiteral("ROA.rpt")
                                                          : QStringLiteral("CashReceipt.rpt");
    // The report gets the invoice as a number, while the list keeps it as text. The copies are at
    // least one, so a setting of "0" still prints.
    const PrintOutcome out = PrintReportFile(*printerSwitch_, file,
                                             {{"InvoiceID", e->invoice.toLongLong()}}, printer,
                                             reprintCopies(kind.copiesText()));
    if (!out.ok)
        Ui::msgBox(out.error, Ui::Buttons::Ok, Ui::Icon::Warning, kTitle, this);
}

} // namespace pos
