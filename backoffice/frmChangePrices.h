#pragma once
// Change prices: the price (level 1) and cost of one product, or of every
// product of its category, found by its code or picked by a part of its
// description. Only Price and Cost are written; an empty box or one that
// holds no amount leaves its column. The category's two statements run in
// one transaction, and a failure is shown. A code is found without regard
// to case. The one product's write is optimistic: it changes the row only
// while it still holds what the search read, and otherwise tells that
// another station changed it and writes nothing.
#include "money.h"
#include "picklists.h"

#include <QDialog>
#include <QSqlRecord>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace pos {

class frmChangePrices : public QDialog {
    Q_OBJECT
public:
    explicit frmChangePrices(QWidget *parent = nullptr);

    QLineEdit *txtPriceCheck = nullptr;
    QLineEdit *txtPlu = nullptr;
    QLineEdit *txtDescription = nullptr;
    QLineEdit *txtPrice = nullptr;
    QLineEdit *txtCost = nullptr;
    QTableView *mshInvoiceList = nullptr;
    QPushButton *chameleonButton1 = nullptr; // C&lear (F2)
    QPushButton *chameleonButton2 = nullptr; // &Update (F3)
    QPushButton *chameleonButton4 = nullptr; // Search (F4)
    QPushButton *chameleonButton3 = nullptr; // Close (F11)

    void Search();
    void UpdatePrices();
    void Clear();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void pick();
    void setPriceBoxOpen(bool open);
    // The current product's price and cost (those given); throws RowChanged
    // when its row no longer holds what the search read.
    void updateProduct(const std::optional<Money> &price, const std::optional<Money> &cost);
    PickListModel *list_ = nullptr;
    QString current_;         // the current product's code ("" when none)
    QString currentCategory_; // its IDCategory
    QSqlRecord read_;         // the current product's row as the search read it
};

} // namespace pos
