/*
 * Runs the end of a WIC sale: a serial is stored, the receipt printed, and then either the check
 * slip dialog opens or the sale is closed directly. Both ways lead to CloseWicSaleOf, which closes
 * the records first and clears the counter only when that succeeded. The dialogs hold their
 * counter in a guarded pointer and ask asWorkspace for it when needed, so a counter destroyed
 * meanwhile is not touched. A third dialog only shows a notice.
 */
#include "frmWicSerial.h"

#include "counterworkspace.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "general.h"
#include "programstate.h"
#include "security.h"
#include "session.h"
#include "wicsale.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QVBoxLayout>

namespace pos {

namespace {
// One flag for all instances of the serial dialog: false until the first showing has started the
// sales counts.
bool &countersReset()
{
    static bool reset = false;
    return reset;
}
const ResetStep kResetWicCounters("WIC serial dialog's first showing", [] { countersReset() = false; });

QPushButton *button(const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter would then press
    // it.
    b->setAutoDefault(false);
    return b;
}

// The key goes through click(), so it does nothing while the button is disabled. The shortcut
// belongs to the window and goes with it.
void onKey(QWidget *w, int key, QPushButton *b)
{
    QObject::connect(new QShortcut(QKeySequence(key), w), &QShortcut::activated, b, &QPushButton::click);
}

// Keeps the ASCII digits in their order and drops the rest: "12-34 5" gives "12345", and a text
// without digits gives an empty string.
QString digitsOf(const QString &text)
{
    QString d;
    for (QChar c : text)
        if (c >= '0' && c <= '9')
            d += c;
    return d;
}
} // namespace

void CloseWicSaleOf(QWidget *counter)
{
    CounterWorkspace *ws = asWorkspace(counter);
    if (!ws)
        return;
    try {
        // Must come before any clearing: on a DbError the function returns with the counter
        // untouched, still showing its sale.
        closeWicSaleRecords(ws->sale());
    } catch (const DbError &e) {
        ShowDbFailure("The WIC sale could not be closed; it is still on the counter.", e, counter);
        return;
    }
    // The counter cleared for the next sale.
    ws->CleanGrid();
    ws->setSearchText(QString());
    ws->setInvoiceNumber(QString());
    ws->setWicMode(false);
    ws->setWicModeEnabled(true);
    ws->resetToWalkIn();
    ws->setRecalled(false);
    ws->DisableQuickTenders();
    ws->focusCode();
}

// --- Serial ------------------------------------------------------------------

frmWicSerial::frmWicSerial(QWidget *caller) : QDialog(caller), counter_(caller)
{
    setObjectName("frmWicSerial");
    setWindowTitle("Wic Serial");
    FitTitle(this);
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel("Please enter or scan Wic Check Serial:"));
    txtWicSerial = new QLineEdit;
    txtWicSerial->setObjectName("txtWicSerial");
    txtWicSerial->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), txtWicSerial));
    txtWicSerial->installEventFilter(this);
    v->addWidget(txtWicSerial);
    auto *h = new QHBoxLayout;
    cmdOK = button("cmdOK", "&OK (F2)");
    cmdCancel = button("cmdCancel", "&Cancel (F3)");
    h->addWidget(cmdOK);
    h->addWidget(cmdCancel);
    v->addLayout(h);
    connect(cmdOK, &QPushButton::clicked, this, &frmWicSerial::OK);
    connect(cmdCancel, &QPushButton::clicked, this, &frmWicSerial::Cancel);
    onKey(this, Qt::Key_F2, cmdOK);
    onKey(this, Qt::Key_F3, cmdCancel);
    // A serial scanner's code goes into the box while the dialog is up.
    previousTarget_ = DeviceHost::scanTarget();
    // The earlier target was saved just before, for the destructor to put back.
    DeviceHost::setScanTarget(this);
    txtWicSerial->setFocus();
}

frmWicSerial::~frmWicSerial()
{
    // Only when this dialog is still the target; if another has taken over since, putting the old
    // one back would take the scans from it.
    if (DeviceHost::scanTarget() == this)
        DeviceHost::setScanTarget(previousTarget_);
}

void frmWicSerial::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first showing of a run starts the shift's sales counts afresh.
    if (!countersReset()) {
        // Later showings find the flag set and leave the running counts alone.
        shift().startSalesCounts();
        countersReset() = true;
    }
}

bool frmWicSerial::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtWicSerial && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Digits only: letters, blanks, Enter and Backspace are dropped;
        // Delete, the arrows and selecting to overtype still work.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Backspace)
            return true;
        const QString t = k->text();
        // Keys without text (the arrows) or with an unprintable one (Delete, Ctrl+V) pass; a
        // pasted text then meets the validator.
        if (!t.isEmpty() && t.front().isPrint() && !(t.front() >= '0' && t.front() <= '9'))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool frmWicSerial::takeScannedCode(const QString &code)
{
    // setText does not go through the validator, so the code is reduced to its digits here.
    txtWicSerial->setText(digitsOf(code));
    txtWicSerial->setFocus();
    return true;
}

