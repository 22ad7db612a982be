#pragma once
// The access check: may this cashier use this screen or counter action?
#include <QString>

#include <array>
#include <optional>

namespace pos {

struct AccessFlags {
    bool gAccessGranted = false;
    bool gAccessDenied = false;
    QString gRestrictedName;
};
// The outcome of the last check (and of its supervisor override).
AccessFlags &access();

// Compares the cashier's level with the levels allowed for the form name;
// when refused, offers the supervisor override and returns after it.
void CheckSecurity(const QString &cashierId, const QString &formName);

// What every caller does: the check for the signed-on cashier, then
// granted when gAccessGranted is True and gAccessDenied False.
bool AccessAllowed(const QString &formName);

// The cashier whom a typed password identifies: the first Checkers row in
// identifier order whose stored password matches (an argon2id hash, or a
// clear value left by an older system, which is then replaced by its
// hash). Empty when nobody matches; an empty password never matches.
// The login, the supervisor override and the pause screen all use it.
QString CashierIdByPassword(const QString &typed);

// The level check alone, without a dialog and without touching the flags:
// true when the cashier's level (1 to 4) is allowed for the form name.
// A missing row, an unknown cashier or a failing read refuse.
bool LevelAllows(const QString &cashierId, const QString &formName);

// The four allowed levels of a form name; nullopt when it has no row.
std::optional<std::array<bool, 4>> AllowedLevels(const QString &formName);

// The allowed levels as the override dialog lists them: "1- 3- ".
QString LevelListText(const std::array<bool, 4> &allowed);

} // namespace pos
