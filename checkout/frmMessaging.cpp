/*
 * Shows the cashier a message in a modal window without blocking the caller. The poll takes a
 * message for the signed-on cashier and passes it to ShowMessage(), which records the window in
 * theWindow; current() reads it back, so the poll does nothing while a message is up. Closing the
 * window deletes it.
 */
#include "frmMessaging.h"

#include "counterwindows.h"
#include "dbfailure.h"
#include "general.h"
#include "mainwindow.h"
#include "messages.h"
#include "session.h"
#include "singlewindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

namespace {
SingleWindow<frmMessaging> theWindow("message window", OnReset::Delete);
} // namespace

frmMessaging::frmMessaging(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmMessaging");
    setAttribute(Qt::WA_DeleteOnClose);
    lblMessage = new QLabel;
    lblMessage->setObjectName("lblMessage");
    lblMessage->setWordWrap(true);
    lblMessage->setMinimumWidth(360);
    // Angle brackets in a message appear as typed instead of being read as markup.
    lblMessage->setTextFormat(Qt::PlainText);
    cmdOK = new QPushButton("&OK");
    cmdOK->setObjectName("cmdOK");
    auto *v = new QVBoxLayout(this);
    v->addWidget(lblMessage, 1);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(cmdOK);
    v->addLayout(h);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

frmMessaging *frmMessaging::current() { return theWindow.get(); }

frmMessaging *frmMessaging::ShowMessage(const QString &caption, const QString &text)
{
    // Over the counter in use, which has the keyboard again once it closes.
    QPointer<QWidget> counter = CounterInUse();
    auto *w = new frmMessaging(counter ? counter.data() : MainWindow());
    // The QPointer turns null if the counter is destroyed while the message is open, so no
    // dangling pointer is passed on.
    connect(w, &QDialog::finished, w, [counter] { ReturnToCounter(counter.data()); });
    w->setWindowTitle(caption);
    FitTitle(w);
    w->lblMessage->setText(text);
    w->setModal(true);
    theWindow.set(w);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void frmMessaging::ImmediateMessagePoll()
{
    // Tested before a message is taken, so none is taken while another is still on screen.
    if (current())
        return; // one message at a time
    const Session &s = session();
    if (!s.signedOn() || s.gCashierID.isEmpty())
        return;
    std::optional<QString> text;
    try {
        text = takeImmediateMessage(s.gCashierID);
    } catch (const DbError &e) {
        // Logged without a dialog, since a lasting database failure would otherwise raise a box at
        // tick after tick.
        LogDbFailure("the cashier's immediate messages were not read", e);
        return;
    }
    if (text)
        ShowMessage("Immediate Message...", *text);
}

} // namespace pos
