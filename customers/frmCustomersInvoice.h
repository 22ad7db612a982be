#pragma once
// The customer account panel of a counter: one customer (or the walk-in
// customer "0") with its addresses, phones, price level, licences, credit
// limit, balance, last payment and last statement, and the keys that
// attach it to the counter's sale, find another, delete or restore
// customers, take a payment on account or an adjustment, and show the
// account's history.
//
// The counter that opens it is its caller; the counter says how it opened
// it (counterContext().gCustomerPanelRoute): from its Customers button the
// panel is modeless and the counter stays disabled until it closes, from a
// double-click on the customer area it is modal. Closing it enables the
// counters again. Its boxes show; nothing typed in them is stored.
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QSqlRecord>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace pos {

class CounterWorkspace;

// What the account history screen receives from the panel.
struct HistoryCustomerValues {
    QString txtCID, txtCNumber, txtCompanyName, txtFirstName, txtLastName, txtCurBal, txtLastPay, Text3;
};

class frmCustomersInvoice : public QDialog {
    Q_OBJECT
public:
    // Opens the panel for the counter behind the caller, as its route says.
    static void openFor(QWidget *caller);
    // The panel that is loaded, or nullptr.
    static frmCustomersInvoice *instance();

    explicit frmCustomersInvoice(QWidget *caller);
    ~frmCustomersInvoice() override;

    QLineEdit *txtCNumber, *txtCID, *txtFirstName, *txtLastName, *txtCompanyName, *txtContact, *txtStreet, *txtCity,
        *txtState, *txtZipCode, *txtCounty, *txtCountry, *txtWorkphone, *txtFax, *txtHomePhone, *txtPriceLevel,
        *txtResellerNumber, *txtTobaccoLicense, *txtCreditLimit, *txtCurBalance, *txtAmount, *txtBalance;
    QDateEdit *dtpLastDate, *dtpDate;
    QPushButton *cmdSelect, *cmdNew, *cmdEdit, *cmdDelete, *cmdUndelete, *cmdAdj, *cmdROA, *cmdHistory, *cmdSearch,
        *cmdClose;

    // The counter the panel serves (nullptr when it has none).
    CounterWorkspace *counter() const;

    // How the boxes are filled.
    enum class Fill {
        Button,      // Customers button: all but the licences; a column without a value leaves its box
        Every,       // double-click and the search's pick: every box
        Reload,      // Edit: names, addresses, phones, level, credit limit, balance
        AfterDelete, // the first customer after a delete: as Reload, amounts as plain numbers
    };
    void showWalkIn();
    void showCustomer(const QSqlRecord &customer, Fill fill);

    // The keys' commands.
    void Select();
    void New();
    void Edit();
    void Delete();
    void Undelete();
    void Adj();
    void Roa();
    void History();
    void Search();
    // The customer's balance after a payment or an adjustment.
    void setCurrentBalance(const QString &currency);

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool refuseAccountWork();
    void reloadFromDatabase();
    QPointer<QWidget> caller_;
    QHash<int, QPushButton *> keys_;
};

} // namespace pos
