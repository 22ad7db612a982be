// The main window's Help menu as a signed-on cashier uses it: the About box
// with the system's facts, and the tutorial whose character Zeb walks
// through a lesson that goes on in the station setup.
#include "assistant.h"
#include "frmAbout.h"
#include "frmBrisquelTutorial.h"
#include "frmRegisters.h"
#include "frmSystemInfo.h"
#include "modal.h"
#include "programstate.h"
#include "settings.h"
#include "shellscreens.h"
#include "shelltest.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>

using namespace pos;
using pos::test::Fixture;

namespace {

// Drives the Help menu's screens through their real widgets and checks what the cashier would see.
// Each test builds a Fixture and opens a screen; because a modal dialog holds up the call that
// opens it, the test first queues a handler with test::onModal, which works the dialog and copies
// results into locals checked afterwards. The tutorial's script advances on timers, so init()
// shortens its pace and the tests wait in the event loop for each stage. Pace, screens and program
// state outlive a single test, hence the setup and reset around each one.
const QString kLastGreeting = "Choose a lesson from the list on the left so that we can get started.";
// Compared whole, trailing space included, and used as the sign that the registers lesson has
// reached its last step.
const QString kLastOfRegisters = "To do this, just clic the button Registers in POS Manager ";

// Returns what instance() gives after the login; a failed sign-on can leave no window, so callers
// check the pointer before using it.
mdiPrincipal *signOn()
{
    test::addCashier("3", "Ann Smith", "3", "3333");
    test::typeLogin("3333");
    return mdiPrincipal::instance();
}

// "major.minor.revision" of the project's version, missing parts as 0.
QString projectVersion()
{
    QStringList parts = QString(BRISQUELPOS_PROJECT_VERSION).split('.');
    while (parts.size() < 3)
        parts << "0";
    return parts.mid(0, 3).join('.');
}

// Selects in code, without a mouse click on the item. A text that matches no item changes nothing
// and raises no failure here, so a misspelt entry shows up only in the checks that follow.
void choose(QListWidget *list, const QString &text)
{
    for (QListWidgetItem *i : list->findItems(text, Qt::MatchExactly))
        i->setSelected(true);
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        registerShellScreens();
        // The paces are static and registersLessonRunsOnTimersIntoTheSetup changes one of them;
        // setting both before each test keeps that change from reaching the next.
        frmBrisquelTutorial::pace = 0.02;
        frmRegisters::tourPace = 0.002;
    }
    void cleanup()
    {
        test::resetShell();
        resetProgramState();
    }
    void aboutShowsTheVersionAndEscapeCloses();
    void systemInfoShowsTheFactsWithoutSecrets_data();
    void systemInfoShowsTheFactsWithoutSecrets();
    void systemInfoUnavailable();
    void registersLessonRunsOnTimersIntoTheSetup();
    void otherLessonsDoNothing_data();
    void otherLessonsDoNothing();
    void animationsAndClose();
    void hidingZebEndsTheGreeting();
};

