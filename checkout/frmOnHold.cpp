/*
 * Asks for an optional note and puts the calling counter's sale on hold. The constructor fills in
 * the invoice number and any stored note from the caller's workspace, and OK() looks that
 * workspace up again before it passes the sale and note to holdSale(). The dialog is accepted only
 * after holdSale() returns without an error; every other way out is a rejection and holds nothing.
 */
#include "frmOnHold.h"

#include "counterworkspace.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "general.h"
#include "heldsales.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

namespace pos {

frmOnHold::frmOnHold(QWidget *caller) : QDialog(caller), counter_(caller)
{
    setObjectName("frmOnHold");
    setWindowTitle("On Hold");
    FitTitle(this);
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel("Invoice Number:"), 0, 0);
    txtInvoiceNumber = new QLineEdit;
    txtInvoiceNumber->setObjectName("txtInvoiceNumber");
    txtInvoiceNumber->setReadOnly(true);
    g->addWidget(txtInvoiceNumber, 0, 1);
    g->addWidget(new QLabel("Special note:"), 1, 0, Qt::AlignTop);
    txtSpecialNote = new QPlainTextEdit;
    txtSpecialNote->setObjectName("txtSpecialNote");
    txtSpecialNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->addWidget(txtSpecialNote, 1, 1);
    auto button = [](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption);
        b->setObjectName(name);
        // Enter does not press a button that is not an auto-default, so a hold takes a click, F2
        // or another deliberate key.
        b->setAutoDefault(false);
        return b;
    };
    cmdPutOnHold = button("cmdPutOnHold", "&OK (F2)");
    cmdCancel = button("cmdCancel", "&Cancel (F3)");
    // The touch station's large buttons do the same.
    chameleonButton1 = button("chameleonButton1", "OK");
    chameleonButton2 = button("chameleonButton2", "Cancel");
    for (QPushButton *b : {chameleonButton1, chameleonButton2})
        b->setMinimumSize(120, 60);
    auto *row = new QHBoxLayout;
    for (QPushButton *b : {cmdPutOnHold, cmdCancel, chameleonButton1, chameleonButton2})
        row->addWidget(b);
    g->addLayout(row, 2, 0, 1, 2);
    for (QPushButton *b : {cmdPutOnHold, chameleonButton1})
        connect(b, &QPushButton::clicked, this, &frmOnHold::OK);
    for (QPushButton *b : {cmdCancel, chameleonButton2})
        connect(b, &QPushButton::clicked, this, &frmOnHold::Cancel);
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this, &frmOnHold::OK);
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, this, &frmOnHold::Cancel);

    // A caller without a workspace leaves both boxes empty, and OK() then just rejects.
    if (CounterWorkspace *ws = asWorkspace(caller)) {
        txtInvoiceNumber->setText(ws->invoiceNumber());
        try {
            txtSpecialNote->setPlainText(heldSaleNote(ws->invoiceNumber().trimmed().toLongLong()));
        } catch (const DbError &e) {
            // A note that cannot be read does not stop the hold: the dialog still opens, with the
            // note box empty.
            LogDbFailure("the held sale's note was not read", e);
        }
    }
    txtSpecialNote->setFocus();
}

void frmOnHold::OK()
{
    // counter_ is a QPointer, so a counter destroyed while the dialog was open arrives here as
    // null.
    CounterWorkspace *ws = asWorkspace(counter_.data());
    if (!ws) {
        reject();
        return;
    }
    try {
        holdSale(*ws, txtSpecialNote->toPlainText());
    } catch (const DbError &e) {
        ShowDbFailure("The sale could not be put on hold; it is still on the counter.", e, this);
        // The dialog closes after a failure too, and the rejected result tells the caller that the
        // sale was not held.
        reject();
        return;
    }
    accept();
}

void frmOnHold::Cancel() { reject(); }

} // namespace pos
