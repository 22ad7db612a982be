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

bool stockAllows(const CheckRequest &r)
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

} // namespace pos
