// Invoice reload by number: a stored sale back onto an idle counter.
#include "countershell.h"

#include "customerpanel.h"
#include "db.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "frmTax.h"
#include "invoicedocs.h"
#include "salerecords.h"
#include "security.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

namespace pos {

void CounterBase::ReloadInvoice()
{
    CounterContext &ctx = counterContext();
    if (!sale_.lines.empty())
        return; // only an idle counter takes a stored sale
    if (!AccessAllowed("Invoice Lookup"))
        return;
    const QString typed = Text1->text().trimmed();
    bool isNumber = false;
    const qint64 id = typed.toLongLong(&isNumber);
    QSqlRecord inv;
    try {
        QSqlQuery q = gConn().exec(R"(SELECT * FROM "Invoices" WHERE "InvoiceID" = ? AND "Type" = 'Sales')",
                                   {isNumber ? id : -1});
        if (q.next())
            inv = q.record();
    } catch (const DbError &e) {
        ShowDbFailure("Invoice # " + typed + " could not be read.", e, this);
        return;
    }
    if (inv.isEmpty()) {
        Ui::msgBox("Invoice # " + Text1->text() + " doesn't exist.", Ui::Buttons::Ok, Ui::Icon::Information,
                   "Exist...", this);
        return;
    }
    const bool held = inv.value("OnHold").toBool();
    // Everything is read before the counter changes: a failed read shows
    // nothing rather than a sale with lines or tax missing.
    std::vector<SaleLine> lines;
    try {
        const Quantity rate = storeTaxRate();
        QSqlQuery d = gConn().exec(R"(SELECT "InvoiceDetailID", "ProductID", "Qty", "UnitPrice", "ReturnItem"
                                      FROM "InvoiceDetails" WHERE "OrderID" = ? ORDER BY "InvoiceDetailID")",
                                   {id});
        while (d.next()) {
            const QString code = d.value(1).toString();
            const Quantity qty = Quantity::fromDb(d.value(2));
            std::optional<Product> p = findProduct(code);
            // Tax at the product's current flag and the store's current rate.
            const Quantity lineRate = p && p->taxed ? rate : Quantity();
            lines.push_back(SaleLine::item(d.value(0).toLongLong(), code, qty.toString(),
                                           p ? p->description : QString(), Money::fromDb(d.value(3)), lineRate,
                                           p ? p->dept : QString(), p && p->foodStamp, d.value(4).toBool()));
        }
    } catch (const DbError &e) {
        ShowDbFailure("Invoice # " + typed + " could not be read.", e, this);
        return;
    }
    // A held sale comes off hold here, as a recall takes it: it is never
    // finished while it is still held.
    if (held) {
        bool taken = false;
        try {
            taken = InvoiceDocs::takeOffHold(id);
        } catch (const DbError &e) {
            ShowDbFailure("Invoice # " + typed + " could not be taken off hold.", e, this);
            return;
        }
        if (!taken) {
            Ui::msgBox("Invoice # " + typed + " is no longer on hold: another station has recalled it.",
                       Ui::Buttons::Ok, Ui::Icon::Information, "Exist...", this);
            return;
        }
    }
    CleanGrid();
    if (flavour_.tracksItemsRung)
        mItemRung = false;
    cmdTenderIt->setEnabled(true);
    setInvoiceNumber(QString::number(id));
    for (const SaleLine &l : lines)
        model_->appendLine(l);
    if (!lines.empty())
        ctx.gInvoiceReloaded = true;

    // WIC mode follows the invoice, without the date prompt.
    const bool wic = inv.value("WIC").toBool();
    setWicMode(wic);
    chkWicMode->setEnabled(wic);
    cmdCancel->setEnabled(true);
    cmdOnHold->setEnabled(true);
    cmdRemove->setEnabled(true);
    setRecalled(true);

    ShowCustomerOnPanel(*this, inv.value("CustomerID").toLongLong());
    focusCode();

    // Tender lines, then the food-stamp tender with its tax-exempt line.
    const std::pair<const char *, const char *> tenders[] = {
        {"Cash", "Cash"}, {"HouseAccount", "House Account"}, {"Check", "Check"},
        {"CreditCard", "Credit Card"}, {"DebitCard", "Debit Card"}};
    Money tendered;
    for (const auto &[column, type] : tenders) {
        const Money amount = Money::fromDb(inv.value(column));
        setQuickTenderEnabled(type, amount.isZero());
        if (!amount.isZero())
            model_->appendLine(SaleLine::tender(Markers::forTenderType(type), amount));
        tendered = tendered + amount;
    }
    const Money foodStamp = Money::fromDb(inv.value("FoodStamp"));
    if (!foodStamp.isZero()) {
        model_->appendLine(SaleLine::taxExempt());
        model_->appendLine(SaleLine::tender(Markers::kFoodStamp, foodStamp));
    }
    setQuickTenderEnabled("Food Stamp", foodStamp.isZero());
    // The total shows what is still due with the change given in money
    // added back (a food-stamp tender pays no more than the eligible goods).
    if (!tendered.isZero())
        changeShown_ = Money::fromDb(inv.value("Change"));
    tendered = tendered + foodStamp;
    showTotals();

    // A sale that was finished (its tender stored, or a WIC sale with its
    // serial), or that its tenders pay in full, every tender and its change
    // counted, is shown but never cancelled, changed or tendered again.
    const Money due = totals_.itemTotal - totals_.taxExempted;
    const bool finished = !held && (!inv.value("TenderC").isNull() ||
                                    !inv.value("WicSerial").toString().trimmed().isEmpty() ||
                                    (!tendered.isZero() && tendered >= due));
    readOnly_ = finished;
    if (finished) {
        DisableQuickTenders();
        cmdCancel->setEnabled(false);
        cmdOnHold->setEnabled(false);
        cmdRemove->setEnabled(false);
    }
}

} // namespace pos
