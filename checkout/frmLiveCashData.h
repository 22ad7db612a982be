#pragma once
// "Live Cashier Data": one cashier's sale in progress as a running log,
// refreshed every 3.5 seconds (with a 3-second pause after a tender), from
// any station. Only reads.
#include "livemonitor.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTextEdit;
class QTimer;

namespace pos {

class frmLiveCashData : public QWidget {
    Q_OBJECT
public:
    explicit frmLiveCashData(QWidget *parent = nullptr);
    ~frmLiveCashData() override;
    // The one window, loaded when it is not (nullptr when not loaded).
    static frmLiveCashData *instance();
    static frmLiveCashData *load(QWidget *parent);
    // Fills the upper boxes with the cashier and shows the window without
    // blocking; the log keeps its state while the window stays loaded.
    static frmLiveCashData *Monitor(const MonitoredCashier &cashier, QWidget *parent);

    QLineEdit *txtPOS, *txtCashierNumber, *txtDescription, *txtName, *txtCustomer;
    QTextEdit *rtfInfo;
    QTimer *tmrRefresh, *tmrNextInvoice;
    QPushButton *cmdClose;

    void Refresh();
    int refreshes() const { return refreshes_; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    LiveLogView view_;
    QString shown_; // the log as rtfInfo holds it
    bool refreshing_ = false;
    int refreshes_ = 0;
};

} // namespace pos
