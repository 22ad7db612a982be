#pragma once
// The customer search ("Customer search..."): finds customers by first
// name, last name, number, identifier or company name while the cashier
// types, and hands the chosen one to its caller: the account panel, which
// shows it (gSearchCaller "CustomerInvoice", modal), or a counter, whose
// sale it is attached to without a question (gSearchCaller
// "InvoiceEntry", modeless; the counter disabled itself and is enabled
// again by the pick or the close).
#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace pos {

class CustomerSearchModel;

class frmCustomerFind : public QDialog {
    Q_OBJECT
public:
    // Opens the search for the caller (the panel, or a counter).
    static void openFor(QWidget *caller);
    static frmCustomerFind *instance();

    explicit frmCustomerFind(QWidget *caller);
    ~frmCustomerFind() override;

    QLineEdit *txtFirstName, *txtLastName, *txtNumber, *txtID, *txtCompanyName;
    QLabel *Label1; // hidden: the name of the box that had the focus last
    QTableView *mshResults;
    QPushButton *chameleonButton1, *chameleonButton2, *cmdShowAllCustomers;
    CustomerSearchModel *results() const { return model_; }
    // "CustomerInvoice" or "InvoiceEntry", by the caller.
    QString gSearchCaller;

    void ShowAllCustomers();
    void Pick();
    void CloseSearch();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void boxFocused(QLineEdit *box);
    void finish();
    QPointer<QWidget> caller_;
    CustomerSearchModel *model_;
    bool gSearchFirstFocus = true;
    bool shownOnce_ = false;
    bool finished_ = false;
};

} // namespace pos
