#pragma once
// Customer maintenance on the maintenance screens (maintenance/): the browse
// "frmCustomerMain" (grid in customer-number order, hidden by "E&xit"), the
// picker "frmCustomerList", and the four mode screens frmCustomerInsert,
// frmCustomerUpdate, frmCustomerDelete and frmCustomerInquiry, whose rows
// are the customers with a non-blank number in CustomerID order.
//
// What people type and see is the customer number; the mode screens work by
// CustomerID, so two customers sharing a number stay apart: a number handed
// over goes to the first customer (by CustomerID) that carries it.
//
// A save writes only the columns the screen changed, by CustomerID, so a
// balance that a sale, a payment or an adjustment on another station moved
// meanwhile is kept. Card numbers are stored masked but their last four
// digits; no security code is shown or kept.
#include "maintenance.h"

#include <QDate>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace pos {

// The drop-down lists the mode screens offer, rebuilt at each load of the
// browse and kept for the run of the program.
struct CustomerLists {
    QStringList gShipMethods;
    QStringList gPaymentTerms;
    QStringList gCardTypes;
    QStringList gCountries;
};
CustomerLists &customerLists();
// Empties and refills the four lists (ShipPay, the card types in use, the
// country file); a step that fails is skipped.
void LoadCustomerLists();

// Every character before the last four replaced by the mask character; a
// text of four characters or fewer is returned as it is.
QString MaskCardNumber(const QString &number);
inline constexpr QChar kCardMask = u'*';

// The browse family (key CustomerNumber) and the mode screens' family (key
// CustomerID).
const MaintenanceFamily &customerBrowseFamily();
const MaintenanceFamily &customerModeFamily();

// The first customer (by CustomerID) with exactly this number, as text;
// empty when none.
QString FirstCustomerIdWithNumber(const QString &number);

class frmCustomerMain : public MaintenanceBrowse {
    Q_OBJECT
public:
    explicit frmCustomerMain(QWidget *parent = nullptr);
    // The lists and the grid again (the search text and index stay).
    void Reload();
    // The one browse of the program; made on first use.
    static frmCustomerMain *instance();
    // Shows it modally over the caller (the access check is the caller's).
    static void openFor(QWidget *caller);
};

class frmCustomerList : public MaintenancePicker {
    Q_OBJECT
public:
    explicit frmCustomerList(QWidget *parent = nullptr);
    QString SelCustomerNumber;
};

class CustomerModeScreen : public MaintenanceModeScreen {
    Q_OBJECT
public:
    CustomerModeScreen(ModeKind kind, const QString &name, const QString &caption, QWidget *parent);

    // The number to show first (set by the browse before Load).
    QString SelCustomerNumber;
    // Finds SelCustomerNumber's row, then the pattern's load.
    void LoadCustomer();

    void Save() override;
    // Enter in the identifier box (Delete, Inquiry) and the Inquiry's F2.
    void FindByIdentifier();
    // "&Same (#1)"
    void CopyBillToShip();
    // "History" (Inquiry)
    void History();

    QTabWidget *tabCustomer = nullptr;
    QLineEdit *txtCustomerID = nullptr;
    QLineEdit *txtCreditLimit = nullptr, *txtLastStatementBalance = nullptr, *txtBalance = nullptr;
    QComboBox *cboPriceLevel = nullptr; // Insert, Update
    QLineEdit *txtPriceLevel = nullptr; // Delete, Inquiry
    QDateEdit *dtpExpirationDate = nullptr, *dtpLastStatementDate = nullptr;     // Insert, Update
    QLineEdit *txtExpirationDate = nullptr, *txtLastStatementDate = nullptr;     // Delete, Inquiry
    QLabel *lblExpirationDate = nullptr;
    QPlainTextEdit *txtNote = nullptr;
    QRadioButton *optTaxableYes = nullptr, *optTaxableNo = nullptr;
    QComboBox *cboCustomer1 = nullptr, *cboCustomer2 = nullptr;
    QComboBox *cboShip = nullptr, *cboPayment = nullptr, *cboCardType = nullptr, *cboCountryBill = nullptr,
              *cboCountryShip = nullptr;
    QPushButton *cmdSame = nullptr, *cmdHistory = nullptr;
    QLineEdit *text(const QString &column) const;

protected:
    void fillLists() override;
    void rowShown() override;
    void clearExtras() override;
    bool checkDelete() override;
    QString pick() override;
    void showKeyBox(const QString &key) override;
    void clearKeyBox() override;
    QString shownKey() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool editing() const { return kind_ == ModeKind::Insert || kind_ == ModeKind::Update; }
    QString title() const;
    void build();
    // What the screen holds, as the columns it writes; false (after
    // "Invalid Input!") when an amount or the price level is refused.
    bool screenValues(Row &values, bool warn);
    bool priceLevelAccepted(bool warn);
    void setPicker(QDateEdit *picker, const QVariant &stored);
    void showExpiry(const QDate &date);
    void warnSharedNumber(const QString &number, const QString &id);
    void addCardType(const QString &typed);

    Row shown_; // the values as the current row was shown
    bool listed_ = false;
    bool settingDate_ = false;
};

class frmCustomerInsert : public CustomerModeScreen {
    Q_OBJECT
public:
    explicit frmCustomerInsert(QWidget *parent = nullptr);
};
class frmCustomerUpdate : public CustomerModeScreen {
    Q_OBJECT
public:
    explicit frmCustomerUpdate(QWidget *parent = nullptr);
};
class frmCustomerDelete : public CustomerModeScreen {
    Q_OBJECT
public:
    explicit frmCustomerDelete(QWidget *parent = nullptr);
};
class frmCustomerInquiry : public CustomerModeScreen {
    Q_OBJECT
public:
    explicit frmCustomerInquiry(QWidget *parent = nullptr);
};

// Opens a mode screen from the browse on its selected customer (none for
// Insert) and reloads the browse when the screen changed data.
void OpenCustomerMode(frmCustomerMain *browse, ModeKind kind);
// The Insert screen on its own (the account panel's New).
void OpenCustomerInsert(QWidget *caller);

} // namespace pos
