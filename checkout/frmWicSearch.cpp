/*
 * Finds a WIC invoice by serial or by invoice number and lets the user correct its serial. Each
 * change to the search box runs Search, which fills the result fields and decides whether the
 * serial can be edited; Update then saves the edited serial for the invoice shown. previousSerial_
 * holds what the serial box contained when it last gained the focus, for Update's closing message.
 * The function keys reach the same methods as the buttons.
 */
#include "frmWicSearch.h"

#include "dbfailure.h"
#include "dialogs.h"
#include "general.h"
#include "invoicesearch.h"
#include "singlewindow.h"
#include "timefmt.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pos {

namespace {
SingleWindow<frmWicSearch> theScreen("WIC invoice search", OnReset::Delete);

QLineEdit *readOnlyBox(const char *name)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    box->setReadOnly(true);
    return box;
}
} // namespace

// Qt::Window makes it a window of its own even with a parent, which still deletes it when the
// parent goes.
frmWicSearch::frmWicSearch(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmWicSearch");
    setWindowTitle("Wic Search and Edit...");
    // Closing destroys the screen together with its results, so nothing found or typed is carried
    // into a later use.
    setAttribute(Qt::WA_DeleteOnClose);
    FitTitle(this);

    txtWicSerial = new QLineEdit;
    txtWicSerial->setObjectName("txtWicSerial");
    optSerial = new QRadioButton("Serial Number (F4)");
    optSerial->setObjectName("optSerial");
    optInvoiceNumber = new QRadioButton("Invoice Number (F5)");
    optInvoiceNumber->setObjectName("optInvoiceNumber");
    optSerial->setChecked(true);
    auto *modes = new QButtonGroup(this);
    modes->addButton(optSerial);
    modes->addButton(optInvoiceNumber);

    txtInvoiceNumber = readOnlyBox("txtInvoiceNumber");
    txtDate = readOnlyBox("txtDate");
    txtCashierName = readOnlyBox("txtCashierName");
    txtSerial = new QLineEdit;
    txtSerial->setObjectName("txtSerial");
    // A serial is digits, as the WIC serial dialog takes it.
    txtSerial->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), txtSerial));
    txtSerial->installEventFilter(this);

    lstItems = new QTreeWidget;
    lstItems->setObjectName("lstItems");
    lstItems->setRootIsDecorated(false);
    lstItems->setHeaderLabels({"Item", "Qty", "Price"});
    lstItems->headerItem()->setTextAlignment(1, Qt::AlignHCenter);
    lstItems->headerItem()->setTextAlignment(2, Qt::AlignRight);
    lstItems->setColumnWidth(0, 260);

    cmdUpdate = new QPushButton("&Update (F3)");
    cmdUpdate->setObjectName("cmdUpdate");
    cmdClose = new QPushButton("&Close (F11)");
    cmdClose->setObjectName("cmdClose");

    auto *v = new QVBoxLayout(this);
    auto *search = new QFormLayout;
    search->addRow("Wic Serial:", txtWicSerial);
    v->addLayout(search);
    auto *modeRow = new QHBoxLayout;
    modeRow->addWidget(optSerial);
    modeRow->addWidget(optInvoiceNumber);
    modeRow->addStretch();
    v->addLayout(modeRow);
    auto *result = new QFormLayout;
    result->addRow("Invoice #:", txtInvoiceNumber);
    result->addRow("Date:", txtDate);
    result->addRow("Cashier:", txtCashierName);
    result->addRow("Wic Serial:", txtSerial);
    v->addLayout(result);
    v->addWidget(lstItems, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdClose);
    v->addLayout(buttons);

    cmdUpdate->setEnabled(false); // until a search finds a serial
    setSerialEnabled(false);

    // Each keystroke searches, without waiting for Enter, and so does the clear in chooseMode.
    connect(txtWicSerial, &QLineEdit::textChanged, this, &frmWicSearch::Search);
    // setChecked does not emit clicked, so chooseMode can check the button without being called
    // again.
    connect(optSerial, &QRadioButton::clicked, this, [this] { chooseMode(optSerial); });
    connect(optInvoiceNumber, &QRadioButton::clicked, this, [this] { chooseMode(optInvoiceNumber); });
    connect(cmdUpdate, &QPushButton::clicked, this, &frmWicSearch::Update);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    auto key = [this](Qt::Key k, auto fn) {
        auto *s = new QShortcut(QKeySequence(k), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, fn);
    };
    // The shortcut belongs to the window, not to the button, so it has to ask for itself whether
    // updating is allowed.
    key(Qt::Key_F3, [this] {
        if (cmdUpdate->isEnabled())
            Update();
    });
    key(Qt::Key_F4, [this] { chooseMode(optSerial); });
    key(Qt::Key_F5, [this] { chooseMode(optInvoiceNumber); });
    key(Qt::Key_F11, [this] { close(); });
    resize(560, 520);
}

