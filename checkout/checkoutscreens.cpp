#include "checkoutscreens.h"

#include "closeday.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "frmChange.h"
#include "frmExtras.h"
#include "frmInvoiceLookUp.h"
#include "frmLiveCashierMenu.h"
#include "frmLogOff.h"
#include "frmMessaging.h"
#include "frmOnHold.h"
#include "frmRecall.h"
#include "frmSendMessage.h"
#include "frmTenderIt.h"
#include "frmWicSearch.h"
#include "frmWicSerial.h"
#include "heldsales.h"
#include "mainwindow.h"
#include "signon.h"
#include "screens.h"
#include "session.h"

namespace pos {

void clearOwnCloseDayLockAtStart()
{
    try {
        clearOwnCloseDayLock(registerNumber());
    } catch (const DbError &e) {
        LogDbFailure("the close-day lock of this register was not cleared", e);
    }
}

void registerCheckoutScreens()
{
    // A sale that a crash left open on this register is put on hold at the
    // next sign-on, so it can be recalled or cancelled.
    SignOn::setAfterSignOn([](QWidget *window) {
        QList<qint64> held;
        try {
            held = holdSalesLeftOpen();
        } catch (const DbError &e) {
            LogDbFailure("the sales left open were not held", e);
            return;
        }
        if (held.isEmpty())
            return;
        QStringList numbers;
        for (qint64 id : held)
            numbers << QString::number(id);
        Ui::msgBox(QStringLiteral("Invoice # %1 was left open when this register stopped. It is on hold now: "
                                  "recall it to finish or cancel it.")
                       .arg(numbers.join(", ")),
                   Ui::Buttons::Ok, Ui::Icon::Information, "Hold...", window);
    });
    Screens::provideWith(Screens::kTenderIt, [](QWidget *caller, const std::any &arg) {
        if (const auto *tender = std::any_cast<QuickTender>(&arg))
            frmTenderIt::openFor(caller, *tender);
        else if (std::any_cast<FinishAsPaid>(&arg))
            frmTenderIt::finishAsPaid(caller);
    });
    Screens::provide(Screens::kExtras, [](QWidget *caller) { frmExtras::showFor(caller); });
    // Another station's close day: this one warns its cashier and logs off.
    SetCloseDayPoll(&frmLogOff::poll);
    Screens::provide(Screens::kOnHold, [](QWidget *caller) {
        frmOnHold dlg(caller);
        dlg.exec();
    });
    Screens::provide(Screens::kRecall, [](QWidget *caller) {
        auto *list = new frmRecall(caller);
        list->Form_Activate();
        list->show();
        list->activateWindow();
    });
    Screens::provide(Screens::kWicSerial, [](QWidget *caller) {
        frmWicSerial dlg(caller);
        dlg.exec();
    });
    Screens::provide(Screens::kNotWic, [](QWidget *caller) {
        // A notice: the entry it refuses is over, nothing waits for it.
        auto *dlg = new frmNotWic(caller);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->open();
    });
    Screens::provide(Screens::kWicSearch, [](QWidget *caller) { frmWicSearch::showScreen(caller); });
    Screens::provide(Screens::kInvoiceLookUp, [](QWidget *caller) {
        frmInvoiceLookUp dlg(caller);
        dlg.exec();
    });
    Screens::provide(Screens::kCashMonSendMessa, [](QWidget *caller) { frmCashMonSendMessa::showScreen(caller); });
    Screens::provide(Screens::kSendMessage, [](QWidget *caller) {
        frmSendMessage dlg(caller);
        dlg.exec();
    });
    // Messages to the signed-on cashier: the window they are shown in, and
    // the 1000 ms poll of the immediate ones.
    SetMessageWindow([](const QString &caption, const QString &text) {
        frmMessaging::ShowMessage(caption, text);
    });
    SetImmediateMessagePoll(&frmMessaging::ImmediateMessagePoll);
    Screens::provideWith(Screens::kChange, [](QWidget *caller, const std::any &arg) {
        const auto *due = std::any_cast<ChangeDue>(&arg);
        frmChange::ShowChange(caller, due ? *due : ChangeDue());
    });
}

} // namespace pos
