#include "customerscreens.h"

#include "customermaintenance.h"
#include "frmAdjAmount.h"
#include "frmCustomerFind.h"
#include "frmCustomersInvoice.h"
#include "frmHistoryCustomer.h"
#include "frmInvoicePayment.h"
#include "frmManagementForm.h"
#include "frmShipPayment.h"
#include "frmStatementForm.h"
#include "screens.h"

namespace pos {

void registerCustomerScreens()
{
    Screens::provide("frmCustomersInvoice", [](QWidget *caller) { frmCustomersInvoice::openFor(caller); });
    Screens::provide("frmCustomerFind", [](QWidget *caller) { frmCustomerFind::openFor(caller); });
    Screens::provide("frmAdjAmount", [](QWidget *caller) {
        if (auto *panel = qobject_cast<frmCustomersInvoice *>(caller))
            frmAdjAmount::openFor(panel);
    });
    Screens::provide("frmInvoicePayment", [](QWidget *caller) {
        if (auto *panel = qobject_cast<frmCustomersInvoice *>(caller)) {
            frmInvoicePayment list(panel);
            list.exec();
        }
    });
    Screens::provide("frmManagementForm", [](QWidget *caller) {
        frmManagementForm form(caller);
        form.exec();
    });
    Screens::provideWith("frmHistoryCustomer", [](QWidget *caller, const std::any &argument) {
        const auto *values = std::any_cast<HistoryCustomerValues>(&argument);
        frmHistoryCustomer history(caller, values ? *values : HistoryCustomerValues());
        history.exec();
    });
    Screens::provide("frmCustomerMain", [](QWidget *caller) { frmCustomerMain::openFor(caller); });
    Screens::provide("frmCustomerInsert", [](QWidget *caller) { OpenCustomerInsert(caller); });
    Screens::provide("frmShipPayment", [](QWidget *caller) {
        frmShipPayment terms(caller);
        terms.exec();
    });
    Screens::provide("frmMessageStatementForm", [](QWidget *) { frmMessageStatementForm::showNotice(); });
}

} // namespace pos
