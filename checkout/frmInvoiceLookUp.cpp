/*
 * Finds invoices by part of their number and hands the chosen one to the report viewer. Each
 * change of the text restarts the list through Search, and fetchMore appends one page at a time,
 * counting in fetched_ where the next begins. Reaching the end of the scroll bar asks for another
 * page until complete_ says there is none. Show reads the number back from the row's text, so the
 * rows must hold the bare number.
 */
#include "frmInvoiceLookUp.h"

#include "dbfailure.h"
#include "dialogs.h"
#include "general.h"
#include "invoicesearch.h"
#include "screens.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace pos {

frmInvoiceLookUp::frmInvoiceLookUp(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmInvoiceLookUp");
    setWindowTitle("Invoice Lookup");
    FitTitle(this);

    txtInvoiceNumber = new QLineEdit;
    txtInvoiceNumber->setObjectName("txtInvoiceNumber");
    lstInvoices = new QListWidget;
    lstInvoices->setObjectName("lstInvoices");
    // Lets the view measure one row and use its size for the rest, which matters as pages pile up.
    lstInvoices->setUniformItemSizes(true);
    cmdClear = new QPushButton("&Clear (F2)");
    cmdClear->setObjectName("cmdClear");
    cmdShow = new QPushButton("&Show (F3)");
    cmdShow->setObjectName("cmdShow");
    cmdClose = new QPushButton("&Close (F11)");
    cmdClose->setObjectName("cmdClose");
    for (QPushButton *b : {cmdClear, cmdShow, cmdClose})
        b->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Invoice number (F5):"), 0, 0);
    grid->addWidget(txtInvoiceNumber, 0, 1);
    grid->addWidget(new QLabel("F4"), 1, 0, Qt::AlignTop);
    grid->addWidget(lstInvoices, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClear);
    buttons->addWidget(cmdShow);
    buttons->addWidget(cmdClose);
    grid->addLayout(buttons, 2, 0, 1, 2);

    connect(txtInvoiceNumber, &QLineEdit::textChanged, this, &frmInvoiceLookUp::Search);
    connect(lstInvoices, &QListWidget::itemDoubleClicked, this, &frmInvoiceLookUp::Show);
    connect(lstInvoices->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == lstInvoices->verticalScrollBar()->maximum())
            fetchMore();
    });
    connect(cmdClear, &QPushButton::clicked, this, &frmInvoiceLookUp::Clear);
    connect(cmdShow, &QPushButton::clicked, this, &frmInvoiceLookUp::Show);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // Shortcuts on the dialog work whichever child has the focus, so F3 also works while typing in
    // the number box.
    auto key = [this](Qt::Key k, auto fn) {
        connect(new QShortcut(QKeySequence(k), this), &QShortcut::activated, this, fn);
    };
    key(Qt::Key_F2, [this] { Clear(); });
    key(Qt::Key_F3, [this] { Show(); });
    key(Qt::Key_F4, [this] { lstInvoices->setFocus(); });
    key(Qt::Key_F5, [this] { txtInvoiceNumber->setFocus(); });
    key(Qt::Key_F11, [this] { reject(); });
    resize(360, 460);
    // Fills the first page at opening; setting up the empty box sends no textChanged that would do
    // it.
    Search();
}

// Both paging fields must be reset before fetchMore: a complete_ left from the last search would
// make it return at once and leave the list empty.
void frmInvoiceLookUp::Search()
{
    lstInvoices->clear();
    fetched_ = 0;
    complete_ = false;
    fetchMore();
}

void frmInvoiceLookUp::fetchMore()
{
    if (complete_)
        return;
    QList<qint64> page;
    try {
        page = invoicesContaining(txtInvoiceNumber->text(), fetched_, kPage);
    } catch (const DbError &e) {
        ShowDbFailure("The invoices could not be read; please try again.", e, this);
        // Stops further scrolling from raising the same message again. The next change of the text
        // clears it through Search.
        complete_ = true;
        return;
    }
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (qint64 id : page)
        new QListWidgetItem(icon, QString::number(id), lstInvoices);
    fetched_ += int(page.size());
    // A short page is the last one. With 200 to a page, 137 rows end the list; exactly 400
    // invoices take a third read, which brings none and ends it.
    complete_ = page.size() < kPage;
}

void frmInvoiceLookUp::Clear()
{
    // Emptying a filled box sends textChanged and so runs Search; a box already empty sends
    // nothing and the list stays as it is.
    txtInvoiceNumber->clear();
    txtInvoiceNumber->setFocus();
}

// Opens the preview only for a current row whose receipt kind is known. No row does nothing, while
// a failed read and an empty kind each get their own message.
void frmInvoiceLookUp::Show()
{
    const QListWidgetItem *item = lstInvoices->currentItem();
    if (!item)
        return;
    const qint64 id = item->text().toLongLong();
    QString kind;
    try {
        kind = receiptKindOf(id);
    } catch (const DbError &e) {
        ShowDbFailure("The invoice could not be read.", e, this);
        return;
    }
    if (kind.isEmpty()) {
        Ui::msgBox("Invoice # " + item->text() + " has no receipt to show.", Ui::Buttons::Ok,
                   Ui::Icon::Information, "Invoice Lookup...", this);
        return;
    }
    Screens::open(Screens::kPreviewReport, this,
                  PreviewRequest{.mode = "InvoiceLookUp", .invoice = item->text(), .kind = kind});
}

} // namespace pos
