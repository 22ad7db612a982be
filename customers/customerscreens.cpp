#include "customerscreens.h"

#include "frmCustomerFind.h"
#include "frmCustomersInvoice.h"
#include "screens.h"

namespace pos {

void registerCustomerScreens()
{
    Screens::provide("frmCustomersInvoice", [](QWidget *caller) { frmCustomersInvoice::openFor(caller); });
    Screens::provide("frmCustomerFind", [](QWidget *caller) { frmCustomerFind::openFor(caller); });
}

} // namespace pos
