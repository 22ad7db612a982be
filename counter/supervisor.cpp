#include "supervisor.h"

#include "db.h"
#include "screencontracts.h"
#include "screens.h"
#include "security.h"
#include "session.h"

namespace pos {

bool IsSupervisor(const QString &cashierId)
{
    if (cashierId.isEmpty())
        return false;
    try {
        const QVariant v = gConn().scalar(R"(SELECT "Supervisor" FROM "Checkers" WHERE "IDNumber" = ?)", {cashierId});
        return v.isValid() && !v.isNull() && v.toBool();
    } catch (const DbError &) {
        return false;
    }
}

bool SupervisorApproves(QWidget *parent)
{
    if (session().gSupervisor || IsSupervisor(session().gCashierID))
        return true;
    const auto grants = [](const QString &password) { return IsSupervisor(CashierIdByPassword(password)); };
    bool approved = false;
    Screens::open(Screens::kRestricted, parent, SupervisorApproval{grants, &approved});
    return approved;
}

} // namespace pos