frmWicSearch *frmWicSearch::showScreen(QWidget *caller)
{
    frmWicSearch *w = theScreen.load([caller] { return new frmWicSearch(caller ? caller->window() : nullptr); });
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void frmWicSearch::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    txtWicSerial->setFocus();
}

// Notes the text at the moment the box gains the focus, before the user can type over it. The
// event is still passed on for its normal handling.
bool frmWicSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSerial && event->type() == QEvent::FocusIn)
        previousSerial_ = txtSerial->text();
    return QWidget::eventFilter(watched, event);
}

// Greys the box as well as disabling it: when off, its background takes the button colour. The
// palette is changed on a copy and set back, since palette() gives read-only access.
void frmWicSearch::setSerialEnabled(bool on)
{
    txtSerial->setEnabled(on);
    QPalette p = txtSerial->palette();
    p.setColor(QPalette::Base, on ? QColor(Qt::white) : palette().color(QPalette::Button));
    txtSerial->setPalette(p);
}

// Checks the option first, because Search reads the mode from optSerial. One search follows either
// way: clearing a filled box triggers it through textChanged, and an empty box needs the direct
// call.
void frmWicSearch::chooseMode(QRadioButton *option)
{
    option->setChecked(true);
    txtWicSerial->setFocus();
    if (txtWicSerial->text().isEmpty())
        Search(); // emptying an empty box changes nothing, yet the mode is new
    else
        txtWicSerial->clear();
}

void frmWicSearch::Search()
{
    std::optional<WicInvoice> found;
    try {
        found = findWicInvoice(txtWicSerial->text(),
                               optSerial->isChecked() ? WicSearchBy::Serial : WicSearchBy::InvoiceNumber);
    } catch (const DbError &e) {
        ShowDbFailure("The WIC invoices could not be read; please try again.", e, this);
        return; // the screen keeps what it showed
    }
    // With no match the last result stays on the screen, and with it the invoice that Update would
    // act on.
    if (!found)
        return;
    txtInvoiceNumber->setText(QString::number(found->invoiceId));
    txtDate->setText(shortDate(found->orderDate));
    txtCashierName->setText(found->cashierName);
    // An invoice can be found without a serial. The box is then emptied and disabled and Update
    // turned off; a serial that is present but empty still leaves both usable.
    txtSerial->setText(found->serial.value_or(QString()));
    setSerialEnabled(found->serial.has_value());
    cmdUpdate->setEnabled(found->serial.has_value());
    lstItems->clear();
    for (const WicInvoice::Line &line : found->lines) {
        auto *item = new QTreeWidgetItem(lstItems, {line.description, line.qty.toString(), line.unitPrice.toCurrency()});
        item->setTextAlignment(1, Qt::AlignHCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void frmWicSearch::Update()
{
    // The result field, not the search box, names the invoice; it is empty until a search has
    // matched.
    const QString number = txtInvoiceNumber->text();
    if (number.isEmpty())
        return;
    const QString serial = txtSerial->text();
    SerialCorrection outcome;
    try {
        outcome = correctWicSerial(number.toLongLong(), serial);
    } catch (const DbError &e) {
        ShowDbFailure("The Wic serial was not updated.", e, this);
        return;
    }
    if (outcome == SerialCorrection::NoInvoice)
        return;
    // A refused serial stays in the box as typed, with the focus there to complete it.
    if (outcome == SerialCorrection::NotWicSerial) {
        Ui::msgBox("Please enter complete Wic serial number.", Ui::Buttons::Ok, Ui::Icon::Information, "Serial...",
                   this);
        txtSerial->setFocus();
        return;
    }
    // If the box held 111 when it gained the focus and 222 was typed, the message gives 111 as
    // previous and 222 as new.
    Ui::msgBox(QStringLiteral("Wic Serial updated sucessfully.\nPrevious Wic Serial: %1\nNew Wic Serial: %2")
                   .arg(previousSerial_, serial),
               Ui::Buttons::Ok, Ui::Icon::Information, "Invoice Number: " + number, this);
}

} // namespace pos
