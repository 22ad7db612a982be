/*
 * Sends a text to the checked cashiers and lists the pending messages, which can be deleted.
 * showEvent fills both lists and starts a repeating timer that calls Refresh while the dialog is
 * open. Send hands the form to sendMessage and, on success, starts a one-shot timer whose confirm
 * tells the user and closes the dialog. Both lists keep an id in column 0, which checkedIds reads
 * for sending and deleting alike. As the lists are rebuilt while the user works in them, ListMarks
 * carries the checks and the selection across.
 */
#include "frmSendMessage.h"

#include "dbfailure.h"
#include "dialogs.h"
#include "general.h"
#include "cashierlists.h"
#include "messages.h"
#include "session.h"
#include "timefmt.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pos {

namespace {
const QString kMessageTitle = QStringLiteral("Message...");

void checkAll(QTreeWidget *list, bool on)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

// Takes column 0 of the checked rows, in list order; with nothing checked the result is empty.
// Send passes the ids on as text, DeleteSel turns them into numbers.
QStringList checkedIds(QTreeWidget *list)
{
    QStringList ids;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->checkState(0) == Qt::Checked)
            ids << list->topLevelItem(i)->text(0);
    return ids;
}

// What a list's entries were (checked, selected), to be put back after it
// is rebuilt.
struct ListMarks {
    QSet<QString> checked;
    QString current;
    // Must be built before the list is cleared. It copies ids as text and keeps no pointer to an
    // item, since the rebuild deletes the items and a kept pointer would dangle.
    explicit ListMarks(QTreeWidget *list)
    {
        for (const QString &id : checkedIds(list))
            checked.insert(id);
        // An item can be current without being selected; only one that is both is remembered, so
        // restore does not highlight a row the user had not picked.
        if (QTreeWidgetItem *i = list->currentItem(); i && i->isSelected())
            current = i->text(0);
    }
    void restore(QTreeWidget *list) const
    {
        // Matches by id, not by row, so marks follow an entry that moved. An id that is gone is
        // skipped: with 4 and 7 checked before and only 7 and 9 listed afterwards, 7 is checked
        // and 9 is left alone.
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            if (checked.contains(item->text(0)))
                item->setCheckState(0, Qt::Checked);
            if (!current.isEmpty() && item->text(0) == current)
                list->setCurrentItem(item);
        }
    }
};

QPushButton *button(const char *name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default from the start, so Enter in the message box would
    // otherwise click one of them.
    b->setAutoDefault(false);
    return b;
}
} // namespace

