#pragma once
// The change screen: the change due after a sale (or a payment on a house
// account), repeated on the pole display; its OK sends the cashier back to
// the counter, or to the login when the station signs the cashier off
// after every sale. After a payment on account it first previews the
// payment's receipt.
//
//     Screens::open("frmChange", caller, ChangeDue{change, foodStampChange, paymentInvoiceId});
//                                             // modal; returns when closed
#include "money.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

namespace pos {

struct ChangeDue {
    Money change;
    Money foodStampChange;      // shown on its own line when not zero
    QString paymentInvoice;     // the InvoiceID of a payment on account, "" after a sale
};

class frmChange : public QDialog {
    Q_OBJECT
public:
    // Shows the change modally and returns when the cashier has closed it.
    static void ShowChange(QWidget *caller, const ChangeDue &due);
    // The pole display's text of a change ("$7.66").
    static QString poleText(const QString &change);

    QLabel *lblChange, *lblMoney, *Label1, *Label2, *Label3;
    QWidget *Picture1, *Picture2;
    QPushButton *chameleonButton1;

    void OK();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override { OK(); }

private:
    explicit frmChange(QWidget *parent);
    bool closing_ = false;
};

} // namespace pos
