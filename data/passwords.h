#pragma once
// Cashier passwords.
//
// A password is a cashier's identity (the login, the supervisor override
// and the pause screen know the cashier by it alone), so it is stored in a
// form that can be found by equality: a key derived with argon2id
// (libsodium's crypto_pwhash, 19 MiB, 2 passes, 32 bytes) from the password
// and the store's one salt. The salt is random, made with the database and
// kept in its one-row table "PasswordSalt" (column "Salt", hex). The
// stored text is
//
//     $storekey$argon2id$m=19456,t=2$<64 hex digits>
//
// so that finding a cashier costs one derivation, whatever the number of
// cashiers, and Checkers.Password is looked up through its index.
//
// Two older forms may still be found in a database made by an earlier
// program: a password kept in the clear, and a per-cashier argon2id string
// ("$argon2id$..." of crypto_pwhash_str). Those can only be verified one by
// one; the sign-on replaces each by the store key when it matches (see
// core/cashierlookup.h). Nothing writes them any more.
#include <QByteArray>
#include <QString>

namespace pos {
class Database;
}

namespace pos::Passwords {

// What every store key starts with, whatever its parameters.
inline constexpr char kKeyFamily[] = "$storekey$";
// The current key form's prefix; the digits follow it.
inline constexpr char kKeyPrefix[] = "$storekey$argon2id$m=19456,t=2$";

// A new random salt for a store (16 bytes).
QByteArray newSalt();
// The store key of a password in its stored text. Throws std::invalid_argument
// for an empty password or a salt of the wrong size, std::runtime_error
// when the memory for the hash cannot be had.
QString storeKey(const QString &password, const QByteArray &salt);
// The stored text is a store key of the current form.
bool isStoreKey(const QString &stored);

// The store's salt read from the database; empty when it has none (a
// database that was never upgraded, or a damaged one). Throws DbError.
QByteArray storeSalt(Database &db);
// storeKey() with the database's salt. Throws DbError when the database
// cannot be read or has no salt.
QString keyFor(Database &db, const QString &password);

// A stored value of an older form: a per-cashier argon2id string.
bool isOlderHash(const QString &stored);
// True when the typed password matches a stored value of an older form (a
// per-cashier argon2id string, or a clear text compared as it is). Empty
// values never match, and neither does a store key: those are compared by
// their derivation, never as text.
bool verifyOlder(const QString &typed, const QString &stored);

} // namespace pos::Passwords
