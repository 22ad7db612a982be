/*
 * Finds customers while the cashier types and hands the chosen one to whichever window opened the
 * search. A text change in one of the five boxes runs a search in the model, which the grid
 * displays; F3 lists everyone again. Pick() takes the grid's current row and either fills the
 * account panel or attaches the customer to the counter, while CloseSearch() leaves the caller's
 * customer alone. Both end in finish(), which marks the search as over, enables the panel and
 * closes the window, so a way out that skipped it would leave the panel disabled.
 */
#include "frmCustomerFind.h"

#include "counterworkspace.h"
#include "customerpanel.h"
#include "customerrecords.h"
#include "customersearch.h"
#include "dbfailure.h"
#include "frmCustomersInvoice.h"
#include "general.h"
#include "screens.h"
#include "singlewindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace pos {

namespace {
// Set by the constructor and forgotten by the destructor, so instance() follows the life of the
// window itself.
SingleWindow<frmCustomerFind> loaded("customer search");
// Twips at the screen's 96 dots an inch.
int twips(int t) { return t * 96 / 1440; }
} // namespace

frmCustomerFind *frmCustomerFind::instance() { return loaded.get(); }

void frmCustomerFind::openFor(QWidget *caller)
{
    // For the panel the dialog lives on the stack and exec() holds the panel's Search() until it
    // closes. A counter gets a heap window that deletes itself on close; that attribute must not
    // be set on the stack one, which would then be destroyed twice.
    if (qobject_cast<frmCustomersInvoice *>(caller)) {
        frmCustomerFind dlg(caller);
        dlg.exec();
        return;
    }
    auto *dlg = new frmCustomerFind(caller);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
    dlg->activateWindow();
}

frmCustomerFind::frmCustomerFind(QWidget *caller)
    : QDialog(caller), caller_(caller), model_(new CustomerSearchModel(this))
{
    loaded.set(this);
    setObjectName("frmCustomerFind");
    setWindowTitle("Customer search...");
    FitTitle(this);
    gSearchCaller = qobject_cast<frmCustomersInvoice *>(caller) ? QStringLiteral("CustomerInvoice")
                                                                 : QStringLiteral("InvoiceEntry");
    auto *root = new QVBoxLayout(this);
    auto *boxes = new QGridLayout;
    root->addLayout(boxes);
    // Each box takes two grid columns, so logical column 1 puts its label in column 2 and its
    // field in column 3. The event filter is what lets the dialog see focus changes and the Down
    // key inside the box.
    auto box = [this, boxes](const char *name, const QString &caption, int row, int column) {
        auto *b = new QLineEdit;
        b->setObjectName(name);
        b->installEventFilter(this);
        boxes->addWidget(new QLabel(caption), row, column * 2);
        boxes->addWidget(b, row, column * 2 + 1);
        return b;
    };
    txtFirstName = box("txtFirstName", "First Name:", 0, 0);
    txtLastName = box("txtLastName", "Last Name:", 0, 1);
    txtNumber = box("txtNumber", "Number:", 1, 0);
    txtID = box("txtID", "ID:", 1, 1);
    txtCompanyName = box("txtCompanyName", "Company Name:", 2, 0);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->hide();

    mshResults = new QTableView;
    mshResults->setObjectName("mshResults");
    mshResults->setModel(model_);
    mshResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    mshResults->setSelectionMode(QAbstractItemView::SingleSelection);
    mshResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mshResults->verticalHeader()->hide();
    // Hiding and sizing columns comes after setModel(), because the header has no sections before
    // it has a model.
    mshResults->setColumnHidden(CustomerSearchModel::ColHidden, true);
    // Widths are in twips: 3000 becomes 3000 * 96 / 1440 = 200 pixels, and 1700 becomes 113 after
    // integer division. Entry 0 belongs to the hidden column and is skipped by the loop.
    const int widths[] = {0, 3000, 3000, 1700, 1700, 3100};
    for (int c = 1; c < CustomerSearchModel::ColumnCount; ++c)
        mshResults->setColumnWidth(c, twips(widths[c]));
    mshResults->installEventFilter(this);
    root->addWidget(mshResults, 1);
    connect(mshResults, &QTableView::doubleClicked, this, [this] { Pick(); });

    auto *row = new QHBoxLayout;
    root->addLayout(row);
    // Without focus or auto-default, a clicked button leaves the focus where it was and Enter does
    // not press it.
    auto button = [row](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        return b;
    };
    chameleonButton1 = button("chameleonButton1", "Select F2");
    chameleonButton2 = button("chameleonButton2", "Close F11");
    cmdShowAllCustomers = button("cmdShowAllCustomers", "Show All Customers (F3)");
    connect(chameleonButton1, &QPushButton::clicked, this, &frmCustomerFind::Pick);
    connect(chameleonButton2, &QPushButton::clicked, this, &frmCustomerFind::CloseSearch);
    connect(cmdShowAllCustomers, &QPushButton::clicked, this, &frmCustomerFind::ShowAllCustomers);

    const std::pair<QLineEdit *, CustomerSearchColumn> searched[] = {
        {txtFirstName, CustomerSearchColumn::FirstName}, {txtLastName, CustomerSearchColumn::LastName},
        {txtNumber, CustomerSearchColumn::Number},       {txtID, CustomerSearchColumn::Id},
        {txtCompanyName, CustomerSearchColumn::CompanyName}};
    // These connections also fire when boxFocused() clears a box that held text, so the model then
    // gets a search with an empty text for that column. The first row is made current after each
    // search, so F2 picks the top match; with no match the index is invalid and Pick() sees no
    // row.
    for (const auto &[b, column] : searched)
        connect(b, &QLineEdit::textChanged, this, [this, column = column](const QString &t) {
            model_->search(column, t);
            mshResults->setCurrentIndex(model_->index(0, CustomerSearchModel::ColFirstName));
        });
    // A page that cannot be read is told: the list is not all the customers found.
    model_->onReadFailure(TellDbFailureLater("The customers could not be read; please search again.", this));
    resize(twips(13500), twips(6500));
}

