/*
 * Shows the change due in a modal dialog, repeats it on the pole display and then returns the
 * cashier to work. ShowChange() fills the labels before exec(), because showEvent() sends the text
 * of lblMoney to the pole. The button, F2 and reject() all end in OK(), which runs once and does
 * the follow-up: receipt preview, login if the station asks for it, and the counters made usable
 * again.
 */
#include "frmChange.h"
#include "general.h"

#include "counterworkspace.h"
#include "poledisplay.h"
#include "screens.h"
#include "session.h"
#include "stationsettings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

frmChange::frmChange(QWidget *parent, const ChangeDue &due) : QDialog(parent), due_(due)
{
    setObjectName("frmChange");
    setWindowTitle("Change...");
    FitTitle(this);
    setModal(true);
    auto *root = new QVBoxLayout(this);
    QFont big = font();
    big.setPointSize(big.pointSize() + 10);
    big.setBold(true);

    auto *line = new QHBoxLayout;
    lblChange = new QLabel("Change:");
    lblChange->setObjectName("lblChange");
    lblMoney = new QLabel("$0.00");
    lblMoney->setObjectName("lblMoney");
    for (QLabel *l : {lblChange, lblMoney})
        l->setFont(big);
    lblMoney->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(lblChange);
    line->addWidget(lblMoney, 1);
    root->addLayout(line);

    // The food-stamp change, shown only when there is some.
    Picture1 = new QWidget;
    Picture1->setObjectName("Picture1");
    auto *fs = new QHBoxLayout(Picture1);
    Label3 = new QLabel("FSChange:");
    Label3->setObjectName("Label3");
    Label2 = new QLabel("$0.00");
    Label2->setObjectName("Label2");
    for (QLabel *l : {Label3, Label2})
        l->setFont(big);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fs->addWidget(Label3);
    fs->addWidget(Label2, 1);
    root->addWidget(Picture1);
    // Stays hidden unless ShowChange() finds food-stamp change.
    Picture1->hide();

    Picture2 = new QWidget;
    Picture2->setObjectName("Picture2");
    auto *ok = new QHBoxLayout(Picture2);
    chameleonButton1 = new QPushButton("&OK (F2)");
    chameleonButton1->setObjectName("chameleonButton1");
    chameleonButton1->setDefault(true);
    ok->addWidget(chameleonButton1);
    root->addWidget(Picture2);
    connect(chameleonButton1, &QPushButton::clicked, this, [this] { OK(); });

    // The payment's invoice, for whoever looks ("Label1" after a sale).
    Label1 = new QLabel("Label1");
    Label1->setObjectName("Label1");
    Label1->hide();
    root->addWidget(Label1);
}

// Pads the amount on the left to six characters: "$7.66" becomes " $7.66". A longer one such as
// "$1234.56" is kept whole.
QString frmChange::poleText(const QString &change)
{
    return QChar(31) + QStringLiteral("CHANGE: ") + change.rightJustified(6, ' ') +
           QStringLiteral("           THANK YOU");
}

void frmChange::ShowChange(QWidget *caller, const ChangeDue &due)
{
    frmChange screen(caller, due);
    screen.lblMoney->setText(due.change.toCurrency());
    if (!due.foodStampChange.isZero()) {
        screen.Label2->setText(due.foodStampChange.toCurrency());
        screen.Picture1->show();
    }
    if (!due.paymentInvoice.isEmpty())
        screen.Label1->setText(due.paymentInvoice);
    screen.exec();
}

void frmChange::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    activateWindow();
    chameleonButton1->setFocus();
    SendToPoleDisplay(poleText(lblMoney->text()));
}

void frmChange::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        OK();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmChange::OK()
{
    // The preview and the event processing below can let another key press or click in; the flag
    // keeps the follow-up from running twice.
    if (closing_)
        return;
    closing_ = true;
    if (!due_.paymentInvoice.isEmpty())
        Screens::open(Screens::kPreviewReport, this, PreviewRequest{.mode = "ROA", .invoice = due_.paymentInvoice});
    // Null when the caller is not a counter, and then there is nothing to restore.
    if (CounterWorkspace *ws = asWorkspace(parentWidget()))
        ws->setWicModeEnabled(true);
    // Calls done() directly because reject() is overridden to come back here. The rest of OK()
    // still runs before exec() returns to ShowChange().
    done(QDialog::Accepted);

    const QList<CounterWorkspace *> shown = visibleCounters();
    if (StationSettings::isOn(StationSettings::kLogOnEachSale) && !shown.isEmpty()) {
        CounterWorkspace *c = shown.front();
        // Handles the events still pending from the closing dialog before the login opens.
        QApplication::processEvents();
        Screens::open(Screens::kPassLogin, c->counterWindow(),
                      LoginAfterSale{c->kind() == CounterKind::Touch ? kTouchInvoiceEntry : kInvoiceEntry});
    }
    // Asks for the visible counters again, since the login may have changed which are shown. This
    // runs with or without a login.
    for (CounterWorkspace *c : visibleCounters()) {
        c->counterWindow()->setEnabled(true);
        c->focusCode();
        c->counterWindow()->raise();
        c->DisableQuickTenders();
    }
}

} // namespace pos
