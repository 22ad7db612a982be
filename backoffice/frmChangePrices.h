#pragma once
// Change prices: the price (level 1) and cost of one product, or of every
// product of its category, found by its code or picked by a part of its
// description. Only Price and Cost are written; an empty box or one that
// holds no amount leaves its column. The category's two statements run in
// one transaction, and a failure is shown.
#include "picklists.h"

#include <QDialog>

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
    PickListModel *list_ = nullptr;
    QString current_;         // the current product's code ("" when none)
    QString currentCategory_; // its IDCategory
};

} // namespace pos
