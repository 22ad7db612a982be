#pragma once
// Small helpers of the shell's tests: cashiers, the login driven by keys,
// screens that record being opened.
#include "db.h"
#include "fixture.h"
#include "frmPassLogin.h"
#include "mdiPrincipal.h"
#include "passwords.h"
#include "screens.h"
#include "session.h"
#include "signon.h"

#include <QApplication>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QtTest>
#include <sodium.h>

namespace pos::test {

// A cashier row; the password is stored as its store key, or as it is
// given when `stored` is asked (a clear text or an older hash).
inline void addCashier(const QString &id, const QString &name, const QString &level, const QString &password,
                       bool supervisor = false, bool stored = false)
{
    const QString kept = stored || password.isEmpty() ? password : Passwords::keyFor(gConn(), password);
    gConn().insert("Checkers", {{"IDNumber", id},
                                {"Name", name},
                                {"Password", kept},
                                {"Level", level},
                                {"Supervisor", supervisor},
                                {"SignedOn", false},
                                {"POSNumber", ""}});
}

// A per-cashier argon2id string as an older database holds it.
inline QString olderHash(const QString &password)
{
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (sodium_init() < 0 || crypto_pwhash_str(out, pw.constData(), size_t(pw.size()), 2, 19u * 1024u * 1024u) != 0)
        qFatal("crypto_pwhash_str failed");
    return QString::fromLatin1(out);
}

// The stored password of a cashier.
inline QString storedPassword(const QString &id)
{
    return one(R"(SELECT "Password" FROM "Checkers" WHERE "IDNumber" = ?)", {id}).toString();
}

inline void setLevels(const QString &formName, bool one, bool two, bool three, bool four)
{
    gConn().exec(R"(UPDATE "SecurityLevels" SET "SecurityLevelOne" = ?, "SecurityLevelTwo" = ?,
                    "SecurityLevelThree" = ?, "SecurityLevelFour" = ? WHERE "FormName" = ?)",
                 {one, two, three, four, formName});
}

// Screens that other subsystems provide, replaced by recorders.
struct OpenedScreens {
    QStringList opened;
    void record(const QStringList &names)
    {
        for (const QString &n : names)
            Screens::provide(n, [this, n](QWidget *) { opened << n; });
    }
};

// The program-wide state a test case leaves behind is put back.
inline void resetShell()
{
    QList<QPointer<QWidget>> gone;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmPassLogin" || w->objectName() == "mdiPrincipal")
            gone << w;
    for (const QPointer<QWidget> &w : gone)
        delete w.data();
    SignOn::leaveSession();
    mdiPrincipal::setEndProgram([] {});
}

// Types the password into the login and presses F2 (or the touch OK).
inline void typeLogin(const QString &password, bool touch = false)
{
    ShowLogin();
    frmPassLogin *l = frmPassLogin::instance();
    QVERIFY(l);
    l->txtPassword->setText(password);
    if (touch)
        QTest::mouseClick(l->chameleonButton1, Qt::LeftButton);
    else
        QTest::keyClick(l->txtPassword, Qt::Key_F2);
}

inline bool loginUp() { return frmPassLogin::instance() && frmPassLogin::instance()->isVisible(); }

} // namespace pos::test
