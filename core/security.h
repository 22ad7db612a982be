#pragma once
// The access check: may this cashier use this screen or counter action?
//
// The rule needs no window: a form name's row in SecurityLevels allows some
// of the levels 1 to 4, and a cashier's Checkers.Level must be one of them.
// Anything missing, unknown or unreadable refuses, and both flags are set
// afresh by every check.
//
// When the rule refuses, the supervisor override (a window of the shell,
// installed with setOverrideDialog) lets a cashier whose level is allowed
// grant the request with a password. CheckSecurity waits for it; the item
// entry asks with requestOverride and goes on when it closes.
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QWidget;

namespace pos {

struct AccessFlags {
    bool gAccessGranted = false;
    bool gAccessDenied = false;
    QString gRestrictedName;
};
// The outcome of the last check (and of its supervisor override).
AccessFlags &access();

// The rule alone for the cashier and form name: sets the flags (granted,
// or denied with gRestrictedName) and answers whether it granted. A form
// name or cashier without a row refuses without setting gAccessDenied (the
// override is not offered). *allowed receives the form's levels.
bool EvaluateAccess(const QString &cashierId, const QString &formName, std::array<bool, 4> *allowed = nullptr);

// Compares the cashier's level with the levels allowed for the form name;
// when refused, offers the supervisor override and returns after it.
void CheckSecurity(const QString &cashierId, const QString &formName);

// What every caller does: the check for the signed-on cashier, then
// granted when gAccessGranted is True and gAccessDenied False.
bool AccessAllowed(const QString &formName);

// The override window: shown for the refused form name with its allowed
// levels; it sets the flags and calls done when it closes. Without one, a
// refusal stays a refusal.
using OverrideDialog =
    std::function<void(const std::array<bool, 4> &allowed, QWidget *parent, std::function<void()> done)>;
void setOverrideDialog(OverrideDialog dialog);
// The last check refused a level (not a missing row) and an override
// window is there to offer.
bool OverrideAvailable();
// The override of the last refusal (EvaluateAccess set gAccessDenied),
// without waiting: done(granted) runs when the window closes, or at once
// when there is no window to show.
void requestOverride(const std::array<bool, 4> &allowed, QWidget *parent, std::function<void(bool granted)> done);

// The cashier whom a typed password identifies: the first Checkers row in
// identifier order whose stored password matches, found by the password's
// store key (one hash); a value of an older form that matches is replaced
// by the key (see cashierlookup.h). Empty when nobody matches; an empty
// password never matches. Throws DbError when the cashiers cannot be read.
// The login, the supervisor override and the pause screen all use it.
QString CashierIdByPassword(const QString &typed);
// What those screens tell the person when it throws.
inline constexpr char kCashiersUnread[] = "The cashiers could not be read; please try again.";

// The level check alone, without a dialog and without touching the flags:
// true when the cashier's level (1 to 4) is allowed for the form name.
// A missing row, an unknown cashier or a failing read (logged) refuse.
bool LevelAllows(const QString &cashierId, const QString &formName);

// The four allowed levels of a form name; nullopt when it has no row.
std::optional<std::array<bool, 4>> AllowedLevels(const QString &formName);

// The allowed levels as the override dialog lists them: "1- 3- ".
QString LevelListText(const std::array<bool, 4> &allowed);

} // namespace pos
