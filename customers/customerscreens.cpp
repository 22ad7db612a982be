/*
 * Ties each customer screen's name to a small function that opens it, so that callers reach a
 * screen through Screens without including its header. Openers registered with provideWith also
 * receive a std::any and unpack the type they expect before building anything. Screens built here
 * as locals run with exec and are gone when the opener returns; the others are left to static
 * openers or free functions.
 */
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
    Screens::provide(Screens::kCustomersInvoice, [](QWidget *caller) { frmCustomersInvoice::openFor(caller); });
    Screens::provide(Screens::kCustomerFind, [](QWidget *caller) { frmCustomerFind::openFor(caller); });
    Screens::provideWith(Screens::kAdjAmount, [](QWidget *caller, const std::any &argument) {
        // Both casts give null on a mismatch, so a caller that is not the account panel, or an
        // argument of another type, opens nothing and reports nothing.
        auto *panel = qobject_cast<frmCustomersInvoice *>(caller);
        const auto *customer = std::any_cast<AdjustmentFor>(&argument);
        if (panel && customer)
            frmAdjAmount::openFor(panel, *customer);
    });
    Screens::provideWith(Screens::kInvoicePayment, [](QWidget *caller, const std::any &argument) {
        auto *panel = qobject_cast<frmCustomersInvoice *>(caller);
        const auto *customer = std::any_cast<InvoicePaymentFor>(&argument);
        if (panel && customer) {
            frmInvoicePayment list(panel, *customer);
            list.exec();
        }
    });
    Screens::provide(Screens::kManagementForm, [](QWidget *caller) {
        frmManagementForm form(caller);
        form.exec();
    });
    Screens::provideWith(Screens::kHistoryCustomer, [](QWidget *caller, const std::any &argument) {
        // A missing or different argument is not refused here: the history then opens with
        // default-constructed values.
        const auto *values = std::any_cast<HistoryCustomerValues>(&argument);
        frmHistoryCustomer history(caller, values ? *values : HistoryCustomerValues());
        history.exec();
    });
    Screens::provide(Screens::kCustomerMain, [](QWidget *caller) { frmCustomerMain::openFor(caller); });
    Screens::provide(Screens::kCustomerInsert, [](QWidget *caller) { OpenCustomerInsert(caller); });
    Screens::provide(Screens::kShipPayment, [](QWidget *caller) {
        frmShipPayment terms(caller);
        terms.exec();
    });
    Screens::provide(Screens::kMessageStatementForm, [](QWidget *) { frmMessageStatementForm::showNotice(); });
}

} // namespace pos
