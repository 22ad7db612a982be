#include "passwords.h"

#include <sodium.h>
#include <stdexcept>

namespace pos::Passwords {

namespace {
constexpr unsigned long long kOps = 2;
constexpr size_t kMem = 19u * 1024u * 1024u;

void init()
{
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium failed to start");
}
}

QString hash(const QString &password)
{
    init();
    QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), kOps, kMem) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    sodium_memzero(pw.data(), pw.size());
    return QString::fromLatin1(out);
}

bool isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

bool verify(const QString &typed, const QString &stored)
{
    if (stored.isEmpty() || typed.isEmpty())
        return false;
    if (!isHash(stored))
        return typed == stored;
    init();
    QByteArray pw = typed.toUtf8();
    QByteArray st = stored.toLatin1();
    bool ok = crypto_pwhash_str_verify(st.constData(), pw.constData(), pw.size()) == 0;
    sodium_memzero(pw.data(), pw.size());
    return ok;
}

} // namespace pos::Passwords
