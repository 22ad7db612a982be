#pragma once
// Finding a cashier by password alone (the login, the supervisor override,
// the pause screen), and the password rules of cashier maintenance.
//
// A password is stored as its store key (data/passwords.h), so a look-up
// derives the typed password's key once and finds the row by equality on
// the indexed Checkers.Password: one hash per attempt, whatever the number
// of cashiers. Rows that still hold an older form (a clear text, or a
// per-cashier argon2id string) can only be verified one by one; they are
// tried as well while any remain, and a row that matches is given its
// store key at that sign-on. Once every row holds a key, a wrong password
// costs one hash too.
#include <QString>
#include <QStringList>

namespace pos::CashierLookup {

struct Result {
    QString id;              // Checkers.IDNumber; empty when nobody matched
    bool tableEmpty = false; // Checkers has no rows
};

// Finds the typed password's cashier: the first row in identifier order
// whose stored password matches. An empty password never matches. Throws
// DbError when the cashiers cannot be read (never a "nobody matched").
Result find(const QString &typed);

// Cashier maintenance: does a cashier other than `cashierId` already have
// this password (its store key, or an older form that it matches)? A
// password is a cashier's identity, so such a password is refused. An empty
// password is refused too, and answers true here. Throws DbError.
bool heldByAnother(const QString &typed, const QString &cashierId);

enum class PasswordChange {
    Stored,        // the cashier's row now holds the password's store key
    Empty,         // refused: an empty password
    HeldByAnother, // refused: another cashier has this password
    NoCashier,     // no row of that identifier
};
// Cashier maintenance: gives the cashier `cashierId` (an existing row) the
// typed password, in its store key. Refuses as above; throws DbError when
// the database fails (the text never holds the key).
PasswordChange setPassword(const QString &cashierId, const QString &typed);

// The index of the first stored value of an older form that the typed
// password matches, or -1. The argon2id strings are verified side by side
// on up to `threads` threads (0: as many as help), and the first index
// still wins, as if they had been tried one after another.
int firstMatch(const QStringList &stored, const QString &typed, int threads = 0);

} // namespace pos::CashierLookup
