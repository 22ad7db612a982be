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
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTableView>
#include <QTreeView>
#include <QtTest>
#include <algorithm>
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

// A grid whose columns share its width as given (percent of the visible
// width, rounded down), as it shows them.
inline void checkColumnShares(QTableView *grid, const QList<int> &percents)
{
    QVERIFY(grid && grid->isVisible());
    const int width = grid->viewport()->width();
    QVERIFY2(width > 200, qPrintable(QString::number(width)));
    for (int c = 0; c < percents.size(); ++c)
        QVERIFY2(qAbs(grid->columnWidth(c) - width * percents[c] / 100) <= 1,
                 qPrintable(QStringLiteral("column %1 is %2 pixels wide in a grid of %3")
                                .arg(c)
                                .arg(grid->columnWidth(c))
                                .arg(width)));
}

// Every grid of a window shows its columns whole: each at least as wide
// as its header's text, all of them in view without scrolling sideways.
inline void checkColumnsWhole(QWidget *window)
{
    for (QAbstractItemView *grid : window->findChildren<QAbstractItemView *>()) {
        QHeaderView *h = nullptr;
        if (auto *table = qobject_cast<QTableView *>(grid))
            h = table->horizontalHeader();
        else if (auto *tree = qobject_cast<QTreeView *>(grid))
            h = tree->header();
        if (!grid->isVisible() || !h || h->isHidden())
            continue;
        const QString name = grid->objectName();
        for (int c = 0; c < h->count(); ++c) {
            const QString header = h->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(h->isSectionHidden(c) || h->sectionSize(c) >= h->sectionSizeHint(c),
                     qPrintable(QStringLiteral("%1: \"%2\" is cut (%3 < %4)")
                                    .arg(name, header)
                                    .arg(h->sectionSize(c))
                                    .arg(h->sectionSizeHint(c))));
        }
        QVERIFY2(h->length() <= grid->viewport()->width(),
                 qPrintable(QStringLiteral("%1: its columns need %2 pixels, it shows %3")
                                .arg(name)
                                .arg(h->length())
                                .arg(grid->viewport()->width())));
    }
}

// A window opened where the cashier can read it: its frame inside the
// screen's free area, centred on its opener's window as far as the screen
// lets it (a few pixels apart: the frame is guessed until it is shown).
inline void checkOpensOver(QWidget *window, QWidget *opener)
{
    QVERIFY(window && opener);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect area = opener->window()->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4 is not inside the screen's %5x%6")
                                                  .arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())
                                                  .arg(area.width())
                                                  .arg(area.height())));
    const QPoint centre = opener->window()->frameGeometry().center();
    const QPoint fits(std::clamp(centre.x(), area.left() + frame.width() / 2, area.right() - frame.width() / 2),
                      std::clamp(centre.y(), area.top() + frame.height() / 2, area.bottom() - frame.height() / 2));
    QVERIFY2((frame.center() - fits).manhattanLength() <= 24,
             qPrintable(QStringLiteral("centred at %1,%2, not on its opener at %3,%4")
                            .arg(frame.center().x())
                            .arg(frame.center().y())
                            .arg(fits.x())
                            .arg(fits.y())));
}

} // namespace pos::test