void TestHelp::aboutShowsTheVersionAndEscapeCloses()
{
    Fixture f;
    mdiPrincipal *mw = signOn();
    QVERIFY(mw);
    QString title, version;
    bool closed = false;
    // Queued before the trigger below, which returns only once the box has closed. By then the
    // widgets can no longer be asked, so the handler copies the texts out.
    test::onModal([&](QWidget *w) {
        title = w->windowTitle();
        version = test::child<QLabel>(w, "lblVersion")->text();
        QTest::keyClick(w, Qt::Key_Escape);
        // Read straight after the key press, so Escape must close the box at once and not on some
        // later event.
        closed = !w->isVisible();
    });
    mw->mnuHelpAbout->trigger();
    QCOMPARE(title, QString("About BrisquelPOS"));
    QCOMPARE(version, "Version " + projectVersion());
    QVERIFY(closed);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestHelp::systemInfoShowsTheFactsWithoutSecrets_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

void TestHelp::systemInfoShowsTheFactsWithoutSecrets()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    // A marker value: if the facts ever took in this setting, the check for its absence at the end
    // would find it.
    Settings::set("DBPATH", "PASSWORD", "s3cret-Pw"); // read by nobody here
    // The expected version is asked of the engine itself, so the test holds for whichever library
    // or server is installed.
    const QString engineVersion =
        test::one(postgres ? "SELECT current_setting('server_version')" : "SELECT sqlite_version()").toString();
    QString facts;
    frmAbout about;
    about.show();
    test::onModal([&](QWidget *w) {
        facts = test::child<QPlainTextEdit>(w, "txtFacts")->toPlainText();
        test::child<QPushButton>(w, "cmdOK")->click();
    });
    QTest::mouseClick(about.chameleonButton2, Qt::LeftButton);
    for (const QString &line :
         {"Kernel: " + QSysInfo::kernelType() + " " + QSysInfo::kernelVersion(),
          "Architecture: " + QSysInfo::currentCpuArchitecture(), "Qt version: " + QString(qVersion()),
          QString(postgres ? "Database engine: PostgreSQL" : "Database engine: SQLite"),
          QString(postgres ? "Database server version: " : "Database engine version: ") + engineVersion})
        QVERIFY2(facts.contains(line), qPrintable(line + " not in\n" + facts));
    // The line break in front demands that the label start a line of its own. The values are left
    // unchecked because they differ from machine to machine.
    QVERIFY(facts.contains("\nPrinters: "));
    QVERIFY(facts.contains("\nSerial ports: "));
    QVERIFY(!facts.contains("s3cret-Pw"));
    QVERIFY(f.shown.empty());
}

void TestHelp::systemInfoUnavailable()
{
    Fixture f;
    // A reader that returns nothing must lead to the message instead of the dialog, which is why
    // no modal handler is queued here.
    SystemFacts::setReader([] { return std::nullopt; });
    frmAbout about;
    about.show();
    QTest::mouseClick(about.chameleonButton2, Qt::LeftButton);
    QCOMPARE(f.lastText(), QString("System Information Is Unavailable At This Time"));
    QVERIFY(!about.findChild<frmSystemInfo *>());
}

