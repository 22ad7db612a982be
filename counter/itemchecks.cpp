#include "itemchecks.h"

#include "counterworkspace.h"
#include "db.h"
#include "dialogs.h"
#include "frmTax.h"
#include "itempricing.h"
#include "settings.h"

namespace pos {

namespace {
std::unique_ptr<ItemChecks> &current()
{
    static std::unique_ptr<ItemChecks> c;
    return c;
}
}

ItemChecks &itemChecks()
{
    if (!current())
        current() = std::make_unique<StoreItemChecks>();
    return *current();
}

void setItemChecks(std::unique_ptr<ItemChecks> checks) { current() = std::move(checks); }

bool BasicItemChecks::stockAllows(const CheckRequest &r)
{
    if (!(r.product.onHand < r.qty))
        return true;
    if (Settings::get("Registers", "Sales", "True") == "True")
        return true;
    const QString text = r.linked
        ? QStringLiteral("Qty is greater than amount available (TaggedItem:%1)!").arg(r.product.description)
        : QStringLiteral("Qty is greater than amount available!");
    Ui::msgBox(text, Ui::Buttons::Ok, Ui::Icon::Information, "Qty...", r.counter.counterWindow());
    r.counter.setCodeText(r.product.onHand.toString());
    return false;
}

QString BasicItemChecks::missingCheck(const CheckRequest &r)
{
    const Product &p = r.product;
    if (!r.linked && p.scale && Settings::get("Scale", "UseScale", "False") == "True")
        return QStringLiteral("weighing on the scale");
    if (!r.linked && r.counter.wicMode() && !p.wic)
        return QStringLiteral("the WIC approval");
    if (!r.embedded && p.prices[0].isZero() && p.manualPrice)
        return QStringLiteral("a price typed by the cashier");
    try {
        QSqlQuery d = gConn().exec(R"(SELECT "AgeVerify", "Age" FROM "Depts" WHERE )" +
                                       Database::ciEquals(R"("Name")") + " LIMIT 1",
                                   {p.dept});
        if (d.next() && d.value(0).toBool()) {
            const QString age = d.value(1).toString().trimmed();
            if (!age.isEmpty() && age != "0")
                return QStringLiteral("the customer's age check");
        }
        if (!p.messageId.isEmpty() &&
            gConn().scalar(R"(SELECT 1 FROM "ItemMessages" WHERE "IDNumber" = ?)", {p.messageId}).isValid())
            return QStringLiteral("its item message");
    } catch (const DbError &) {
        // A department or message that cannot be read asks nothing.
    }
    return {};
}

CheckResult BasicItemChecks::check(const CheckRequest &r)
{
    if (!stockAllows(r))
        return CheckResult::refused();
    const QString missing = missingCheck(r);
    if (!missing.isEmpty()) {
        Ui::msgBox(QStringLiteral("%1 needs %2, which this station cannot do yet. It was not rung.")
                       .arg(r.product.description.isEmpty() ? r.product.code : r.product.description, missing),
                   Ui::Buttons::Ok, Ui::Icon::Information, "Item...", r.counter.counterWindow());
        r.counter.setCodeText({});
        return CheckResult::refused();
    }
    const Money price = r.embedded ? r.embeddedPrice : r.product.prices[0];
    Quantity rate;
    if (r.product.taxed) {
        try {
            rate = storeTaxRate();
        } catch (const DbError &) {
        }
    }
    return CheckResult::ring(price, rate);
}

} // namespace pos
