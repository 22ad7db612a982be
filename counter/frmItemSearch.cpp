/*
 * Searches the products on every change of the two text boxes and hands the chosen row to whoever
 * opened the dialog. ItemSearchResults is the grid's model: search() replaces its rows with a
 * first page, and the view pulls later pages through canFetchMore() and fetchMore() with the same
 * field and text. frmItemSearch keeps the boxes and their options in step and stores the choice in
 * picked_. registerItemSearch() decides where the choice goes and delivers it once the dialog has
 * finished.
 */
#include "frmItemSearch.h"

#include "counterworkspace.h"
#include "dbfailure.h"
#include "extraparts.h"
#include "general.h"
#include "screens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace pos {

namespace {
const char *const kHeaders[] = {"", "Item UPC Code", "Description", "Department", "Price"};
// One width for each header above: 33, 200, 213, 87 and 77 pixels after twips(), 610 in all, to
// which the constructor adds 24 for the grid's minimum width.
const int kWidthsTwips[] = {500, 3000, 3200, 1300, 1150};
} // namespace

// --- Results -----------------------------------------------------------------

void ItemSearchResults::search(ProductField field, const QString &part)
{
    beginResetModel();
    field_ = field;
    part_ = part;
    // The old rows go before the query runs, so a failed search leaves an empty grid and no hits
    // of an earlier text.
    hits_.clear();
    more_ = false;
    try {
        hits_ = FindProducts(field, part, kPageRows);
        // A full page means there may be more: 200 hits set the flag, 199 do not.
        more_ = hits_.size() == size_t(kPageRows);
    } catch (...) {
        // The reset must be ended on the failing path too, or attached views would be left in the
        // middle of it.
        endResetModel();
        throw;
    }
    endResetModel();
}

int ItemSearchResults::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(hits_.size()); }
int ItemSearchResults::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 5; }

QVariant ItemSearchResults::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const ProductHit &h = hits_[size_t(index.row())];
    switch (index.column()) {
    case 1: return h.code;
    case 2: return h.description;
    case 3: return h.dept;
    case 4: return h.price.toPlain();
    default: return {};
    }
}

QVariant ItemSearchResults::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 5)
        return QString(kHeaders[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ItemSearchResults::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && more_; }

void ItemSearchResults::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !more_)
        return;
    std::vector<ProductHit> page;
    try {
        // The number of rows already held is the offset of the next page.
        page = FindProducts(field_, part_, kPageRows, int(hits_.size()));
    } catch (const DbError &e) {
        // Stops the view from asking again whenever it scrolls; the next search() sets the flag
        // anew.
        more_ = false;
        if (failed_)
            failed_(e);
        else
            LogDbFailure("item search, further rows", e);
        return;
    }
    more_ = page.size() == size_t(kPageRows);
    // With exactly 400 hits the third read comes back empty. No insert may be announced then,
    // because its last row would lie before its first.
    if (page.empty())
        return;
    // The last row is inclusive: 200 rows held and 50 new ones announce rows 200 to 249.
    beginInsertRows({}, int(hits_.size()), int(hits_.size() + page.size()) - 1);
    hits_.insert(hits_.end(), page.begin(), page.end());
    endInsertRows();
}

// --- Dialog ------------------------------------------------------------------

