#pragma once
// The quantity dialog ("Enter Quantity"): a new quantity and unit price for
// the current line of the sale grid. OK checks the quantity and the stock
// and stores the line, its live-log row and the stock change together.
#include "moneyentry.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pos {

class CounterBase;

class frmQty : public QWidget {
    Q_OBJECT
public:
    // Loads the dialog for the current grid line of the counter that opens
    // it and shows it; both counters wait while it is open.
    static frmQty *open(QWidget *caller);
    static frmQty *instance();

    QLineEdit *txtQty, *txtPrice;
    QLabel *Label1;
    QPushButton *cmdOK, *cmdCancel;

    void txtPrice_KeyPress(QChar key, bool backspace = false);
    void OK();
    void Cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit frmQty(CounterBase *counter);
    void finish();
    QPointer<CounterBase> counter_;
    int row_ = -1;
    MoneyEntry entry_;
};

} // namespace pos
