#pragma once
// The change screen: the change due after a sale (or a payment on a house
// account), repeated on the pole display; its OK sends the cashier back to
// the counter, or to the login when the station signs the cashier off
// after every sale. After a payment on account it first previews the
// payment's receipt.
//
//     Screens::open(Screens::kChange, caller, ChangeDue{change, foodStampChange, paymentInvoiceId});
//                                             // modal; returns when closed
#include "screencontracts.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

namespace pos {

class frmChange : public QDialog {
    Q_OBJECT
public:
    // Shows the change modally and returns when the cashier has closed it.
    static void ShowChange(QWidget *caller, const ChangeDue &due);
    // The pole display's text of a change ("$7.66").
    static QString poleText(const QString &change);

    // Label1 shows the payment's invoice ("Label1" after a sale); nothing
    // reads it back.
    QLabel *lblChange, *lblMoney, *Label1, *Label2, *Label3;
    QWidget *Picture1, *Picture2;
    QPushButton *chameleonButton1;

    void OK();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override { OK(); }

private:
    frmChange(QWidget *parent, const ChangeDue &due);
    ChangeDue due_;
    bool closing_ = false;
};

} // namespace pos