void TestHelp::registersLessonRunsOnTimersIntoTheSetup()
{
    Fixture f;
    frmBrisquelTutorial::pace = 0.2; // slow enough to watch one step after the other
    mdiPrincipal *mw = signOn();
    QVERIFY(mw);
    bool listEnabled = false;
    test::onModal([&](QWidget *w) {
        auto *t = qobject_cast<frmBrisquelTutorial *>(w);
        // A failing QVERIFY leaves only this handler, not the test. listEnabled is set further
        // down and checked again outside, so an early exit still fails the test.
        QVERIFY(t);
        QVERIFY(Assistant::shown()); // Zeb greets
        QCOMPARE(Assistant::shown()->animation(), QString("Greet"));
        listEnabled = t->lstTuts->isEnabled();
        choose(t->lstTuts, "Registers");
        QTest::mouseClick(t->cmdStart, Qt::LeftButton);
    });
    mw->mnuHelpTutorial->trigger();
    QVERIFY(listEnabled);
    frmBrisquelTutorial *t = frmBrisquelTutorial::instance();
    QVERIFY(t && !t->isVisible()); // hidden, still loaded
    Assistant *zeb = Assistant::shown();
    QVERIFY(zeb && zeb == t->Agent1());

    // Nothing of the lesson has run yet: its steps wait for their timers,
    // and the window thread goes on meanwhile, step by step.
    QVERIFY(zeb->bubbleText() != kLastOfRegisters);
    // The wait runs the event loop, which lets the lesson's timers fire. The slower pace keeps
    // this first bubble up long enough to be seen.
    QTRY_COMPARE_WITH_TIMEOUT(zeb->bubbleText(), QString("This is the POS Manager window."), 5000);
    QCOMPARE(zeb->pos(), QPoint(700, 550));
    QVERIFY(t->scriptRunning());
    QTRY_COMPARE_WITH_TIMEOUT(zeb->bubbleText(), kLastOfRegisters, 5000);
    QCOMPARE(zeb->animation(), QString("GestureRight"));
    QVERIFY(!t->scriptRunning());

    // The lesson goes on in the station setup: New starts its tour with Zeb.
    frmRegisters setup;
    setup.show();
    QTest::keyClick(&setup, Qt::Key_F2);
    // Both waits are needed: waiting only for the tour to be over would pass at once if it had not
    // begun yet.
    QTRY_VERIFY_WITH_TIMEOUT(setup.touring(), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(!setup.touring(), 5000);
    QCOMPARE(zeb->bubbleText(), QString("Choose whether you want initial form to be Invoice entry screen or Pos Manager."));
    setup.cmdClose->click();
}

void TestHelp::otherLessonsDoNothing_data()
{
    QTest::addColumn<QString>("lesson");
    QTest::newRow("Whole Lesson") << "Whole Lesson";
    QTest::newRow("Setup Tax") << "Setup Tax";
    QTest::newRow("Add Products!") << "Add Products!";
    QTest::newRow("none chosen") << "";
}

void TestHelp::otherLessonsDoNothing()
{
    QFETCH(QString, lesson);
    Fixture f;
    test::onModal([&](QWidget *w) {
        auto *t = qobject_cast<frmBrisquelTutorial *>(w);
        choose(t->lstTuts, lesson);
        t->cmdStart->click();
    });
    Screens::open(Screens::kBrisquelTutorial);
    frmBrisquelTutorial *t = frmBrisquelTutorial::instance();
    QVERIFY(t && !t->isVisible());
    // The greeting plays to its end; no lesson follows it.
    QTRY_VERIFY_WITH_TIMEOUT(!t->scriptRunning(), 5000);
    // Gives a wrongly started lesson time to show itself: at the pace of 0.02 this is 160 ms.
    // Without the wait the checks below would prove little.
    QTest::qWait(int(8000 * frmBrisquelTutorial::pace));
    Assistant *zeb = t->Agent1();
    QCOMPARE(zeb->bubbleText(), kLastGreeting);
    QCOMPARE(zeb->pos(), QPoint(350, 460));
    QVERIFY(!t->scriptRunning());
}

void TestHelp::animationsAndClose()
{
    Fixture f;
    QPointer<Assistant> zeb;
    // Both start with the value that fails, so a handler that never ran cannot pass for success.
    bool greetingStopped = false, unknownPlayed = true;
    QString played, unchanged;
    test::onModal([&](QWidget *w) {
        auto *t = qobject_cast<frmBrisquelTutorial *>(w);
        zeb = t->Agent1();
        QCOMPARE(t->List2->count(), 76);
        QCOMPARE(t->List2->item(0)->text(), QString("Acknowledge"));
        QCOMPARE(t->List2->item(75)->text(), QString("Writing"));
        t->cmdActionar->click(); // nothing chosen: nothing plays
        unchanged = zeb->animation();
        choose(t->List2, "Wave");
        t->cmdActionar->click();
        played = zeb->animation();
        greetingStopped = !t->scriptRunning();
        unknownPlayed = zeb->play("Dance");
        t->cmdClose->click();
    });
    Screens::open(Screens::kBrisquelTutorial);
    QCOMPARE(unchanged, QString("Greet"));
    QCOMPARE(played, QString("Wave"));
    QVERIFY(greetingStopped);
    QVERIFY(!unknownPlayed);
    // Objects given to deleteLater() go only when their deferred delete event is delivered.
    // Sending it here makes the two checks below independent of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closed: the tutorial and its character are gone.
    QVERIFY(!frmBrisquelTutorial::instance());
    QVERIFY(!zeb);
}

void TestHelp::hidingZebEndsTheGreeting()
{
    Fixture f;
    bool ended = false;
    QString said;
    test::onModal([&](QWidget *w) {
        auto *t = qobject_cast<frmBrisquelTutorial *>(w);
        QVERIFY(t->scriptRunning());
        t->Agent1()->hide(); // its right-click "Hide"
        QTRY_VERIFY_WITH_TIMEOUT(!t->scriptRunning(), 2000);
        // Reached only if the wait above succeeded, since a failing QTRY_VERIFY returns from the
        // handler.
        ended = true;
        said = t->Agent1()->bubbleText();
        t->cmdClose->click();
    });
    Screens::open(Screens::kBrisquelTutorial);
    QVERIFY(ended);
    QVERIFY(said != kLastGreeting);
}

// The class is declared in a .cpp file, so its moc output is included after it; without that the
// Q_OBJECT members would have no definition.
QTEST_MAIN(TestHelp)
#include "tst_help.moc"
