/*
 * Drives the program's start, Main(), and checks what it returns, which window it leaves open,
 * whether it asks for a restart and what ends up in the settings. In the in-process tests,
 * handlers stand in for the login window and the restart, so both are counted instead of
 * happening. A test that expects a modal window registers a callback before the call, because
 * Main() does not return until that window has closed. The last tests run the real program as a
 * child process without a display and judge it by exit code, output and saved path.
 */
#include "filerights.h"
#include "fixture.h"
#include "frmDBLocation.h"
#include "frmPassLogin.h"
#include "frmSplash.h"
#include "general.h"
#include "modal.h"
#include "process.h"
#include "programstate.h"
#include "schema.h"
#include "settings.h"
#include "startup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QRandomGenerator>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace pos;
using pos::test::Fixture;

// Qt Test runs each private slot as a test, except init(), cleanup() and the _data() slots that
// supply rows. All tests share one object, so the two counters below carry over unless init()
// clears them.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and again before each data row, so the counts start from zero every
    // time.
    void init()
    {
        logins = 0;
        restarts.clear();
        // Main() and the splash hand over to login through this opener. Counting the calls shows
        // that the hand-over happened without a login window appearing.
        Startup::setLoginOpener([this] { ++logins; });
    }
    void cleanup()
    {
        // Works on the list returned by topLevelWidgets(), so deleting a window does not disturb
        // the loop. A visible splash left behind would be found by splash() in the next test.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmSplash *>(w))
                delete w;
        resetProgramState();
    }

    void emptyPathShowsLocationWithoutNotice();
    void missingFileShowsNotFound();
    void newPathAfterNotFoundRestartsWithoutSplash_data();
    void newPathAfterNotFoundRestartsWithoutSplash();
    void newerDatabaseIsNamedOnTheLocationScreen();
    void unusableFileIsToldAsItIs_data();
    void unusableFileIsToldAsItIs();
    void goodPathShowsSplashAndEnterHandsOver();
    void restartFlagSkipsSplash();
    void fromMenuOkAndF2LogOffAndRestart_data();
    void fromMenuOkAndF2LogOffAndRestart();
    void unreachableServerNeverShowsPassword();
    void windowlessOptionsNeedNoDisplay_data();
    void windowlessOptionsNeedNoDisplay();
    void mistakesToldInOneLine_data();
    void mistakesToldInOneLine();

private:
    // Call it before the action that may restart. Each request becomes one string, its arguments
    // joined by spaces, so a restart without arguments is recorded as "" and still differs from no
    // restart at all.
    void watchRestarts()
    {
        Process::setRestartHandler([this](const QStringList &a) { restarts << a.join(' '); });
    }
    // Returns the visible splash or nullptr. A splash that was hidden but not yet deleted counts
    // as gone.
    frmSplash *splash()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<frmSplash *>(w); s && s->isVisible())
                return s;
        return nullptr;
    }
    int logins = 0;
    QStringList restarts;
};

void TestStartup::emptyPathShowsLocationWithoutNotice()
{
    Fixture f(Fixture::Engine::SQLite, false, true);
    watchRestarts();
    // Set only inside the callback, so the check after Main() also fails if no modal window came
    // up at all.
    bool seen = false;
    // Registered first: the dialog runs inside Main(), and the click on Cancel at the end is what
    // lets that call return.
    test::onModal([&](QWidget *w) {
        seen = qobject_cast<frmDBLocation *>(w) != nullptr;
        QVERIFY(test::child<QLabel>(w, "lblInfo")->isHidden());
        QCOMPARE(test::child<QLineEdit>(w, "txtPath")->text(), QString());
        QTest::mouseClick(test::child<QPushButton>(w, "cmdCancel"), Qt::LeftButton);
    });
    QCOMPARE(Main({}), StartResult::Quit);
    QVERIFY(seen);
    QVERIFY(!splash());
    QCOMPARE(logins, 0);
    QVERIFY(restarts.isEmpty());
}

