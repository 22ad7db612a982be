#pragma once
// The WIC checkout's dialogs (wicsale.h does the work): the serial of the
// WIC check, the check slip, and the notice of a product WIC does not pay.
#include "cSetDfltPrinter.h"
#include "devicehost.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pos {

// "Wic Serial" (modal): the check's serial, typed or scanned (a serial
// scanner's code goes into the box while the dialog is up; its Enter does
// not press OK). OK stores it, prints the WIC receipt and shows the check
// slip; a refused "Check Slip" closes the sale at once.
class frmWicSerial : public QDialog, public DeviceHost::ScanTarget {
    Q_OBJECT
public:
    explicit frmWicSerial(QWidget *caller);
    ~frmWicSerial() override;

    QLineEdit *txtWicSerial;
    QPushButton *cmdOK, *cmdCancel;

    void OK();
    void Cancel() { reject(); }
    bool takeScannedCode(const QString &code) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPointer<QWidget> counter_;
    DeviceHost::ScanTarget *previousTarget_ = nullptr;
    cSetDfltPrinter printerSwitch_;
};

// "Validation Status" (modal): prints the check amount on the WIC check in
// the slip printer, once a press; Close ends the WIC sale.
class frmCheckSlip : public QDialog {
    Q_OBJECT
public:
    frmCheckSlip(QWidget *caller, cSetDfltPrinter &printerSwitch);

    QLabel *lblInsert;
    QPushButton *cmdPrint, *cmdClose;

    void PrintCheck();
    void Close();

protected:
    void reject() override { Close(); }

private:
    QPointer<QWidget> counter_;
    cSetDfltPrinter &printerSwitch_;
    bool closed_ = false;
};

// "Not Authorized...": the product is not paid by WIC.
class frmNotWic : public QDialog {
    Q_OBJECT
public:
    explicit frmNotWic(QWidget *parent);
    QLabel *lblNotWic;
    QPushButton *cmdOK;
};

// Ends the WIC sale of the counter (closeWicSale), telling the cashier
// when it cannot be stored.
void CloseWicSaleOf(QWidget *counter);

} // namespace pos
