/*
 * Follows one cashier's log in a single window. Monitor fills the boxes, and Refresh takes the
 * cashier number from its box, reads through view_ and changes the text only where the log differs
 * from shown_. Two timers take turns: tmrRefresh repeats, and after a tender it rests until the
 * single-shot tmrNextInvoice starts it again. Failed reads go to the failure log without a
 * message, and the timer tries again.
 */
#include "frmLiveCashData.h"

#include "dbfailure.h"
#include "general.h"
#include "singlewindow.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace pos {

namespace {
SingleWindow<frmLiveCashData> theWindow("live cashier data window", OnReset::Delete);

QLineEdit *box(const char *name)
{
    auto *b = new QLineEdit;
    b->setObjectName(name);
    b->setReadOnly(true);
    return b;
}
} // namespace

frmLiveCashData::frmLiveCashData(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmLiveCashData");
    setWindowTitle("Live Cashier Data");
    // Closing deletes the window together with view_ and shown_, so a window opened later starts
    // with a fresh log.
    setAttribute(Qt::WA_DeleteOnClose);
    FitTitle(this);
    txtPOS = box("txtPOS");
    txtCashierNumber = box("txtCashierNumber");
    txtDescription = box("txtDescription");
    txtName = box("txtName");
    txtCustomer = box("txtCustomer");
    rtfInfo = new QTextEdit;
    rtfInfo->setObjectName("rtfInfo");
    rtfInfo->setReadOnly(true);
    rtfInfo->setAcceptRichText(false);
    rtfInfo->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    cmdClose = new QPushButton("&Close (F11)");
    cmdClose->setObjectName("cmdClose");

    auto *v = new QVBoxLayout(this);
    auto *boxes = new QFormLayout;
    boxes->addRow("POS #:", txtPOS);
    boxes->addRow("CASHIER #:", txtCashierNumber);
    boxes->addRow("Description:", txtDescription);
    boxes->addRow("Name:", txtName);
    boxes->addRow("Customer:", txtCustomer);
    v->addLayout(boxes);
    v->addWidget(new QLabel("Details:"));
    v->addWidget(rtfInfo, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    v->addLayout(buttons);

    tmrRefresh = new QTimer(this);
    tmrRefresh->setObjectName("tmrRefresh");
    tmrRefresh->setInterval(3500);
    tmrNextInvoice = new QTimer(this);
    tmrNextInvoice->setObjectName("tmrNextInvoice");
    tmrNextInvoice->setInterval(3000);
    tmrNextInvoice->setSingleShot(true);
    connect(tmrRefresh, &QTimer::timeout, this, &frmLiveCashData::Refresh);
    // The pause only restarts the steady timer, whose full interval follows: the next timed
    // refresh comes 3 + 3.5 = 6.5 seconds after the one that saw the tender.
    connect(tmrNextInvoice, &QTimer::timeout, this, [this] { tmrRefresh->start(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_F11), this), &QShortcut::activated, this, &QWidget::close);
    resize(520, 600);
}

frmLiveCashData::~frmLiveCashData() = default;

frmLiveCashData *frmLiveCashData::instance() { return theWindow.get(); }

frmLiveCashData *frmLiveCashData::load(QWidget *parent)
{
    return theWindow.load([parent] { return new frmLiveCashData(parent); });
}

// The boxes are filled before Refresh, which takes the number from txtCashierNumber, and the
// window is shown first because Refresh returns while it is hidden. A window already open simply
// changes to the new cashier.
frmLiveCashData *frmLiveCashData::Monitor(const MonitoredCashier &cashier, QWidget *parent)
{
    frmLiveCashData *w = load(parent);
    w->txtPOS->setText(cashier.posNumber);
    w->txtDescription->setText(cashier.description);
    w->txtCashierNumber->setText(cashier.cashierNumber);
    w->txtName->setText(cashier.name);
    w->show();
    w->raise();
    w->activateWindow();
    w->Refresh();
    return w;
}

void frmLiveCashData::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Coming to the front brings the log up to date without waiting for the timer; losing the
    // activation does nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Refresh();
}

void frmLiveCashData::Refresh()
{
    // A refresh never starts while another one of this window runs (a
    // timer or the activation may come while the reading waits).
    if (refreshing_ || !isVisible())
        return;
    refreshing_ = true;
    ++refreshes_;
    // Stays Steady when there is no cashier number or the read fails, so the timer keeps trying at
    // the normal pace.
    LiveLogView::Pace pace = LiveLogView::Pace::Steady;
    const QString cashier = txtCashierNumber->text();
    if (!cashier.isEmpty()) {
        try {
            pace = view_.refresh(cashier);
        } catch (const DbError &e) {
            LogDbFailure("the cashier's live log was not read", e);
        }
    }
    const QString &log = view_.log();
    // An unchanged log leaves the text alone. If shown_ holds 120 characters and the log has grown
    // to 150 with the same start, only the last 30 are inserted; a log that starts differently,
    // such as another cashier's, replaces the whole text.
    if (log != shown_) {
        if (!shown_.isEmpty() && log.startsWith(shown_)) {
            QTextCursor end(rtfInfo->document());
            end.movePosition(QTextCursor::End);
            end.insertText(log.mid(shown_.size())); // the log grew: only the new lines
        } else {
            rtfInfo->setPlainText(log);
        }
        shown_ = log;
    }
    txtCustomer->setText(view_.customer());
    // Starting a running timer would begin its interval anew, so the steady one is started only
    // when neither runs. A refresh by activation during the pause thus leaves the pause to finish,
    // unless it reports a tender again, which restarts it.
    if (pace == LiveLogView::Pace::AfterTender) {
        tmrRefresh->stop();
        tmrNextInvoice->start();
    } else if (!tmrRefresh->isActive() && !tmrNextInvoice->isActive()) {
        tmrRefresh->start();
    }
    // The newest entries in view.
    rtfInfo->setFocus();
    rtfInfo->moveCursor(QTextCursor::End);
    refreshing_ = false;
}

void frmLiveCashData::closeEvent(QCloseEvent *event)
{
    // Deletion on close waits for the event loop, so the timers are stopped here to keep them from
    // firing in between.
    tmrRefresh->stop();
    tmrNextInvoice->stop();
    event->accept();
}

} // namespace pos