void TestStartup::missingFileShowsNotFound()
{
    Fixture f(Fixture::Engine::SQLite, false, true);
    watchRestarts();
    const QString path = f.dir() + "/gone.db";
    Settings::set(kDbSection, kDbPathKey, path);
    test::onModal([&](QWidget *w) {
        auto *info = test::child<QLabel>(w, "lblInfo");
        QVERIFY(!info->isHidden());
        QCOMPARE(info->text(), QString("Database not found on path..."));
        QCOMPARE(test::child<QLineEdit>(w, "txtPath")->text(), path);
        QTest::mouseClick(test::child<QPushButton>(w, "cmdOK"), Qt::LeftButton); // unchanged: just closes
    });
    QCOMPARE(Main({}), StartResult::Quit);
    QVERIFY(restarts.isEmpty());
    QVERIFY(!splash());
    // SQLite by default creates a missing file when it opens one, so this proves that a failed
    // start leaves nothing at the mistyped path.
    QVERIFY(!QFile::exists(path));
}

void TestStartup::newPathAfterNotFoundRestartsWithoutSplash_data()
{
    QTest::addColumn<bool>("fileThere"); // an empty file: not a store
    QTest::newRow("no file") << false;
    QTest::newRow("not a store") << true;
}

// Whatever the notice says, the screen the start opened after a failed
// open saves a new path the same way.
void TestStartup::newPathAfterNotFoundRestartsWithoutSplash()
{
    QFETCH(bool, fileThere);
    Fixture f(Fixture::Engine::SQLite, false, true);
    watchRestarts();
    Settings::set(kDbSection, kDbPathKey, f.dir() + "/gone.db");
    // Opening for writing creates the file with zero bytes, and the temporary QFile closes it at
    // once. The path then exists but holds no database.
    if (fileThere)
        QVERIFY(QFile(f.dir() + "/gone.db").open(QIODevice::WriteOnly));
    const QString fresh = f.dir() + "/store.db";
    test::onModal([&](QWidget *w) {
        auto *box = test::child<QLineEdit>(w, "txtPath");
        box->setFocus();
        box->setText(fresh);
        // F2 saves like the OK button. It is sent to the edit field, where the focus would be
        // after typing.
        QTest::keyClick(box, Qt::Key_F2);
    });
    // The result is Quit although a restart was requested: this run ends, and the new path is used
    // by the next one.
    QCOMPARE(Main({}), StartResult::Quit);
    QCOMPARE(Settings::get(kDbSection, kDbPathKey), fresh);
    // Exactly one restart, carrying the flag that makes the next start go straight to login, as
    // restartFlagSkipsSplash() checks.
    QCOMPARE(restarts, QStringList{"--skip-splash"});
}

void TestStartup::newerDatabaseIsNamedOnTheLocationScreen()
{
    Fixture f;
    watchRestarts();
    // One above the known version is the smallest value that must be refused. If kVersion were 5,
    // the file would say 6 and the notice would have to name 6 and 5.
    gConn().exec(R"(UPDATE "SchemaVersion" SET "Version" = ?)", {Schema::kVersion + 1});
    // Closed so that Main() has to open the file itself and meet the changed version there.
    gConn().close();
    QString info;
    test::onModal([&](QWidget *w) {
        auto *label = test::child<QLabel>(w, "lblInfo");
        // A hidden label is read as empty text, so a right message that is never shown still fails
        // the comparison below.
        info = label->isHidden() ? QString() : label->text();
        // F3 leaves the screen without saving, which is why no restart is expected afterwards.
        QTest::keyClick(w, Qt::Key_F3);
    });
    QCOMPARE(Main({}), StartResult::Quit);
    QCOMPARE(info, QStringLiteral("The database is at schema version %1; this program knows versions up to %2.")
                       .arg(Schema::kVersion + 1)
                       .arg(Schema::kVersion));
    QVERIFY(!splash());
    QVERIFY(restarts.isEmpty());
}

