#pragma once
// The counter shell: what both counters are made of. frmInvoiceEntry (the
// keyboard-and-scanner counter) and frmTouchInvoiceEntry (the touch
// counter) are this one window with a few differences (CounterFlavour).
//
// The window holds the workspace controls (by their object names: txtPLU,
// txtQty, txtInvoiceNumber, flxgInvoiceList, txtSubTotal, txtTax, txtTotal,
// txtTotalFS, txtQtyItems, lblTotalReturnItems, lblRecalled, chkReturn,
// chkWicMode, lblLabels_0..lblLabels_25, lblWalkIn ...), the buttons and
// their function keys, and runs the item entry on its code box.
//
// Screens that other subsystems provide are opened by name after their
// access check, with the counter as caller (the screen works on that
// counter): "frmTenderIt" (with the QuickTender), "frmExtras",
// "frmCheckPrices", "frmItemSearch", "frmMain", "frmOnHold", "frmRecall",
// "frmCustomersInvoice", "frmCustomerFind", "frmPaused", "frmWicSerial",
// "frmNotFound". Closing or unloading a counter enables the main menu again.
// A screen opened while the counter disabled itself enables it again when
// it closes; a screen nobody provides leaves the counter enabled.
#include "counterworkspace.h"
#include "devicehost.h"
#include "itementry.h"
#include "salemodel.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QAbstractButton;
class QKeyEvent;
class QVBoxLayout;
class QHBoxLayout;

namespace pos {

class SaleGridView;
class TypeAheadList;

// What the keyboard counter and the touch counter do differently, as data.
struct CounterFlavour {
    CounterKind kind = CounterKind::Keyboard;
    QString windowName;       // "frmInvoiceEntry" / "frmTouchInvoiceEntry"
    QString closeName;        // access names: "Close" / "CloseT"
    QString pauseName;        // "Paused" / "PausedT"
    QString removeName;       // "Remove" / "RemoveT"
    QString cancelName;       // "Cancel" / "CancelT"
    QString pauseButton;      // "PelmoraButton1" / "cmdPaused"
    QString ownLineLabel;     // the label of a line's pole text
    QString wicButtonCaption; // "WIC Serial" / "WIC Tender"
    // Captions that differ between the two, by button name.
    std::map<QString, QString> captions;
    std::vector<int> hiddenColumns;     // grid columns not shown
    bool showsCompanyName = false;      // lblCompanyName beside the panel (touch)
    bool twinPriceCheck = false;        // a second price check button, PelmoraButton2 (keyboard)
    bool actionsEnabledAtLoad = false;  // Tender It, OnHold, Remove, Cancel (keyboard)
    // The items-rung flag: once a line is rung, Tender It waits until the
    // sale is paid; Remove sets the flag, a reload clears it, a quantity
    // change disables Tender It (keyboard).
    bool tracksItemsRung = false;
    bool closeTellsPole = false;        // Close shows "REGISTER CLOSED" on the pole (keyboard)
    bool closeResetsSale = false;       // Close clears Returns and the customer (keyboard)
    static CounterFlavour keyboardCounter();
    static CounterFlavour touchCounter();
};

class CounterBase : public QWidget, public CounterWorkspace, public DeviceHost::ScanTarget {
    Q_OBJECT
public:
    ~CounterBase() override;

    // --- CounterWorkspace -------------------------------------------------
    CounterKind kind() const override { return flavour_.kind; }
    QWidget *counterWindow() override { return this; }
    const Sale &sale() const override { return sale_; }
    SaleTableModel &saleModel() override { return *model_; }
    SaleTotals totals() const override { return totals_; }
    int currentRow() const override;
    void UpdateGrid(const QString &qtyText, Money unitPrice) override;
    void setInvoiceNumber(const QString &number) override;
    void setRecalled(bool recalled) override;
    void setWicMode(bool on) override;
    void setWicModeEnabled(bool on) override;
    void setCustomerId(const QString &customerId) override;
    QString customerLabel(int index) const override;
    void setCustomerLabel(int index, const QString &text) override;
    void showCustomerPanel(bool attached) override;
    void resetToWalkIn() override;
    QString codeText() const override;
    void setCodeText(const QString &text) override;
    void selectCode() override;
    QString qtyText() const override;
    void setQtyText(const QString &text) override;
    bool returnsChecked() const override;
    void setReturnsChecked(bool on) override;
    void setSearchText(const QString &text) override;
    ItemEntryEngine &itemEntry() override { return *engine_; }
    void EnterCode() override { engine_->enter(); }
    void focusCode() override;
    void CleanGrid() override;
    void CalculateInvoiceTotals() override;
    void EnableQuickTenders() override;
    void DisableQuickTenders() override;
    void setQuickTenderEnabled(const QString &tenderType, bool on) override;
    bool quickTenderEnabled(const QString &tenderType) const override;
    void setActionEnabled(Action action, bool on) override;
    bool actionEnabled(Action action) const override;
    void TenderIt() override;

    // --- Scanner ----------------------------------------------------------
    bool takeScannedCode(const QString &code) override;

    const CounterFlavour &flavour() const { return flavour_; }
    // Close (Shift+F7): hides the counter and returns to the main menu.
    void CloseCounter();

