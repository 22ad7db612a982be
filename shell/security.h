#pragma once
// The access check: may this cashier use this screen or counter action?
#include <QString>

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

} // namespace pos
