/*
 * Decides whether a supervisor stands behind an action: the session's flag is tried first, then
 * the signed-on cashier's row, and only then is a password asked for.
 */
#include "supervisor.h"

#include "db.h"
#include "dbfailure.h"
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
    const auto grants = [](const QString &password) { return IsSupervisor(CashierIdByPassword(password)); };
    bool approved = false;
    // The window reports through a pointer to this local, so it must be finished before open
    // returns. Unless it sets the flag, the answer stays a refusal.
    Screens::open(Screens::kRestricted, parent, SupervisorApproval{grants, &approved});
    return approved;
}

} // namespace pos
