/*
 * Decides whether a cashier may use a form by matching the cashier's level against the form's four
 * level flags in the database. EvaluateAccess() leaves the outcome in the shared flags of
 * access(), and only a refusal for lack of level sets gAccessDenied, which the override dialog
 * depends on. CheckSecurity() waits for that dialog, while requestOverride() returns at once and
 * answers through a callback. Both go by the flags of the latest check, so requestOverride() needs
 * EvaluateAccess() run before it.
 */
#include "security.h"

#include "db.h"
#include "dbfailure.h"
#include "programstate.h"
#include "cashierlookup.h"
#include "session.h"

#include <QApplication>
#include <QEventLoop>
#include <QSqlQuery>

namespace pos {

AccessFlags &access()
{
    static AccessFlags a;
    return a;
}

std::optional<std::array<bool, 4>> AllowedLevels(const QString &formName)
{
    QSqlQuery q = gConn().exec(R"(SELECT "SecurityLevelOne", "SecurityLevelTwo", "SecurityLevelThree",
                                  "SecurityLevelFour" FROM "SecurityLevels" WHERE "FormName" = ?)",
                               {formName});
    // A form without a row is told apart from one that refuses all four levels: only the second
    // can lead to an override.
    if (!q.next())
        return std::nullopt;
    std::array<bool, 4> allowed{};
    for (int i = 0; i < 4; ++i)
        allowed[i] = !q.value(i).isNull() && q.value(i).toBool();
    return allowed;
}

namespace {
// The cashier's level 1 to 4; 0 for a missing cashier or any other value.
int cashierLevel(const QString &cashierId)
{
    QVariant v = gConn().scalar(R"(SELECT "Level" FROM "Checkers" WHERE "IDNumber" = ?)", {cashierId});
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    int n = v.toString().trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 4 ? n : 0;
}

// A check that cannot be read refuses: the safe answer, kept in the log.
void refusedOnFailure(const QString &formName, const DbError &e)
{
    LogDbFailure(QStringLiteral("the access check for \"%1\" could not be read, so it refused").arg(formName), e);
}
} // namespace

// Reaches its answer without touching access(), so the outcome of an earlier check stands and no
// override follows from this one.
bool LevelAllows(const QString &cashierId, const QString &formName)
{
    try {
        auto allowed = AllowedLevels(formName);
        if (!allowed)
            return false;
        int level = cashierLevel(cashierId);
        // Level 3 reads allowed[2]. Level 0 must be ruled out first, as it would index -1.
        return level > 0 && (*allowed)[level - 1];
    } catch (const DbError &e) {
        refusedOnFailure(formName, e);
        return false;
    }
}

// Levels one and three allowed give "1- 3- ", with the trailing space kept; none allowed gives an
// empty string.
QString LevelListText(const std::array<bool, 4> &allowed)
{
    QString s;
    for (int i = 0; i < 4; ++i)
        if (allowed[i])
            s += QString::number(i + 1) + "- ";
    return s;
}

namespace {
OverrideDialog &overrideDialog()
{
    static OverrideDialog d;
    return d;
}
const ResetStep kResetAccess("access flags", [] { access() = AccessFlags(); });
} // namespace

void setOverrideDialog(OverrideDialog dialog) { overrideDialog() = std::move(dialog); }

bool OverrideAvailable() { return access().gAccessDenied && bool(overrideDialog()); }

bool EvaluateAccess(const QString &cashierId, const QString &formName, std::array<bool, 4> *allowedOut)
{
    // Both flags are set afresh by every check: nothing of an earlier one
    // carries over, and any failure refuses.
    AccessFlags &a = access();
    a.gAccessGranted = false;
    a.gAccessDenied = false;
    std::array<bool, 4> allowed{};
    try {
        auto levels = AllowedLevels(formName);
        if (!levels)
            return false;
        allowed = *levels;
        if (allowedOut)
            *allowedOut = allowed;
        // An unknown cashier leaves both flags false, so no override is offered; a known one
        // without a valid level goes on to the denial below.
        QVariant exists = gConn().scalar(R"(SELECT 1 FROM "Checkers" WHERE "IDNumber" = ?)", {cashierId});
        if (!exists.isValid())
            return false;
        int level = cashierLevel(cashierId);
        if (level > 0 && allowed[level - 1]) {
            a.gAccessGranted = true;
            return true;
        }
    } catch (const DbError &e) {
        refusedOnFailure(formName, e);
        return false;
    }
    a.gAccessDenied = true;
    a.gRestrictedName = formName;
    return false;
}

void requestOverride(const std::array<bool, 4> &allowed, QWidget *parent, std::function<void(bool)> done)
{
    // Evaluated when the dialog calls back, not before: an approval counts only if it has set
    // gAccessGranted and cleared gAccessDenied by then.
    auto granted = [] { return access().gAccessGranted && !access().gAccessDenied; };
    if (!access().gAccessDenied || !overrideDialog()) {
        done(false);
        return;
    }
    overrideDialog()(allowed, parent, [done = std::move(done), granted] { done(granted()); });
}

void CheckSecurity(const QString &cashierId, const QString &formName)
{
    std::array<bool, 4> allowed{};
    if (EvaluateAccess(cashierId, formName, &allowed) || !access().gAccessDenied || !overrideDialog())
        return;
    QEventLoop wait;
    // The dialog may call back before it returns. A quit() ahead of exec() has no effect, so
    // without this flag the loop would then wait for a call that has already come.
    bool closed = false;
    overrideDialog()(allowed, QApplication::activeWindow(), [&] {
        closed = true;
        wait.quit();
    });
    if (!closed)
        wait.exec();
}

bool AccessAllowed(const QString &formName)
{
    CheckSecurity(session().gCashierID, formName);
    // CheckSecurity() returns nothing; the flags hold the answer, whether from the level or from
    // the override.
    return access().gAccessGranted && !access().gAccessDenied;
}

QString CashierIdByPassword(const QString &typed)
{
    return CashierLookup::find(typed).id;
}

} // namespace pos
