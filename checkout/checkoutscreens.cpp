#include "checkoutscreens.h"

#include "frmChange.h"
#include "frmTenderIt.h"
#include "screens.h"

namespace pos {

void registerCheckoutScreens()
{
    Screens::provideWith("frmTenderIt", [](QWidget *caller, const std::any &arg) {
        if (const auto *tender = std::any_cast<QuickTender>(&arg))
            frmTenderIt::openFor(caller, *tender);
        else if (std::any_cast<FinishAsPaid>(&arg))
            frmTenderIt::finishAsPaid(caller);
    });
    Screens::provideWith("frmChange", [](QWidget *caller, const std::any &arg) {
        const auto *due = std::any_cast<ChangeDue>(&arg);
        frmChange::ShowChange(caller, due ? *due : ChangeDue());
    });
}

} // namespace pos
