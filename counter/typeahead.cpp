/*
 * Follows the code box by filtering its events and those of the list, so neither widget needs a
 * class of its own. A key release leads to Refresh, which looks up products, refills the model,
 * places the list and shows it. A click or Enter in the list leads to Pick, which hands the code
 * of the current row to the counter. Hide leaves the rows in the model; the next successful
 * look-up replaces them.
 */
#include "typeahead.h"

#include "dbfailure.h"
#include "productsearch.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace pos {

namespace {
// The order has to match the header labels and the items Refresh puts in a row.
enum Column { ColDescription, ColPrice, ColDept, ColCode };
}

TypeAheadList::TypeAheadList(CounterWorkspace &counter, QLineEdit *codeBox, QTableView *list, QTableView *saleGrid)
    : QObject(list), counter_(counter), code_(codeBox), list_(list), model_(0, 4)
{
    model_.setHorizontalHeaderLabels({"Description", "Price", "Department", "Code"});
    list_->setModel(&model_);
    // The code is hidden from the cashier but stays in the model, where Pick reads it.
    list_->setColumnHidden(ColCode, true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setSectionResizeMode(ColDescription, QHeaderView::Stretch);
    list_->hide();
    code_->installEventFilter(this);
    list_->installEventFilter(this);
    // A row is picked by a touch or a click.
    connect(list_, &QTableView::clicked, this, [this] { Pick(); });
    connect(saleGrid, &QTableView::pressed, this, [this] { Hide(); });
}

bool TypeAheadList::eventFilter(QObject *watched, QEvent *event)
{
    // On release the typed character is already in the box, so Refresh sees the new text.
    if (watched == code_ && event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter in the code box rang (or refused) the text: the list goes.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            Hide();
        else if (!key->isAutoRepeat() || key->key() != Qt::Key_Down)
            Refresh(key->key());
    } else if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true keeps the table from acting on the key as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Pick();
            return true;
        }
        if (key == Qt::Key_Escape) {
            Hide();
            code_->setFocus();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TypeAheadList::Refresh(int releasedKey)
{
    const QString text = code_->text();
    if (!TypeAheadApplies(text)) {
        Hide();
        return;
    }
    std::vector<ProductHit> hits;
    try {
        hits = FindProducts(ProductField::Description, text, kShownRows);
    } catch (const DbError &e) {
        LogDbFailure("type-ahead look-up", e);
        Hide();
        return;
    }
    // Drops the old rows but keeps the header labels.
    model_.setRowCount(0);
    for (const ProductHit &h : hits) {
        QList<QStandardItem *> row = {new QStandardItem(h.description), new QStandardItem(h.price.toCurrency()),
                                      new QStandardItem(h.dept), new QStandardItem(h.code)};
        row[ColPrice]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model_.appendRow(row);
    }
    if (!hits.empty())
        list_->setCurrentIndex(model_.index(0, ColDescription));
    // With no hits the list still shows, empty. It then has no current row, and Pick does nothing.
    place();
    list_->show();
    list_->raise();
    if (releasedKey == Qt::Key_Down)
        list_->setFocus();
    else
        code_->setFocus();
}

void TypeAheadList::place()
{
    QWidget *window = list_->parentWidget();
    const QPoint under = code_->mapTo(window, QPoint(0, code_->height()));
    // Twice the box but at least 560, cut at the window's right edge. A box 200 wide at x = 100 in
    // a window of 600 gives 560, cut to 500.
    const int width = std::min(std::max(code_->width() * 2, 560), window->width() - under.x());
    const int rowHeight = list_->verticalHeader()->defaultSectionSize();
    const int wanted = list_->horizontalHeader()->sizeHint().height() + rowHeight * 10 + 4;
    const int below = window->height() - under.y();
    // With 340 wanted and 200 below, the list goes under the box, 200 high. With 120 below it goes
    // over the box.
    if (below >= std::min(wanted, 160))
        list_->setGeometry(under.x(), under.y(), width, std::min(wanted, below));
    else // no room under the box: over it
        list_->setGeometry(under.x(), std::max(0, under.y() - code_->height() - wanted), width,
                           std::min(wanted, under.y() - code_->height()));
}

void TypeAheadList::Pick()
{
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid())
        return;
    const QString code = model_.item(current.row(), ColCode)->text();
    Hide();
    counter_.setCodeText(code);
    counter_.focusCode();
    counter_.EnterCode();
}

void TypeAheadList::Hide() { list_->hide(); }

} // namespace pos
