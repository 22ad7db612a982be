#include "checkoutscreens.h"

#include "frmChange.h"
#include "frmTenderIt.h"
#include "screens.h"

namespace pos {

void registerCheckoutScreens()
{
    Screens::provide("frmTenderIt", [](QWidget *caller) { frmTenderIt::openFor(caller); });
    Screens::provide("frmChange", [](QWidget *caller) { frmChange::ShowChange(caller, nextChange()); });
}

} // namespace pos
