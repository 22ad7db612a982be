// The tests' helper that answers modal windows: a window that never comes
// fails the test function that waited for it, and nothing of it reaches the
// next one. The waiting test functions are a probe this program runs as a
// child of itself; their results are read from its output.
#include "fixture.h"
#include "modal.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTimer>
#include <QtTest>

using namespace pos;
using pos::test::Fixture;

namespace {
// Set only in the child's environment; main() tests whether it is present, so its value does not
// matter.
const char kProbe[] = "BRISQUELPOS_MODAL_PROBE";
}

// Qt Test runs these slots in declaration order, so next() has to stay right after endsFirst() to
// catch a helper left armed. Four of the slots are meant to fail.
class ModalProbe : public QObject {
    Q_OBJECT
private slots:
    void comes()
    {
        Fixture f(Fixture::Engine::SQLite, false, true);
        bool acted = false;
        test::onModal([&](QWidget *w) {
            acted = true;
            qobject_cast<QDialog *>(w)->accept();
        });
        QDialog d;
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        QVERIFY(acted);
    }
    void neverComes()
    {
        Fixture f(Fixture::Engine::SQLite, false, true);
        // The wait outlasts the 100 ms limit and keeps events running, so the time runs out inside
        // this function.
        test::onModal([](QWidget *) {}, 100);
        QTest::qWait(400);
    }
    void endsFirst()
    {
        Fixture f(Fixture::Engine::SQLite, false, true);
        // The function returns at once, long before the 60000 ms are up. The text below reaches
        // the output only if this callback runs, and the parent checks that it is absent.
        test::onModal([](QWidget *w) {
            qInfo("acted on a window of the next test");
            qobject_cast<QDialog *>(w)->reject();
        }, 60000);
    }
    // A window of its own, which the helper armed above must leave alone.
    void next()
    {
        Fixture f(Fixture::Engine::SQLite, false, true);
        QDialog d;
        // The dialog stays open for 300 ms to give a leftover helper time to act; its reject()
        // would also fail the comparison below.
        QTimer::singleShot(300, &d, &QDialog::accept);
        QCOMPARE(d.exec(), int(QDialog::Accepted));
    }
    void failedFirst()
    {
        Fixture f(Fixture::Engine::SQLite, false, true);
        // QVERIFY2 returns with the helper still armed, and that must not add a second failure.
        test::onModal([](QWidget *) {});
        QVERIFY2(false, "failed on its own");
    }
    void withoutFixture() { test::onModal([](QWidget *) {}); }
};

class TestModal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kProbe, "1");
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // No arguments are passed on, so the child runs every probe function even when the parent
        // was asked for just one.
        p.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(p.waitForFinished(60000));
        out = QString::fromLocal8Bit(p.readAll());
        // Qt Test counts initTestCase and cleanupTestCase as passes: with comes() and next() that
        // makes 4, against 4 expected failures.
        QVERIFY2(out.contains("Totals: 4 passed, 4 failed"), qPrintable(out));
    }

    void results_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("a window that comes is answered") << "PASS   : ModalProbe::comes()";
        QTest::newRow("none within the time")
            << "FAIL!  : ModalProbe::neverComes() no modal window appeared within 100 ms\n";
        // The text stops before the elapsed time, which varies between runs.
        QTest::newRow("the test ends first")
            << "FAIL!  : ModalProbe::endsFirst() no modal window appeared within 60000 ms: the test ended after ";
        QTest::newRow("the next test is untouched") << "PASS   : ModalProbe::next()";
        QTest::newRow("a failed test fails once")
            << "FAIL!  : ModalProbe::failedFirst() 'false' returned FALSE. (failed on its own)";
        QTest::newRow("armed with no fixture")
            << "FAIL!  : ModalProbe::withoutFixture() onModal needs a pos::test::Fixture alive";
    }
    void results()
    {
        QFETCH(QString, line);
        QVERIFY2(out.contains(line), qPrintable(out));
    }

    void failuresAreOnceAndAtTheCall()
    {
        // results() only looks for the text, so a second report of the same failure would show up
        // only in this count.
        QCOMPARE(out.count("FAIL!  : ModalProbe::failedFirst()"), 1);
        QVERIFY2(!out.contains("acted on a window"), qPrintable(out));
        // The location line right after the message must name this source file, where onModal was
        // called.
        const QRegularExpression at(R"(FAIL!  : ModalProbe::neverComes\(\)[^\n]*\n\s*Loc: \[[^\]]*tst_modal\.cpp\(\d+\)\])");
        QVERIFY2(at.match(out).hasMatch(), qPrintable(out));
    }

private:
    QString out;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    if (qEnvironmentVariableIsSet(kProbe)) {
        ModalProbe probe;
        return QTest::qExec(&probe, argc, argv);
    }
    TestModal t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_modal.moc"