    // Remove (F7) and cancel (F9) of the sale's lines. The cancel answers
    // whether the cashier confirmed it (mCancelConfirmed); Close and Recall
    // use it. Without a handler the keys do nothing and Close keeps a sale.
    using RemoveHandler = std::function<void(CounterBase &)>;
    using CancelHandler = std::function<bool(CounterBase &)>;
    static void setSaleActions(RemoveHandler remove, CancelHandler cancel);
    bool runCancel();
    bool cancelConfirmed() const { return mCancelConfirmed; }

    // The counter's own Remove (F7): the grid's current line out of the
    // sale, an item line with its records and stock (saleactions.cpp).
    void RemoveLine();
    // The counter's own Cancel (F9): the open invoice voided; true when the
    // cashier confirmed it.
    bool CancelSale();
    // Enter in "Search for Invoice:" (Text1): a stored sale back on an idle
    // counter (invoicereload.cpp).
    void ReloadInvoice();
    // A reloaded sale that was finished already: shown, never changed.
    bool readOnly() const { return readOnly_; }

protected:
    explicit CounterBase(CounterFlavour flavour);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    // Controls added after the counter was built (the touch buttons) pass
    // their keys through the counter's key table too.
    void previewKeysOf(QWidget *control);
    // A part of the window beside the sale (the touch buttons), in the
    // width proportion stretch : kSalePartStretch.
    static constexpr int kSalePartStretch = 59;
    void addBesideSale(QWidget *part, int stretch);

    const CounterFlavour flavour_;
    bool mItemRung = false;
    bool mCancelConfirmed = false;
    bool readOnly_ = false;

    QLineEdit *txtPLU = nullptr, *txtQty = nullptr, *txtInvoiceNumber = nullptr, *txtSubTotal = nullptr,
              *txtTax = nullptr, *txtTotal = nullptr, *txtTotalFS = nullptr, *txtQtyItems = nullptr, *Text1 = nullptr;
    QLabel *lblRecalled = nullptr, *lblTotalReturnItems = nullptr, *lblWalkIn = nullptr, *lblGround = nullptr,
           *lblCompanyName = nullptr;
    std::vector<QLabel *> lblLabels;
    QCheckBox *chkReturn = nullptr, *chkWicMode = nullptr;
    SaleGridView *flxgInvoiceList = nullptr;
    QTableView *dbgridInventoryList = nullptr;
    QPushButton *cmdTenderIt = nullptr, *cmdOnHold = nullptr, *cmdRemove = nullptr, *cmdCancel = nullptr,
                *cmdCustomers = nullptr, *cmdExtra = nullptr, *cmdRecall = nullptr, *cmdClose = nullptr,
                *cmdPause = nullptr, *PelmoraButton2 = nullptr, *cmdPriceCheck = nullptr, *cmdProduct = nullptr,
                *cmdCustFind = nullptr, *cmdWicSerial = nullptr, *cmdCompanyName = nullptr;
    std::map<QString, QPushButton *> quickTenders_; // by tender type
    TypeAheadList *typeAhead_ = nullptr;

private:
    void buildUi();
    QHBoxLayout *sides_ = nullptr;
    void buildCustomerPanel(QVBoxLayout *root);
    void activate();
    bool functionKey(QKeyEvent *key);
    void quickTender(const QString &tenderType);
    void openAfterCheck(const QString &formName, const QString &screen, bool disableWhileOpen);
    void onHold();
    void recall();
    void openRecallList(bool disable);
    void showLastLine();
    void gridDoubleClick();
    void sendRegisterClosed();
    void wicModeClicked(bool checked);
    bool refuseReadOnly();
    // The totals of the lines, shown; the model's changes call it.
    void showTotals();

    // The invoice that this counter's open-sale mark names (0: none);
    // unknown until the counter first writes it.
    std::optional<qint64> openSaleMark_;
    QString openSaleCounter() const;

    Sale sale_;
    SaleTotals totals_;
    // A reloaded finished sale shows its total with the change given added.
    Money changeShown_;
    // Keys pressed while an entry ran or waited (into the code box, and the
    // function keys anywhere on the counter): they belong after it and are
    // pressed again, in order, once it is over.
    struct TypedKey {
        QPointer<QWidget> receiver;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    QList<TypedKey> typedAhead_;
    bool replaying_ = false;
    bool replayPosted_ = false;
    const QEvent *replayedKey_ = nullptr;
    void typeAheadKeys();
    void typeAheadLater();
    static bool isFunctionKey(int key);
    // An entry runs or waits, or keys pressed meanwhile are still to come.
    bool entryInHand() const;
    // The key presses the counter is acting on now: a press that comes
    // meanwhile (a dialog or a device let events run) waits for them, and
    // their releases do not end them.
    int keysInHand_ = 0;
    std::unique_ptr<SaleTableModel> model_;
    std::unique_ptr<ItemEntryEngine> engine_;
    const QEvent *lastKey_ = nullptr;
    QObject *lastKeyReceiver_ = nullptr;
};

} // namespace pos

#include "singlewindow.h"
namespace pos {
// Loads a counter into its single-instance slot when needed and shows it,
// filling the screen.
template <class T> T *showCounter(SingleWindow<T> &slot)
{
    T *counter = slot.load([] { return new T; });
    counter->showMaximized();
    counter->setEnabled(true);
    counter->raise();
    counter->activateWindow();
    return counter;
}
}
