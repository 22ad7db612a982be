#pragma once
// Cashier passwords: argon2id strings (libsodium's crypto_pwhash_str) at
// OWASP's minimum of 19 MiB and two passes. A stored value that is not
// such a string is a password kept in the clear by an older system; it is
// compared directly once and then replaced by its hash (see the login).
#include <QString>

namespace pos::Passwords {
QString hash(const QString &password);
bool isHash(const QString &stored);
// True when the typed password matches the stored value (hash or clear).
bool verify(const QString &typed, const QString &stored);
}
