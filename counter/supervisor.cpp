#include "supervisor.h"

#include "db.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "frmRestricted.h"
#include "security.h"
#include "session.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pos {

bool IsSupervisor(const QString &cashierId)
{
    if (cashierId.isEmpty())
        return false;
    try {
        const QVariant v = gConn().scalar(R"(SELECT "Supervisor" FROM "Checkers" WHERE "IDNumber" = ?)", {cashierId});
        return v.isValid() && !v.isNull() && v.toBool();
    } catch (const DbError &e) {
        // Refusing is the safe answer; the failure is kept in the log.
        LogDbFailure("the supervisor flag of a cashier could not be read, so it refused", e);
        return false;
    }
}

bool SupervisorApproves(QWidget *parent)
{
    if (session().gSupervisor || IsSupervisor(session().gCashierID))
        return true;
    frmRestricted dlg(parent);
    dlg.setRequired(QStringLiteral("Supervisor"));
    bool approved = false;
    QObject::disconnect(dlg.cmdOK, nullptr, &dlg, nullptr);
    QObject::connect(dlg.cmdOK, &QPushButton::clicked, &dlg, [&] {
        QString who;
        try {
            who = CashierIdByPassword(dlg.txtPassword->text());
        } catch (const DbError &e) {
            ShowDbFailure(kCashiersUnread, e, &dlg, "Failed...", Ui::Icon::Critical);
            dlg.txtPassword->setFocus();
            return;
        }
        if (IsSupervisor(who)) {
            approved = true;
            dlg.accept();
            return;
        }
        Ui::msgBox(frmRestricted::kInvalid, Ui::Buttons::Ok, Ui::Icon::Critical, "Invalid...", &dlg);
        dlg.txtPassword->clear();
        dlg.txtPassword->setFocus();
    });
    dlg.exec();
    return approved;
}

} // namespace pos
