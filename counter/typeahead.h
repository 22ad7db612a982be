#pragma once
// The type-ahead list under a counter's code box (dbgridInventoryList):
// while the cashier types part of a description into txtPLU, the products
// whose description contains it, in description order (the first
// kShownRows of them). Down moves into the list; Enter or a click on a row
// rings that product on the counter through the item entry, as its code
// typed and entered would; Escape goes back to the code box with the typed
// text as it was. A text of 2 characters or fewer, a number or a text with
// "@" (a quantity, "N@code") hides the list; so do a press on the sale
// grid, Enter in the code box and a code that is not found (the item entry).
#include "counterworkspace.h"

#include <QObject>
#include <QStandardItemModel>

class QLineEdit;
class QTableView;

namespace pos {

class TypeAheadList : public QObject {
    Q_OBJECT
public:
    static constexpr int kShownRows = 100;
    // The list is a child of the counter's window, shown over it under the
    // code box.
    TypeAheadList(CounterWorkspace &counter, QLineEdit *codeBox, QTableView *list, QTableView *saleGrid);

    // A key released in the code box: the list follows its text.
    void Refresh(int releasedKey);
    // Rings the list's current row (nothing when the list has none).
    void Pick();
    void Hide();
    QStandardItemModel &rows() { return model_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    CounterWorkspace &counter_;
    QLineEdit *code_;
    QTableView *list_;
    QStandardItemModel model_;
};

} // namespace pos
