#pragma once
// The screens that open one another across the subsystems: the name of
// each, and the arguments that cross from one library into another.
//
//     Screens::open(Screens::kChange, caller, ChangeDue{change, {}, payment});
//
// A caller includes this header and screens.h, never the header of a
// screen of another library; the subsystem that owns a screen provides it
// under its name (its register...Screens(), from the program's wiring).
// An argument that only screens of one library and its users pass may stay
// beside that library's screens (the counter's QuickTender, say).
//
// Results come back as values: a modal screen calls the callback of its
// argument (or fills what the argument points at) before open() returns;
// a screen shown without blocking calls it when it is done.
#include "money.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QWidget;

namespace pos {

class Report;

namespace Screens {
// shell
inline constexpr const char *kPassLogin = "frmPassLogin";
inline constexpr const char *kAccessToForms = "frmAccessToForms";
inline constexpr const char *kAbout = "frmAbout";
inline constexpr const char *kBrisquelTutorial = "frmBrisquelTutorial";
inline constexpr const char *kPreviewReport = "frmPreviewReport";
inline constexpr const char *kRestricted = "frmRestricted";
inline constexpr const char *kBigKeyBoard = "frmBigKeyBoard";
inline constexpr const char *kSmallKeyBoard = "frmSmallKeyBoard";
// devices
inline constexpr const char *kRegisters = "frmRegisters";
inline constexpr const char *kLocationInfo = "frmLocationInfo";
inline constexpr const char *kTax = "frmTax";
inline constexpr const char *kDBBackup = "frmDBBackup";
inline constexpr const char *kCashierCombo = "frmcashiercombo";
// counter
inline constexpr const char *kInvoiceEntry = "frmInvoiceEntry";
inline constexpr const char *kTouchInvoiceEntry = "frmTouchInvoiceEntry";
inline constexpr const char *kItemSearch = "frmItemSearch";
inline constexpr const char *kLoadingButtonConfig = "frmLoadingButtonConfig";
inline constexpr const char *kQuickService = "frmQuickService";
inline constexpr const char *kCheckPrices = "frmCheckPrices";
inline constexpr const char *kPaused = "frmPaused";
inline constexpr const char *kNotFound = "frmNotFound";
inline constexpr const char *kQty = "frmQty";
// checkout
inline constexpr const char *kTenderIt = "frmTenderIt";
inline constexpr const char *kExtras = "frmExtras";
inline constexpr const char *kOnHold = "frmOnHold";
inline constexpr const char *kRecall = "frmRecall";
inline constexpr const char *kWicSerial = "frmWicSerial";
inline constexpr const char *kNotWic = "frmNotWic";
inline constexpr const char *kWicSearch = "frmWicSearch";
inline constexpr const char *kInvoiceLookUp = "frmInvoiceLookUp";
inline constexpr const char *kCashMonSendMessa = "frmCashMonSendMessa";
inline constexpr const char *kSendMessage = "frmSendMessage";
inline constexpr const char *kChange = "frmChange";
// back office
inline constexpr const char *kMain = "frmMain";
inline constexpr const char *kDeptCat = "frmDeptCat";
inline constexpr const char *kDeptsMain = "frmDeptsMain";
inline constexpr const char *kCategoryMain = "frmCategoryMain";
inline constexpr const char *kItemMessagesMain = "frmItemMessagesMain";
inline constexpr const char *kCashierMain = "frmCashierMain";
inline constexpr const char *kVendorsMain = "frmVendorsMain";
inline constexpr const char *kChangePrices = "frmChangePrices";
inline constexpr const char *kReceiving = "frmReceiving";
inline constexpr const char *kHistoryVendor = "frmHistoryVendor";
inline constexpr const char *kInsert = "frmInsert";
// customers
inline constexpr const char *kCustomersInvoice = "frmCustomersInvoice";
inline constexpr const char *kCustomerFind = "frmCustomerFind";
inline constexpr const char *kAdjAmount = "frmAdjAmount";
inline constexpr const char *kInvoicePayment = "frmInvoicePayment";
inline constexpr const char *kManagementForm = "frmManagementForm";
inline constexpr const char *kHistoryCustomer = "frmHistoryCustomer";
inline constexpr const char *kCustomerMain = "frmCustomerMain";
inline constexpr const char *kCustomerInsert = "frmCustomerInsert";
inline constexpr const char *kShipPayment = "frmShipPayment";
inline constexpr const char *kMessageStatementForm = "frmMessageStatementForm";
// reporting
inline constexpr const char *kStart = "frmStart";
inline constexpr const char *kSmokeless = "frmSmokeless";
inline constexpr const char *kElectronicJournal = "frmElectronicJournal";
} // namespace Screens

// kChange: the change due after a sale or a payment on account; modal.
struct ChangeDue {
    Money change;
    Money foodStampChange;  // shown on its own line when not zero
    QString paymentInvoice; // the InvoiceID of a payment on account, "" after a sale
};

// kPreviewReport: a report of the program in the report viewer, shown
// modally (maximized); open() returns when the viewer is closed. What each
// mode takes:
//   "ROA", "ADJ"          invoice: the payment or adjustment document
//   "ElectronicJournal", "InvoiceLookUp", "CustHistory"
//                         invoice, shown by its receipt kind ("Sales",
//                         "ADJ", "ROA", "Wic", "PaidIn"); in the journal
//                         wic asks for the WIC receipt whatever the kind
//   "Received"            date and time of a receiving
//   "ReceivedHistory"     receivedId
//   "Management"          nothing (the open balances)
// Another mode, or a kind without a receipt, shows an empty viewer.
struct PreviewRequest {
    QString mode{};
    QString invoice{}; // the InvoiceID as the caller shows it
    QString kind{};
    bool wic = false;
    QDate date{};
    QString time{};
    QString receivedId{};
    bool operator==(const PreviewRequest &) const = default;
};

// kPreviewReport with a report the caller made itself (the report menu,
// the statements, the receiving screen's unsaved lines): shown in a viewer
// of its own beside the caller, which open() does not wait for. A report
// that cannot be made has its fault shown, and no viewer opens; otherwise
// shown (when set) is given the viewer.
struct ReportPreview {
    std::shared_ptr<Report> report{};
    QString title{};
    std::function<void(QWidget *viewer)> shown{};
};

// Whom an on-screen keyboard types for.
enum class KeyboardTarget {
    // big keyboard
    Login,      // the login frmPassLogin, its txtPassword (not guarded; the space bar is off)
    CheckPrice, // the price check frmCheckPrices, its txtPriceCheck (top 2500 twips)
    Paused,     // the pause screen frmPaused, its txtPassword
    Customers,  // the customer search frmCustomerFind, the box named by its Label1 (top 500 twips)
    // small keypad
    ItemQty,    // the quantity dialog frmQty, txtQty or txtPrice by its Label1
    ItemPrice,  // the manual price dialog frmItemPrice, its txtDollarAmount
    TenderRoa,  // the payment on account frmTenderROA, the box named by its Label6
    Adjustment, // the adjustment amount frmAdjAmount, its txtDollarAmount (with the sign keys)
    ReceiveQty, // the receiving quantity dialog, its txtQty
};

// kBigKeyBoard, kSmallKeyBoard: the keyboard beside the caller (the dialog
// it types for) when the station has on-screen keyboards; opened with
// tryOpen, as a station without them types on its own keyboard. The box
// nullptr is found by the target (onscreenkeyboard.h); topTwips is the big
// keyboard's top on the screen (none: at the foot of the screen).
struct KeyboardFor {
    KeyboardTarget target = KeyboardTarget::Login;
    QLineEdit *box = nullptr;
    std::optional<int> topTwips{};
};

// kRestricted: a supervisor's approval of a counter action, modal. grants
// answers whether a typed password is a supervisor's; a refused one is
// told and may be typed again, and so is a DbError that grants throws (the
// cashiers could not be read). *approved is true once one granted.
struct SupervisorApproval {
    std::function<bool(const QString &password)> grants;
    bool *approved = nullptr;
};

// kPassLogin with the counter to show again after the next sign-on
// (kInvoiceEntry or kTouchInvoiceEntry of session.h): the login after each
// sale, opened by that counter's window. Without an argument, the login.
struct LoginAfterSale {
    int returnCounter = 0;
};

// The argument with which the main menu opens a screen that it shows
// without waiting for it to close (kMain, kChangePrices); other openers
// show those screens modally.
struct ShowModeless {};
inline constexpr ShowModeless kShowModeless{};

// kItemSearch: where the chosen product goes (the layout designer's button
// editor, the new-product entry's linked-product box). A counter that opens
// it without one rings the code on itself.
struct ItemSearchPick {
    std::function<void(const QString &code, const QString &description)> deliver;
};

} // namespace pos
