#pragma once
// The monitoring screens' entry: "Send Message/Cashier Monitoring" (the
// chooser) and "Cashier Monitoring" (every cashier and register with its
// sign-on state, refreshed every 3.5 seconds), from which a supervisor
// opens the live data window of a cashier or of a register's cashier.
#include <QDialog>
#include <QWidget>

class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace pos {

class frmCashMonSendMessa : public QDialog {
    Q_OBJECT
public:
    explicit frmCashMonSendMessa(QWidget *parent = nullptr);
    static frmCashMonSendMessa *showScreen(QWidget *caller);
    QPushButton *cmdCashierMonitoring, *cmdSendMessage, *cmdClose;
    void CashierMonitoring();
    void SendMessage();
};

class frmLiveCashierMenu : public QWidget {
    Q_OBJECT
public:
    explicit frmLiveCashierMenu(QWidget *parent = nullptr);
    static frmLiveCashierMenu *instance();
    static frmLiveCashierMenu *showScreen(QWidget *caller);

    QTreeWidget *lstCashiers, *lstPos;
    QPushButton *cmdMonitoring, *cmdMonitoringTwo, *cmdClose;
    QTimer *tmrRefresh;

    // Both lists afresh, the selected entries selected again by identifier.
    void Refresh();
    // "&Monitor": the selected cashier; the menu closes.
    void Monitor();
    // "Moni&tor": the cashier at the selected register; the menu stays.
    void MonitorRegister();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void clicked(QTreeWidget *list, QTreeWidgetItem *item);
};

} // namespace pos