frmCustomerFind::~frmCustomerFind()
{
    loaded.forget(this);
}

void frmCustomerFind::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The set-up belongs to the first showing; a later show event must not reset the list or
    // disable the panel again.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // The panel waits for the search (its windows with it, but this one).
    if (frmCustomersInvoice *panel = frmCustomersInvoice::instance())
        panel->setEnabled(false);
    // Must follow the disabling of the panel, which also disables its child windows. A window may
    // be enabled although its parent is not.
    setEnabled(true);
    ShowAllCustomers();
    Screens::tryOpen(Screens::kBigKeyBoard, this, KeyboardFor{KeyboardTarget::Customers, nullptr, 500});
}

// Lists all customers and moves to the first. The focus goes to the grid, but the first time that
// happens eventFilter() passes it on to the number box.
void frmCustomerFind::ShowAllCustomers()
{
    model_->showAll();
    QApplication::processEvents();
    mshResults->setCurrentIndex(model_->index(0, CustomerSearchModel::ColFirstName));
    mshResults->setFocus();
}

// Keeps the search to one criterion by emptying the other boxes. With "Smith" under Last Name,
// entering Number clears the name, which triggers a search for an empty last name, and Label1
// becomes "Number".
void frmCustomerFind::boxFocused(QLineEdit *focused)
{
    static const std::pair<const char *, const char *> names[] = {
        {"txtFirstName", "FirstName"}, {"txtLastName", "LastName"}, {"txtNumber", "Number"},
        {"txtID", "Id"},               {"txtCompanyName", "CompanyName"}};
    for (QLineEdit *b : {txtFirstName, txtLastName, txtNumber, txtID, txtCompanyName})
        if (b != focused)
            b->clear();
    for (const auto &[box, name] : names)
        if (focused->objectName() == QLatin1String(box))
            Label1->setText(name);
}

bool frmCustomerFind::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::FocusIn)
        boxFocused(box);
    if (box && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        // Into the grid at its first row, and the Down goes on to the grid.
        mshResults->setFocus();
        mshResults->setCurrentIndex(model_->index(0, CustomerSearchModel::ColFirstName));
        // The new event passes through this filter again, but now for the grid and with a key it
        // does not take, so the view handles it. Returning true keeps the original from the box.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(mshResults, &down);
        return true;
    }
    // The flag drops before the focus moves, so the number box gets it just once and the grid can
    // keep the focus afterwards.
    if (watched == mshResults && event->type() == QEvent::FocusIn && gSearchFirstFocus) {
        gSearchFirstFocus = false;
        txtNumber->setFocus();
    }
    if (watched == mshResults && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter is caught here because the dialog's own key handler swallows it without picking.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Pick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Receives the keys the focused control did not use. Enter and Escape stop here: the default
// handling of Escape would reject the dialog without finish(), leaving the panel disabled.
void frmCustomerFind::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2: Pick(); return;
    case Qt::Key_F3: ShowAllCustomers(); return;
    case Qt::Key_F11: CloseSearch(); return;
    case Qt::Key_Escape: return; // F11 closes; Escape does not drop the search
    default: break;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

// Hands the current row to the caller and closes. Without a row, or with an id that is not above
// zero, nothing is handed over but the search still ends; a read failure is told and then closes
// it too.
void frmCustomerFind::Pick()
{
    if (finished_)
        return;
    const int row = mshResults->currentIndex().isValid() ? mshResults->currentIndex().row() : -1;
    const qint64 id = model_->customerId(row);
    const QString number = model_->customerNumber(row);
    if (id > 0) {
        try {
            if (auto *panel = qobject_cast<frmCustomersInvoice *>(caller_.data())) {
                const QSqlRecord c = customerById(id);
                if (!c.isEmpty())
                    panel->showCustomer(c, frmCustomersInvoice::Fill::Every);
            } else if (CounterWorkspace *ws = asWorkspace(caller_.data())) {
                // Number 0 is the walk-in customer, so the sale is reset instead of having a
                // customer attached. For other numbers the record is looked up first, and one no
                // longer found leaves the sale as it is.
                if (number.trimmed() == "0")
                    ws->resetToWalkIn();
                else if (!customerById(id).isEmpty())
                    ShowCustomerOnPanel(*ws, id);
            }
        } catch (const DbError &e) {
            ShowDbFailure("The customer could not be read.", e, this);
        }
    }
    if (CounterWorkspace *ws = asWorkspace(caller_.data()))
        ws->counterWindow()->setEnabled(true);
    QApplication::processEvents();
    finish();
}

// Enables every visible counter, not just the caller, and passes no customer on.
void frmCustomerFind::CloseSearch()
{
    if (finished_)
        return;
    for (CounterWorkspace *c : visibleCounters())
        c->counterWindow()->setEnabled(true);
    finish();
}

// The mark is set before close() so that another pick or close does nothing. Closing comes last
// because it also deletes the modeless window.
void frmCustomerFind::finish()
{
    finished_ = true;
    if (frmCustomersInvoice *panel = frmCustomersInvoice::instance())
        panel->setEnabled(true);
    if (CounterWorkspace *ws = asWorkspace(caller_.data()))
        ws->focusCode();
    close();
}

} // namespace pos