void frmWicSerial::OK()
{
    const QString serial = txtWicSerial->text().trimmed();
    // The validator lets an empty or short text stand, so the length is checked here; it is a
    // minimum, and a longer serial passes. The dialog stays open for another try.
    if (serial.size() < kWicSerialDigits || digitsOf(serial) != serial) {
        Ui::msgBox("Please enter complete Wic serial number.", Ui::Buttons::Ok, Ui::Icon::Information, "Serial...",
                   this);
        txtWicSerial->setFocus();
        return;
    }
    CounterWorkspace *ws = asWorkspace(counter_.data());
    if (!ws) {
        reject();
        return;
    }
    // A refusal ends the dialog with nothing stored, unlike a short serial, which can be
    // corrected.
    if (const std::optional<Refusal> r = refuseWicSerial(ws->sale())) {
        Ui::msgBox(r->text, Ui::Buttons::Ok, Ui::Icon::Information, r->title, this);
        reject();
        return;
    }
    WicSerialStored stored;
    try {
        stored = storeWicSerial(ws->sale(), serial);
    } catch (const DbError &e) {
        ShowDbFailure("The WIC sale could not be stored; it is still on the counter.", e, this);
        // The dialog stays up with the serial in its box, so OK can be pressed again.
        return;
    }
    // Hides the dialog, but the rest of this method still runs before exec() returns to its
    // caller; the messages below therefore take the counter as their parent.
    accept();
    if (stored.first) {
        // A printing problem is only reported: the sale is already stored, and the steps below
        // must still close it.
        const QString problem = printWicReceipt(printerSwitch_, stored.invoiceId);
        if (!problem.isEmpty())
            Ui::msgBox(problem + QStringLiteral("\r\n\r\nThe sale is stored."), Ui::Buttons::Ok,
                       Ui::Icon::Information, "Printing...", counter_);
    }
    // The check slip; without it the sale is closed at once, never left
    // open to be rung on or cancelled.
    if (AccessAllowed("Check Slip")) {
        // The slip borrows this dialog's printerSwitch_ by reference; exec() returns only after
        // the slip is finished, so the reference stays valid.
        frmCheckSlip slip(counter_, printerSwitch_);
        slip.exec();
    } else {
        CloseWicSaleOf(counter_);
    }
}

// --- Check slip --------------------------------------------------------------

frmCheckSlip::frmCheckSlip(QWidget *caller, cSetDfltPrinter &printerSwitch)
    : QDialog(caller), counter_(caller), printerSwitch_(printerSwitch)
{
    setObjectName("frmCheckSlip");
    setWindowTitle("Validation Status");
    FitTitle(this);
    auto *v = new QVBoxLayout(this);
    lblInsert = new QLabel("INSERT WIC CHECK INTO SLIP PRINTER FOLLOWED BY F2");
    lblInsert->setObjectName("lblInsert");
    v->addWidget(lblInsert);
    auto *h = new QHBoxLayout;
    cmdPrint = button("cmdPrint", "Print WIC Check (F2)");
    cmdClose = button("cmdClose", "&Close (F3)");
    h->addWidget(cmdPrint);
    h->addWidget(cmdClose);
    v->addLayout(h);
    connect(cmdPrint, &QPushButton::clicked, this, &frmCheckSlip::PrintCheck);
    connect(cmdClose, &QPushButton::clicked, this, &frmCheckSlip::Close);
    onKey(this, Qt::Key_F2, cmdPrint);
    onKey(this, Qt::Key_F3, cmdClose);
    setFocus();
}

void frmCheckSlip::PrintCheck()
{
    // The dialog stays open whatever the result, so the check can be printed again.
    const QString problem = printCheckSlip(printerSwitch_);
    if (!problem.isEmpty())
        Ui::msgBox(problem, Ui::Buttons::Ok, Ui::Icon::Information, "Printing...", this);
}

void frmCheckSlip::Close()
{
    // The button, F3 and, through reject(), Escape all arrive here; the flag lets only the first
    // of them close the sale.
    if (closed_)
        return;
    closed_ = true;
    done(QDialog::Accepted);
    CloseWicSaleOf(counter_);
}

// --- Not WIC -----------------------------------------------------------------

frmNotWic::frmNotWic(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmNotWic");
    setWindowTitle("Not Authorized...");
    FitTitle(this);
    auto *v = new QVBoxLayout(this);
    lblNotWic = new QLabel("This item is not WIC approved ");
    lblNotWic->setObjectName("lblNotWic");
    v->addWidget(lblNotWic);
    cmdOK = button("cmdOK", "&OK (F2)");
    v->addWidget(cmdOK);
    // Escape closes the notice as well, through QDialog's own reject.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    onKey(this, Qt::Key_F2, cmdOK);
}

} // namespace pos