frmItemSearch::frmItemSearch(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmItemSearch");
    setWindowTitle("Item Search");
    FitTitle(this);
    auto *v = new QVBoxLayout(this);
    auto *boxes = new QGridLayout;
    optPLU = new QRadioButton;
    optPLU->setObjectName("optPLU");
    optIDesc = new QRadioButton;
    optIDesc->setObjectName("optIDesc");
    txtItemCode = extra::lineEdit("txtItemCode");
    Text1 = extra::lineEdit("Text1");
    boxes->addWidget(optPLU, 0, 0);
    boxes->addWidget(new QLabel("Item UPC Code:"), 0, 1);
    boxes->addWidget(txtItemCode, 0, 2);
    boxes->addWidget(optIDesc, 1, 0);
    boxes->addWidget(new QLabel("Item Description:"), 1, 1);
    boxes->addWidget(Text1, 1, 2);
    v->addLayout(boxes);
    vsResults = new QTableView;
    vsResults->setObjectName("vsResults");
    vsResults->setModel(&results_);
    results_.onReadFailure(TellDbFailureLater("The products could not be read; please search again.", this));
    vsResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    vsResults->setSelectionMode(QAbstractItemView::SingleSelection);
    vsResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vsResults->verticalHeader()->hide();
    int width = 0;
    for (int c = 0; c < 5; ++c) {
        vsResults->setColumnWidth(c, extra::twips(kWidthsTwips[c]));
        width += extra::twips(kWidthsTwips[c]);
    }
    vsResults->setMinimumWidth(width + 24);
    vsResults->setMinimumHeight(extra::twips(4000));
    v->addWidget(vsResults, 1);
    auto *h = new QHBoxLayout;
    cmdOK = extra::button("&OK (F2)", "cmdOK");
    cmdClose = extra::button("&Close (F11)", "cmdClose");
    h->addStretch();
    h->addWidget(cmdOK);
    h->addWidget(cmdClose);
    v->addLayout(h);

    connect(cmdOK, &QPushButton::clicked, this, &frmItemSearch::OK);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    extra::onKey(this, Qt::Key_F2, cmdOK);
    extra::onKey(this, Qt::Key_F11, cmdClose);
    connect(vsResults, &QTableView::doubleClicked, this, &frmItemSearch::OK);
    connect(txtItemCode, &QLineEdit::textChanged, this, [this] { search(txtItemCode); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { search(Text1); });
    // Choosing an option moves to its box; focusing a box chooses its option.
    connect(optPLU, &QRadioButton::clicked, txtItemCode, [this] { txtItemCode->setFocus(); });
    connect(optIDesc, &QRadioButton::clicked, Text1, [this] { Text1->setFocus(); });
    for (QWidget *w : {static_cast<QWidget *>(txtItemCode), static_cast<QWidget *>(Text1),
                       static_cast<QWidget *>(vsResults)})
        w->installEventFilter(this);
    optPLU->setChecked(true);
}

void frmItemSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    txtItemCode->setFocus();
}

bool frmItemSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == txtItemCode)
            optPLU->setChecked(true);
        else if (watched == Text1)
            optIDesc->setChecked(true);
    } else if (watched == vsResults && event->type() == QEvent::KeyPress) {
        // The dialog's buttons are not auto-default, so Enter in the grid has to be turned into OK
        // here.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OK();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmItemSearch::search(QLineEdit *changed)
{
    // Typing in a box searches its column.
    (changed == txtItemCode ? optPLU : optIDesc)->setChecked(true);
    try {
        results_.search(changed == txtItemCode ? ProductField::Code : ProductField::Description, changed->text());
    } catch (const DbError &e) {
        ShowDbFailure("The products could not be searched.", e, this);
    }
    // The first hit becomes current, so OK can follow the typing directly; column 1 is used
    // because column 0 shows nothing.
    if (results_.rowCount() > 0)
        vsResults->setCurrentIndex(results_.index(0, 1));
    changed->setFocus();
}

void frmItemSearch::OK()
{
    const QModelIndex current = vsResults->currentIndex();
    // hit() does not check its row, so an empty grid has to be stopped here.
    if (!current.isValid() || current.row() >= results_.rowCount())
        return;
    // Stored before accept(), because the handler of the finished signal reads it.
    picked_ = results_.hit(current.row());
    accept();
}

void registerItemSearch()
{
    Screens::provideWith(Screens::kItemSearch, [](QWidget *caller, const std::any &argument) {
        ItemSearchPick pick;
        // The pointer form of any_cast gives null for another type and does not throw. An opener
        // that is neither given a pick nor a counter leaves deliver empty, and nothing is handed
        // over.
        if (const auto *given = std::any_cast<ItemSearchPick>(&argument)) {
            pick = *given;
        } else if (asWorkspace(caller)) {
            // A counter rings the pick on itself, as a code entered.
            QPointer<QWidget> counter = caller;
            // The guarded pointer turns null if the counter is destroyed while the dialog is open;
            // the pick is then dropped.
            pick.deliver = [counter](const QString &code, const QString &) {
                CounterWorkspace *ws = counter ? asWorkspace(counter) : nullptr;
                if (!ws)
                    return;
                ws->setCodeText(code);
                ws->focusCode();
                ws->EnterCode();
            };
        }
        auto *dlg = new frmItemSearch(caller);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        // open() below returns at once, so the result is handled here and pick is captured by
        // value to outlive this function. After Close picked() is empty and nothing is delivered.
        QObject::connect(dlg, &QDialog::finished, dlg, [dlg, pick](int) {
            if (dlg->picked() && pick.deliver)
                pick.deliver(dlg->picked()->code, dlg->picked()->description);
        });
        dlg->open();
    });
}

} // namespace pos
