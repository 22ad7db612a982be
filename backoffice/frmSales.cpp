/*
 * Builds a grid of sales periods with quantity sold and net revenue, puts mark-up and margin below
 * it, and fills it with the figures of one product. The caller sets UPCCode, Price and Cost and
 * then calls Report, which reads all three afresh. The two move buttons only ask thisForm to step;
 * nothing here reloads the figures afterwards, so the host has to set the new product and call
 * Report again.
 */
#include "frmSales.h"

#include "dbfailure.h"
#include "general.h"
#include "salesfigures.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace pos {

namespace {
struct PeriodRow {
    const char *caption, *soldName, *revenueName;
};
// The position in this table is also the index into sold, revenue and the arrays of SalesFigures:
// row 2, Weekly, shows f.sold[2] and f.revenue[2]. Moving a row here would put its caption beside
// another period's figures.
const PeriodRow kRows[kPeriods] = {
    {"Daily..........", "lblDailySold", "lblDailyNetRevenue"},
    {"Prev. Day...", "lblPrevDaySold", "lblPrevDayNetRevenue"},
    {"Weekly.......", "lblWeeklySold", "lblWeeklyNetRevenue"},
    {"Prev. Week.", "lblPrevWeekSold", "lblPrevWeekNetRevenue"},
    {"Monthly.......", "lblMonthlySold", "lblMonthlyNetRevenue"},
    {"Prev. Month.", "lblPrevMonthSold", "lblPrevMonthNetRevenue"},
    {"Yearly.........", "lblYearlySold", "lblYearlyNetRevenue"},
};
} // namespace

frmSales::frmSales(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmSales");
    setWindowTitle("Sales");
    auto *grid = new QGridLayout(this);
    auto label = [this](const QString &text, const QString &name = {}) {
        auto *l = new QLabel(text, this);
        if (!name.isEmpty())
            l->setObjectName(name);
        return l;
    };
    grid->addWidget(label("Qty Sold"), 0, 1);
    grid->addWidget(label("Net Revenue"), 0, 2);
    for (int p = 0; p < kPeriods; ++p) {
        grid->addWidget(label(kRows[p].caption), p + 1, 0);
        sold[size_t(p)] = label("0", kRows[p].soldName);
        revenue[size_t(p)] = label("0.00", kRows[p].revenueName);
        sold[size_t(p)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        revenue[size_t(p)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(sold[size_t(p)], p + 1, 1);
        grid->addWidget(revenue[size_t(p)], p + 1, 2);
    }
    grid->addWidget(label("Mark-up:"), kPeriods + 1, 0);
    lblMarkupPercent = label("0", "lblMarkupPercent");
    grid->addWidget(lblMarkupPercent, kPeriods + 1, 1);
    grid->addWidget(label("Margin  :"), kPeriods + 2, 0);
    lblMarginPercent = label("0", "lblMarginPercent");
    grid->addWidget(lblMarginPercent, kPeriods + 2, 1);

    auto *buttons = new QHBoxLayout;
    cmdButton0 = new QPushButton("[F9) PREV", this);
    cmdButton0->setObjectName("cmdButton_0");
    cmdButton1 = new QPushButton("[F10) NEXT", this);
    cmdButton1->setObjectName("cmdButton_1");
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    for (QPushButton *b : {cmdButton0, cmdButton1, cmdCancel}) {
        // Auto-default would let Enter press one of these buttons from elsewhere in the dialog.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, kPeriods + 3, 0, 1, 3);
    // thisForm is tested at the click, so it may be set after construction; without a host the
    // button does nothing.
    connect(cmdButton0, &QPushButton::clicked, this, [this] {
        if (thisForm)
            thisForm->PrevRecord();
    });
    connect(cmdButton1, &QPushButton::clicked, this, [this] {
        if (thisForm)
            thisForm->NextRecord();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    FitTitle(this);
}

void frmSales::Report()
{
    SalesFigures f;
    try {
        // Everything is computed into f before a label changes, so after a failed read the window
        // still shows one consistent set of figures, that of the last call that worked.
        f = computeSalesFigures(UPCCode, Price, Cost, backofficeToday());
    } catch (const DbError &e) {
        LogDbFailure("the sales figures of a product were not read", e);
        return;
    }
    lblMarkupPercent->setText(f.markup);
    for (int p = 0; p < kPeriods; ++p) {
        sold[size_t(p)]->setText(soldText(f.sold[size_t(p)]));
        revenue[size_t(p)]->setText(amountText(f.revenue[size_t(p)]));
    }
    lblMarginPercent->setText(f.margin);
}

void frmSales::keyPressEvent(QKeyEvent *event)
{
    // The keys go through the buttons, so a key and a click take the same path. Other keys reach
    // QDialog, where Escape closes the window.
    if (event->key() == Qt::Key_F9)
        cmdButton0->click();
    else if (event->key() == Qt::Key_F10)
        cmdButton1->click();
    else
        QDialog::keyPressEvent(event);
}

} // namespace pos