// The first four rows differ in content but share one message; the last three hold a whole store
// and differ in rights alone.
void TestStartup::unusableFileIsToldAsItIs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // @file: the file's path, @folder: its folder's
    const QString notAStore = "The file is not a store database.";
    QTest::newRow("empty file") << "empty" << notAStore;
    QTest::newRow("truncated store") << "truncated" << notAStore;
    QTest::newRow("random bytes") << "random" << notAStore;
    QTest::newRow("SQLite file without the store's tables") << "foreign" << notAStore;
    QTest::newRow("store without read rights") << "unreadable" << "The file cannot be read: @file";
    QTest::newRow("store without write rights") << "read-only" << "The file is read-only: @file";
    QTest::newRow("store in a read-only folder") << "read-only folder" << "The folder is read-only: @folder";
}

// A file that is there but cannot serve as the store is named for what it
// is, and is left exactly as it was: no byte written, no journal beside it.
void TestStartup::unusableFileIsToldAsItIs()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    Fixture f;
    gConn().close();
    // The store gets a folder of its own, so the write right can be taken from that folder without
    // touching the rest of the fixture's.
    const QString folder = f.dir() + "/shop";
    const QString path = folder + "/store.db";
    QVERIFY(QDir().mkpath(folder));
    QByteArray bytes;
    // These kinds start from a real store's bytes. "empty" matches no branch and keeps bytes
    // empty, so a file of zero length is written.
    if (kind == "truncated" || kind == "unreadable" || kind == "read-only" || kind == "read-only folder") {
        QFile store(f.dbPath());
        QVERIFY(store.open(QIODevice::ReadOnly));
        bytes = store.readAll();
        // Half a store still begins with a valid SQLite header: of 40960 bytes the first 20480
        // stay. Looking at the header alone would not reveal the damage.
        if (kind == "truncated")
            bytes.truncate(bytes.size() / 2);
    } else if (kind == "random") {
        bytes.resize(8192);
        // The fixed seed gives the same bytes on every run, so a failure can be repeated.
        QRandomGenerator rng(7);
        for (char &c : bytes)
            c = char(rng.bounded(256));
    }
    if (kind == "foreign") {
        // Uses a connection name of its own, leaving the default connection alone. The result is a
        // sound SQLite file that lacks the store's tables.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(R"(CREATE TABLE "Notes" ("Text" TEXT))"));
        db.close();
        // The handle must be let go before removeDatabase(), or Qt warns that the connection is
        // still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("foreign");
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // Gives an empty array when the file cannot be opened. It is therefore called before the
    // rights are taken away and again after they are restored.
    auto digest = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                              : QByteArray();
    };
    const QByteArray before = digest();
    if (kind == "unreadable")
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    if (kind == "read-only")
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    // Read and execute still allow the file inside to be reached, but nothing new can be created
    // beside it, such as a journal.
    if (kind == "read-only folder")
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    Settings::set(kDbSection, kDbPathKey, path);
    watchRestarts();

    QString info;
    {
        // Held just for the block around Main(); it ends before the rights are given back below.
        test::FileRightsHold asAnyUser;
        test::onModal([&](QWidget *w) {
            auto *label = test::child<QLabel>(w, "lblInfo");
            info = label->isHidden() ? QString() : label->text();
            QTest::keyClick(w, Qt::Key_F3);
        });
        QCOMPARE(Main({}), StartResult::Quit);
    }
    // Rights come back before the comparisons, because a failing QCOMPARE returns at once and
    // would leave a locked folder behind. digest() needs them too.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(info, QString(message).replace("@file", path).replace("@folder", folder));
    QVERIFY(!splash());
    QVERIFY(restarts.isEmpty());
    QCOMPARE(digest(), before);
    // The side files SQLite keeps next to a database. One left here would mean that the refused
    // file had been opened for more than a look.
    for (const char *beside : {"-wal", "-shm", "-journal"})
        QVERIFY2(!QFile::exists(path + beside), beside);
}

void TestStartup::goodPathShowsSplashAndEnterHandsOver()
{
    Fixture f;
    gConn().close();
    // Running means that Main() returned with the splash still up; no modal window is involved, so
    // no callback is registered.
    QCOMPARE(Main({}), StartResult::Running);
    QVERIFY(gConn().isOpen());
    frmSplash *s = splash();
    QVERIFY(s);
    QVERIFY(s->tmrSplash()->isActive());
    // In milliseconds. The test does not wait for the timer, since Enter must hand over at once.
    QCOMPARE(s->tmrSplash()->interval(), 3500);
    QCOMPARE(logins, 0);
    QTest::keyClick(s, Qt::Key_A); // any other key does nothing
    QCOMPARE(logins, 0);
    QTest::keyClick(s, Qt::Key_Return);
    QCOMPARE(logins, 1);
    QVERIFY(!splash());
}

