#pragma once
// The tender screen: one payment for the sale on the counter that opened
// it. A partial payment becomes a tender line on the counter's grid; the
// payment that covers the sale finishes it (finishsale.h) and shows the
// change (frmChange).
//
// The counters open it by name ("frmTenderIt") from their quick-tender
// keys after the access check "Tender", with themselves as caller and the
// QuickTender (its tender type and any amount typed first) as argument.
// The screen is loaded by the first tender and stays loaded, hidden
// between tenders; it is shown without blocking while the counter is
// disabled.
#include "cSetDfltPrinter.h"
#include "counterworkspace.h"
#include "moneyentry.h"
#include "tender.h"

#include <QDialog>
#include <QPointer>
#include <map>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pos {

class CounterWorkspace;

class frmTenderIt : public QDialog {
    Q_OBJECT
public:
    static frmTenderIt *instance();
    static frmTenderIt *load();
    // The quick tenders' opener: shows the screen for the counter and the
    // tender type it handed over; an amount handed over is typed into the
    // amount entry and OK is pressed, as the cashier would.
    static void openFor(QWidget *caller, const QuickTender &tender);
    // Finishes the sale of the counter when nothing is due on it.
    static void finishAsPaid(QWidget *caller);
    ~frmTenderIt() override;

    QLabel *lblTenderType, *lblTotal, *lblAmount;
    QLineEdit *txtTotal, *txtAmount;
    QPushButton *cmdOk, *cmdCancel;
    QFrame *fraButt;
    std::map<int, QPushButton *> cmdBtnLetter; // the keypad by index

    // Each showing: the due amount in both boxes, the keypad as the
    // station wants it.
    void Form_Activate();
    // Keys typed into the amount box (digits count, all else does nothing).
    void typeIntoAmount(const QString &keys);
    void OK();
    void Cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override { Cancel(); }

private:
    frmTenderIt();
    void keypad(int index);
    void showAmount();
    void backToCounter(CounterWorkspace &counter);
    void finish(CounterWorkspace &counter, const TenderCase &tender, const TenderDecision &decision);
    // The counter this tender is for (nullptr when it is gone).
    CounterWorkspace *counter() const { return asWorkspace(counter_.data()); }

    QPointer<QWidget> counter_;
    QString tenderType_;
    Money due_;
    MoneyEntry entry_ = MoneyEntry::tenderAmount();
    // The print-target switch of this screen: made at its first print,
    // released (the target put back) when the screen is unloaded.
    std::unique_ptr<cSetDfltPrinter> printerSwitch_;
};

// The shift counters are set to 0 by the first tender screen of a run
// (login restores them; the shift report counts them anew).
bool tenderCountersReset();

} // namespace pos