frmSendMessage::frmSendMessage(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmSendMessage");
    setWindowTitle("Send Message");
    FitTitle(this);

    lstCashiers = new QTreeWidget;
    lstCashiers->setObjectName("lstCashiers");
    setUpCashierList(lstCashiers);
    cmdAll = button("cmdAll", "&Check All");
    cmdUnAll = button("cmdUnAll", "&Uncheck All");
    txtMessage = new QLineEdit;
    txtMessage->setObjectName("txtMessage");
    optSignOn = new QRadioButton("Sign On");
    optSignOn->setObjectName("optSignOn");
    optInmediate = new QRadioButton("Immediate");
    optInmediate->setObjectName("optInmediate");
    optInmediate->setChecked(true);
    auto *kinds = new QButtonGroup(this);
    kinds->addButton(optSignOn);
    kinds->addButton(optInmediate);
    auto *fraType = new QGroupBox("Message Type");
    auto *typeRow = new QHBoxLayout(fraType);
    typeRow->addWidget(optSignOn);
    typeRow->addWidget(optInmediate);

    // A new message's range starts as today alone.
    dtpFrom = new QDateEdit(QDate::currentDate());
    dtpFrom->setObjectName("dtpFrom");
    dtpTo = new QDateEdit(QDate::currentDate());
    dtpTo->setObjectName("dtpTo");
    for (QDateEdit *d : {dtpFrom, dtpTo})
        d->setCalendarPopup(true);
    fraDates = new QGroupBox;
    fraDates->setObjectName("fraDates");
    auto *dates = new QFormLayout(fraDates);
    dates->addRow("From:", dtpFrom);
    dates->addRow("To:", dtpTo);
    fraDates->hide();

    lstPendingMessages = new QTreeWidget;
    lstPendingMessages->setObjectName("lstPendingMessages");
    lstPendingMessages->setRootIsDecorated(false);
    lstPendingMessages->setHeaderLabels({"Message ID", "Message", "Cashier Receiving", "Date From", "Date To"});
    Command2 = button("Command2", "&Check All");
    Command1 = button("Command1", "&Uncheck All");
    cmdDeleteSel = button("cmdDeleteSel", "&Delete Sel.");
    cmdSend = button("cmdSend", "&Send");

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Cashiers:"), 0, 0);
    grid->addWidget(lstCashiers, 1, 0, 1, 3);
    grid->addWidget(cmdAll, 2, 0);
    grid->addWidget(cmdUnAll, 2, 1);
    grid->addWidget(new QLabel("Message to be sent:"), 3, 0);
    grid->addWidget(txtMessage, 4, 0, 1, 3);
    grid->addWidget(fraType, 5, 0);
    grid->addWidget(fraDates, 5, 1);
    grid->addWidget(new QLabel("Pending Messages:"), 6, 0);
    grid->addWidget(lstPendingMessages, 7, 0, 1, 3);
    grid->addWidget(Command2, 8, 0);
    grid->addWidget(Command1, 8, 1);
    grid->addWidget(cmdDeleteSel, 8, 2);
    grid->addWidget(cmdSend, 9, 2);

    tmrSendMessage = new QTimer(this);
    tmrSendMessage->setObjectName("tmrSendMessage");
    // In milliseconds: the confirmation comes 3.5 seconds after a send, once per start because the
    // timer is single-shot.
    tmrSendMessage->setInterval(3500);
    tmrSendMessage->setSingleShot(true);
    tmrRefresh = new QTimer(this);
    tmrRefresh->setObjectName("tmrRefresh");
    tmrRefresh->setInterval(3500);

    connect(cmdAll, &QPushButton::clicked, this, [this] { checkAll(lstCashiers, true); });
    connect(cmdUnAll, &QPushButton::clicked, this, [this] { checkAll(lstCashiers, false); });
    connect(Command2, &QPushButton::clicked, this, [this] { checkAll(lstPendingMessages, true); });
    connect(Command1, &QPushButton::clicked, this, [this] { checkAll(lstPendingMessages, false); });
    // toggled also fires when Sign On loses its check, so this one handler both shows and hides
    // the dates; the focus moves only when they appear.
    connect(optSignOn, &QRadioButton::toggled, this, [this](bool on) {
        fraDates->setVisible(on);
        if (on)
            dtpFrom->setFocus();
    });
    connect(cmdDeleteSel, &QPushButton::clicked, this, &frmSendMessage::DeleteSel);
    connect(cmdSend, &QPushButton::clicked, this, &frmSendMessage::Send);
    connect(tmrSendMessage, &QTimer::timeout, this, &frmSendMessage::confirm);
    connect(tmrRefresh, &QTimer::timeout, this, &frmSendMessage::Refresh);
    // finished follows accept and reject alike. Stopping both timers here keeps a closed dialog
    // from reading the database, and one closed within 3.5 seconds of a send from popping up its
    // confirmation later.
    connect(this, &QDialog::finished, this, [this] {
        tmrRefresh->stop();
        tmrSendMessage->stop();
    });
    connect(new QShortcut(QKeySequence(Qt::Key_F11), this), &QShortcut::activated, this, &QDialog::reject);
    resize(820, 640);
}

void frmSendMessage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The timer's first tick comes after a full interval, so the lists are filled once by hand
    // before it starts.
    Refresh();
    tmrRefresh->start();
}

