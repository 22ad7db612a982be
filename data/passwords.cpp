/*
 * Turns a password and the store's salt into the text kept for a cashier, and checks passwords
 * against the older stored forms. A lookup reads the salt from the database, derives the key and
 * returns it as prefix plus hex, so equal passwords give equal text under one salt. The older
 * forms take a separate path that compares one stored value at a time. Functions that call
 * libsodium first go through a shared start-up check.
 */
#include "passwords.h"

#include "db.h"

#include <sodium.h>
#include <stdexcept>

namespace pos::Passwords {

namespace {
// OWASP's minimum for argon2id; kKeyPrefix names the same numbers.
constexpr unsigned long long kOps = 2;
// 19 x 1024 KiB is the 19456 in the prefix. Changing the cost changes each derived key, so keys
// already stored would stop matching.
constexpr size_t kMem = 19u * 1024u * 1024u;
constexpr size_t kKeyBytes = 32;
static_assert(crypto_pwhash_SALTBYTES == 16);

void init()
{
    // Runs once and keeps its result, so after a failure each later call throws too.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium failed to start");
}

bool isLowerHex(QStringView s)
{
    // Capitals are refused because toHex writes lower case and keys are found by exact text.
    for (QChar c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}
} // namespace

QByteArray newSalt()
{
    init();
    QByteArray salt(crypto_pwhash_SALTBYTES, '\0');
    randombytes_buf(salt.data(), size_t(salt.size()));
    return salt;
}

QString storeKey(const QString &password, const QByteArray &salt)
{
    if (password.isEmpty())
        throw std::invalid_argument("an empty password has no key");
    // crypto_pwhash takes no salt length and reads the full size from the pointer, so a shorter
    // salt must stop here.
    if (salt.size() != crypto_pwhash_SALTBYTES)
        throw std::invalid_argument("the store's salt has the wrong size");
    init();
    QByteArray pw = password.toUtf8();
    unsigned char key[kKeyBytes];
    const int rc = crypto_pwhash(key, sizeof key, pw.constData(), size_t(pw.size()),
                                 reinterpret_cast<const unsigned char *>(salt.constData()), kOps, kMem,
                                 crypto_pwhash_ALG_ARGON2ID13);
    // Wiped before the result is looked at, so the failure path clears it too.
    sodium_memzero(pw.data(), size_t(pw.size()));
    if (rc != 0) {
        sodium_memzero(key, sizeof key);
        throw std::runtime_error("out of memory while deriving a password key");
    }
    QByteArray raw(reinterpret_cast<const char *>(key), sizeof key);
    sodium_memzero(key, sizeof key);
    const QString out = QLatin1String(kKeyPrefix) + QString::fromLatin1(raw.toHex());
    sodium_memzero(raw.data(), size_t(raw.size()));
    return out;
}

bool isStoreKey(const QString &stored)
{
    // sizeof counts the closing zero byte, hence the minus 1.
    const qsizetype prefix = qsizetype(sizeof kKeyPrefix) - 1;
    return stored.size() == prefix + qsizetype(2 * kKeyBytes) && stored.startsWith(QLatin1String(kKeyPrefix))
        && isLowerHex(QStringView(stored).mid(prefix));
}

QByteArray storeSalt(Database &db)
{
    const QVariant v = db.scalar(R"(SELECT "Salt" FROM "PasswordSalt" WHERE "OneRow" = 1)");
    if (!v.isValid() || v.isNull())
        return {};
    const QByteArray salt = QByteArray::fromHex(v.toString().toLatin1());
    // fromHex skips characters that are not hex, so damaged text can come out short; it is then
    // reported as no salt.
    return salt.size() == crypto_pwhash_SALTBYTES ? salt : QByteArray();
}

QString keyFor(Database &db, const QString &password)
{
    const QByteArray salt = storeSalt(db);
    if (salt.isEmpty())
        throw DbError("The store database has no password salt.");
    return storeKey(password, salt);
}

bool isOlderHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

bool verifyOlder(const QString &typed, const QString &stored)
{
    // Tests the family rather than the current prefix, so store keys with other parameters do not
    // reach the clear-text comparison below either.
    if (stored.isEmpty() || typed.isEmpty() || stored.startsWith(QLatin1String(kKeyFamily)))
        return false;
    if (!isOlderHash(stored))
        return typed == stored;
    init();
    QByteArray pw = typed.toUtf8();
    const QByteArray st = stored.toLatin1();
    const bool ok = crypto_pwhash_str_verify(st.constData(), pw.constData(), size_t(pw.size())) == 0;
    sodium_memzero(pw.data(), size_t(pw.size()));
    return ok;
}

} // namespace pos::Passwords