void TestStartup::restartFlagSkipsSplash()
{
    Fixture f;
    gConn().close();
    // The list has the shape of argv, with the program's name first and the flag after it. Login
    // is opened within the call, so the count is already 1 when Main() returns.
    QCOMPARE(Main({"brisquelpos", "--skip-splash"}), StartResult::Running);
    QCOMPARE(logins, 1);
    QVERIFY(!splash());
}

void TestStartup::fromMenuOkAndF2LogOffAndRestart_data()
{
    QTest::addColumn<bool>("useKey");
    QTest::newRow("OK button") << false;
    QTest::newRow("F2") << true;
}

void TestStartup::fromMenuOkAndF2LogOffAndRestart()
{
    QFETCH(bool, useKey);
    Fixture f;
    watchRestarts();
    int logOffs = 0;
    // The handler refers to a local variable, so it is removed at the end of the test, before that
    // variable goes away.
    Startup::setLogOffForRestart([&] { ++logOffs; });
    frmDBLocation dlg;
    dlg.lblInfo->show();
    // The dialog takes its mode from this label's text. With "True", saving announces a log-off
    // and performs it before the restart.
    dlg.lblFromMenu->setText("True");
    QCOMPARE(dlg.lblInfo->text(), QString("Changing database path will logoff the system..."));
    dlg.show();
    dlg.txtPath->setText(f.dir() + "/other.db");
    if (useKey)
        QTest::keyClick(dlg.txtPath, Qt::Key_F2);
    else
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    QCOMPARE(f.lastText(), QString("System will Log Off right now."));
    QCOMPARE(f.shown.back().title, QString("Log off..."));
    QCOMPARE(logOffs, 1);
    // One restart without arguments, recorded as "". Unlike the restart after a failed start, it
    // does not carry --skip-splash.
    QCOMPARE(restarts, QStringList{""});
    QCOMPARE(Settings::get(kDbSection, kDbPathKey), f.dir() + "/other.db");
    Startup::setLogOffForRestart({});
}

void TestStartup::unreachableServerNeverShowsPassword()
{
    Fixture f(Fixture::Engine::SQLite, false, true);
    watchRestarts();
    // Points at the local machine on a port where no server is expected, so the connection fails
    // without any outside network. The password is stored under its own key, not in this address.
    Settings::set(kDbSection, kDbPathKey, "postgresql://pos@127.0.0.1:1/store");
    Settings::set(kDbSection, kDbPasswordKey, "s3cret-Pa55");
    QString why;
    // Called directly first, because the reason text it returns is where a password could slip
    // through. Main() then takes the same settings to the location screen.
    QVERIFY(!Startup::connectFromSettings(&why));
    QVERIFY(!why.isEmpty());
    QVERIFY(!why.contains("s3cret-Pa55"));
    bool notFound = false;
    test::onModal([&](QWidget *w) {
        notFound = test::child<QLabel>(w, "lblInfo")->text() == "Database not found on path...";
        QTest::keyClick(w, Qt::Key_F3);
    });
    QCOMPARE(Main({}), StartResult::Quit);
    QVERIFY(notFound);
}

void TestStartup::windowlessOptionsNeedNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("printed"); // on stdout, or on stderr for a mistake
    QTest::newRow("--help") << QStringList{"--help"} << 0
                            << QStringList{"--new-database <PATH>", "--use-database <PATH>", "--demo", "--version"};
    QTest::newRow("-h") << QStringList{"-h"} << 0 << QStringList{"--new-database <PATH>"};
    QTest::newRow("--version") << QStringList{"--version"} << 0 << QStringList{ProgramVersion()};
    QTest::newRow("--use-database") << QStringList{"--use-database", "@/store.db"} << 0 << QStringList{};
    QTest::newRow("--new-database") << QStringList{"--new-database", "@/new.db"} << 0
                                    << QStringList{"New database at @/new.db"};
    QTest::newRow("a mistake") << QStringList{"--no-such-option"} << 1
                               << QStringList{"Unknown option 'no-such-option'"};
}

