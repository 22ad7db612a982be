#pragma once
// The manual price dialog ("Enter $ Amount"): the price of an item being
// rung whose price is 0 on a manual-price product. Its OK resumes the
// waiting entry of the counter that opened it with the amount; Cancel (F3,
// or the window's close box) rings nothing and gives the counter back.
#include "moneyentry.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace pos {

class frmItemPrice : public QWidget {
    Q_OBJECT
public:
    // Loads (single instance) and shows the dialog for the calling counter;
    // both counters are disabled while it is open.
    static frmItemPrice *open(QWidget *caller);
    static frmItemPrice *instance();
    static void closeIfOpen();

    QLineEdit *txtDollarAmount;
    QPushButton *cmdOK, *cmdCancel;

    // The money entry of the box, one key.
    void txtDollarAmount_KeyPress(QChar key, bool backspace = false);
    void typeDigits(const QString &digits);
    // OK: $0.00 is refused with a message; any other amount is handed over.
    void OK();
    void Cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit frmItemPrice(QWidget *caller);
    void giveCounterBack();
    QPointer<QWidget> caller_;
    MoneyEntry entry_;
    bool done_ = false;
};

} // namespace pos
