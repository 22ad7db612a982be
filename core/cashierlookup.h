#pragma once
// Finding a cashier by password alone (the login, the supervisor override,
// the pause screen). Every stored argon2id hash has to be tried, so the
// hashes are verified side by side on all cores: the first row in table
// order that matches wins, as if they had been tried one after another.
#include <QString>
#include <QStringList>

namespace pos::CashierLookup {

struct Result {
    QString id;              // Checkers.IDNumber; empty when nobody matched
    bool tableEmpty = false; // Checkers has no rows (or could not be read)
};

// Reads Checkers and finds the typed password's cashier. The cashiers
// likely to sign on at this station (lately here, signed on here, signed
// on earlier today or this week) are tried first, then the others, each
// group in table order. A matching clear value (from an older system) is replaced
// by its hash. An empty password never matches.
Result find(const QString &typed);
// The station's recent sign-ons that find() tries first (identifiers only).
void remember(const QString &id);
void forget();

// The index of the first stored value that the typed password matches,
// or -1. Verifies in parallel on up to `threads` threads (0: all cores).
int firstMatch(const QStringList &stored, const QString &typed, int threads = 0);

} // namespace pos::CashierLookup