// Runs the built program itself, since the absence of a display has to hold from the first moment
// of a process.
void TestStartup::windowlessOptionsNeedNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, printed);
    Fixture f(Fixture::Engine::SQLite, false, true);
    // Each "@" in the row becomes the fixture's folder: with /tmp/x, "@/store.db" turns into
    // "/tmp/x/store.db". Rows are built before the fixture exists and cannot know it.
    arguments.replaceInStrings("@", f.dir());
    printed.replaceInStrings("@", f.dir());
    // --use-database names a store database that is there.
    if (arguments.contains("--use-database")) {
        QVERIFY(gConn().create(f.dir() + "/store.db", QString()));
        gConn().close();
    }

    // No window system at all: nothing to connect to, and no platform named.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these removed, Qt finds neither a display nor a platform to use, so an option that
    // tried to open a window would fail here.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(name);
    QProcess program;
    program.setProcessEnvironment(env); // the fixture's settings folder included
    program.start(BRISQUELPOS_PROGRAM, arguments);
    QVERIFY(program.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    // Tells a crash from an ordinary end; the exit code means something only after a normal exit.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == exitCode, qPrintable(err));
    // Success speaks on stdout and a mistake on stderr, so the exit code picks the stream to
    // search. A failure prints both.
    for (const QString &text : printed)
        QVERIFY2((exitCode == 0 ? out : err).contains(text), qPrintable(out + err));

    // The child changed the settings from another process, so this one resets its own before
    // reading them.
    Settings::reset();
    if (arguments.contains("--use-database"))
        QCOMPARE(Settings::get(kDbSection, kDbPathKey), f.dir() + "/store.db");
    if (arguments.contains("--new-database")) {
        QCOMPARE(Settings::get(kDbSection, kDbPathKey), f.dir() + "/new.db");
        // Opening the file shows that a store was really created, not just announced and saved as
        // the path.
        QVERIFY(gConn().open(f.dir() + "/new.db", QString()));
    }
    // Asking for help or the version, or making a mistake, must leave the database path unset.
    if (exitCode != 0 || arguments.contains("--help") || arguments.contains("--version"))
        QCOMPARE(Settings::get(kDbSection, kDbPathKey), QString());
}

void TestStartup::mistakesToldInOneLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said"); // within the one line on stderr
    QTest::newRow("--use-database, no such file") << QStringList{"--use-database", "@/gone.db"} << "@/gone.db";
    QTest::newRow("--use-database, no such folder")
        << QStringList{"--use-database", "@/nowhere/store.db"} << "@/nowhere/store.db";
    // No arguments means a normal start, which needs a window system. The message has to mention
    // the display, where Qt alone would abort.
    QTest::newRow("the station, no display") << QStringList{} << "display";
}

// What cannot be done is said in one line, and the program ends with 1:
// no abort, no setting changed.
void TestStartup::mistakesToldInOneLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    Fixture f(Fixture::Engine::SQLite, false, true);
    arguments.replaceInStrings("@", f.dir());
    said.replace("@", f.dir());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(name);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(BRISQUELPOS_PROGRAM, arguments);
    QVERIFY(program.waitForFinished(30000));
    // Trimming drops the final line break, so any '\n' still found below means that more than one
    // line was printed.
    const QString err = QString::fromLocal8Bit(program.readAllStandardError()).trimmed();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // The message starts with the actual code, for example "0: " followed by the error text, so a
    // wrong exit can be told from wrong wording.
    QVERIFY2(program.exitCode() == 1, qPrintable(QString::number(program.exitCode()) + ": " + err));
    QVERIFY2(!err.isEmpty() && !err.contains('\n') && err.contains(said), qPrintable(err));
    QVERIFY(program.readAllStandardOutput().isEmpty());
    Settings::reset();
    QCOMPARE(Settings::get(kDbSection, kDbPathKey), QString());
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