void frmSendMessage::Refresh()
{
    const ListMarks cashiers(lstCashiers), pending(lstPendingMessages);
    try {
        fillCashierList(lstCashiers, true);
        // Read completely before the old rows are cleared: if the read throws, the pending list
        // keeps its former rows instead of going blank.
        const std::vector<PendingMessage> messages = pendingMessages();
        lstPendingMessages->clear();
        for (const PendingMessage &m : messages) {
            const QString from = m.immediate ? kImmediateDates : shortDate(m.from);
            const QString to = m.immediate ? kImmediateDates : shortDate(m.to);
            auto *item = new QTreeWidgetItem(lstPendingMessages, {QString::number(m.id), m.text, m.receiver, from, to});
            item->setCheckState(0, Qt::Unchecked);
        }
    } catch (const DbError &e) {
        // Logged without a message box: as this runs on a timer, a lasting database failure would
        // otherwise put up box after box.
        LogDbFailure("the send screen's lists were not read", e);
    }
    // Reached after a failure too. Rows that were not rebuilt still have their checks, and setting
    // them again changes nothing.
    cashiers.restore(lstCashiers);
    pending.restore(lstPendingMessages);
}

void frmSendMessage::Send()
{
    OutgoingMessage m;
    m.text = txtMessage->text();
    m.immediate = optInmediate->isChecked();
    m.from = dtpFrom->date();
    m.to = dtpTo->date();
    m.senderId = session().gCashierID;
    SendRefusal refusal;
    try {
        // sendMessage makes the checks and answers with a reason when it refuses; the cases below
        // word it and move the focus to the field to correct. A refusal returns early, leaving the
        // typed text and the checked cashiers as they were.
        refusal = sendMessage(m, checkedIds(lstCashiers));
    } catch (const DbError &e) {
        ShowDbFailure("The message was not sent.", e, this);
        return;
    }
    switch (refusal) {
    case SendRefusal::EmptyText:
        Ui::msgBox("Please type a message.", Ui::Buttons::Ok, Ui::Icon::Information, kMessageTitle, this);
        txtMessage->setFocus();
        return;
    case SendRefusal::NoCashier:
        Ui::msgBox("Please check the cashier(s) to send the message to.", Ui::Buttons::Ok, Ui::Icon::Information,
                   kMessageTitle, this);
        lstCashiers->setFocus();
        return;
    case SendRefusal::DatesReversed:
        Ui::msgBox("The From date must not be after the To date.", Ui::Buttons::Ok, Ui::Icon::Information,
                   "Dates...", this);
        dtpFrom->setFocus();
        return;
    case SendRefusal::None:
        break;
    }
    // Kept for confirm, which runs later, when the radio buttons may already be set for another
    // message.
    sentImmediate_ = m.immediate;
    txtMessage->clear();
    txtMessage->setFocus();
    Refresh();
    // Starting a running timer restarts it, so a second send within 3.5 seconds puts the
    // confirmation off and the two share one.
    tmrSendMessage->start();
}

void frmSendMessage::confirm()
{
    tmrSendMessage->stop();
    if (sentImmediate_)
        Ui::msgBox("Your message was sent to the selected Cashier(s).", Ui::Buttons::Ok, Ui::Icon::Information,
                   "Immediate Message...", this);
    else
        Ui::msgBox("Your message will appear to the selected Cashier(s) each time they log on From " +
                       shortDate(dtpFrom->date()) + " To " + shortDate(dtpTo->date()),
                   Ui::Buttons::Ok, Ui::Icon::Information, "Sign On Message...", this);
    accept();
}

void frmSendMessage::DeleteSel()
{
    if (Ui::msgBox("Are you sure you want to cancel this messages?", Ui::Buttons::YesNo, Ui::Icon::Question,
                   "Cancel...", this) != Ui::Answer::Yes)
        return;
    QList<qint64> ids;
    // Read after the question is answered. Refresh wrote these texts from numeric ids, so 42 shown
    // as "42" becomes 42 again.
    for (const QString &id : checkedIds(lstPendingMessages))
        ids << id.toLongLong();
    try {
        deleteMessages(ids);
    } catch (const DbError &e) {
        ShowDbFailure("The messages were not deleted.", e, this);
    }
    // Runs after a failed deletion as well, so the list is read anew either way.
    Refresh();
}

} // namespace pos
