#include "security.h"

#include "db.h"
#include "session.h"

#include <QSqlQuery>

namespace pos {

AccessFlags &access()
{
    static AccessFlags a;
    return a;
}

// A first form of the check, without the override dialog: granted by the
// cashier's level and the form name's row, refused (fail closed) otherwise.
void CheckSecurity(const QString &cashierId, const QString &formName)
{
    AccessFlags &a = access();
    a.gAccessGranted = false;
    a.gAccessDenied = false;
    try {
        QSqlQuery lv = gConn().exec(R"(SELECT "SecurityLevelOne", "SecurityLevelTwo", "SecurityLevelThree",
                                      "SecurityLevelFour" FROM "SecurityLevels" WHERE "FormName" = ?)", {formName});
        if (!lv.next())
            return;
        QVariant level = gConn().scalar(R"(SELECT "Level" FROM "Checkers" WHERE "IDNumber" = ?)", {cashierId});
        if (!level.isValid())
            return;
        bool ok = false;
        int n = level.toString().trimmed().toInt(&ok);
        if (ok && n >= 1 && n <= 4 && lv.value(n - 1).toBool()) {
            a.gAccessGranted = true;
            return;
        }
        a.gAccessDenied = true;
        a.gRestrictedName = formName;
    } catch (const DbError &) {
    }
}

bool AccessAllowed(const QString &formName)
{
    CheckSecurity(session().gCashierID, formName);
    return access().gAccessGranted && !access().gAccessDenied;
}

} // namespace pos
