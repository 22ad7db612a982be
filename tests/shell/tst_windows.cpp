// The shell's windows as the window system frames them: every title shows
// whole. A screen's single instance: kept, closed, reset.
#include "fixture.h"
#include "frmAbout.h"
#include "frmAccessToForms.h"
#include "frmBrisquelTutorial.h"
#include "frmDBLocation.h"
#include "frmPassLogin.h"
#include "frmRestricted.h"
#include "frmSystemInfo.h"
#include "general.h"
#include "programstate.h"
#include "shelltest.h"
#include "singlewindow.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>
#include <memory>

using namespace pos;
using pos::test::Fixture;

using MakeWindow = std::function<QWidget *()>;
Q_DECLARE_METATYPE(MakeWindow)

namespace {
SingleWindow<QWidget> forgottenAtReset("test window forgotten at a reset");
SingleWindow<QWidget> unloadedAtReset("test window unloaded at a reset", OnReset::Delete);
} // namespace

class TestWindows : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        test::resetShell();
        resetProgramState();
    }
    void fitTitleWidensASmallDialog();
    void shellDialogsShowTheirWholeTitle_data();
    void shellDialogsShowTheirWholeTitle();
    void titleFitsADesktopsTitleBar_data() { shellDialogsShowTheirWholeTitle_data(); }
    void titleFitsADesktopsTitleBar();
    void singleWindowKeptClosedAndReset_data();
    void singleWindowKeptClosedAndReset();
};

void TestWindows::fitTitleWidensASmallDialog()
{
    QDialog dlg;
    auto *v = new QVBoxLayout(&dlg);
    v->addWidget(new QLabel("OK?"));
    FitTitle(&dlg);
    FitTitle(&dlg); // once is enough; a second call changes nothing
    // The title is set after construction, as a caller names the dialog for its item.
    dlg.setWindowTitle("Age Verify for Dept.: Beer and Wine PLU: 0001234500001");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const int need = TitleWidth(&dlg);
    QVERIFY2(dlg.width() >= need, qPrintable(QStringLiteral("%1 < %2").arg(dlg.width()).arg(need)));
    // A longer title while it is up: wider again, about the same centre.
    const int centre = dlg.geometry().center().x();
    dlg.setWindowTitle(dlg.windowTitle() + " and a much longer description of the item");
    QVERIFY(dlg.width() >= TitleWidth(&dlg));
    QVERIFY(qAbs(dlg.geometry().center().x() - centre) <= 1);
    // A shorter title never shrinks it.
    const int wide = dlg.width();
    dlg.setWindowTitle("Age");
    QCOMPARE(dlg.width(), wide);
}

void TestWindows::shellDialogsShowTheirWholeTitle_data()
{
    QTest::addColumn<MakeWindow>("make");
    QTest::newRow("frmRestricted") << MakeWindow([] { return new frmRestricted; });
    QTest::newRow("frmDBLocation") << MakeWindow([] { return new frmDBLocation; });
    QTest::newRow("frmPassLogin") << MakeWindow([] { return frmPassLogin::load(); });
    QTest::newRow("frmAccessToForms") << MakeWindow([] { return new frmAccessToForms; });
    QTest::newRow("frmAbout") << MakeWindow([] { return new frmAbout; });
    QTest::newRow("frmSystemInfo") << MakeWindow([] { return new frmSystemInfo(SystemFacts{{{"Kernel", "linux"}}}); });
    QTest::newRow("frmBrisquelTutorial") << MakeWindow([] { return new frmBrisquelTutorial; });
}

void TestWindows::shellDialogsShowTheirWholeTitle()
{
    QFETCH(MakeWindow, make);
    Fixture f;
    QWidget *w = make();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY2(w->width() >= TitleWidth(w), qPrintable(QStringLiteral("%1 < %2").arg(w->width()).arg(TitleWidth(w))));
    // Its title as long as a report's or an item's.
    w->setWindowTitle(w->windowTitle() + " - Store 0001, station 02, cashier Maria Lopez");
    QVERIFY(w->width() >= TitleWidth(w));
    delete w;
}

// A desktop's title bar: the title in its own font, up to 11 points bold,
// between the window's icon and three buttons of 32 pixels or more.
void TestWindows::titleFitsADesktopsTitleBar()
{
    QFETCH(MakeWindow, make);
    Fixture f;
    std::unique_ptr<QWidget> w(make());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QFont font = QApplication::font();
    font.setPointSize(11);
    font.setBold(true);
    const int need = QFontMetrics(font).horizontalAdvance(w->windowTitle()) + 4 * 32;
    QVERIFY2(w->width() >= need, qPrintable(QStringLiteral("%1 < %2").arg(w->width()).arg(need)));
}

void TestWindows::singleWindowKeptClosedAndReset_data()
{
    QTest::addColumn<bool>("unloads");
    QTest::newRow("forgotten") << false;
    QTest::newRow("unloaded") << true;
}

void TestWindows::singleWindowKeptClosedAndReset()
{
    QFETCH(bool, unloads);
    SingleWindow<QWidget> &slot = unloads ? unloadedAtReset : forgottenAtReset;
    int made = 0;
    auto make = [&made] {
        ++made;
        auto *w = new QWidget;
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    };
    // Kept: loaded on first use, the same window after.
    QVERIFY(!slot.get());
    QWidget *first = slot.load(make);
    QCOMPARE(slot.load(make), first);
    QCOMPARE(made, 1);
    // Closed: the window that goes is forgotten; the next use loads anew.
    first->show();
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!slot.get());
    QPointer<QWidget> second = slot.load(make);
    QCOMPARE(made, 2);
    // Another window's leaving does not touch it.
    QWidget other;
    slot.forget(&other);
    QCOMPARE(slot.get(), second.data());

    // Reset: nothing is loaded any more; only an unloading slot closes its window.
    resetProgramState();
    QVERIFY(!slot.get());
    QCOMPARE(second.isNull(), unloads);
    delete second.data();

    // A screen's slot: the main window goes with a reset, and a new one is loaded after.
    QPointer<mdiPrincipal> main = mdiPrincipal::load();
    QCOMPARE(mdiPrincipal::instance(), main.data());
    resetProgramState();
    QVERIFY(main.isNull() && !mdiPrincipal::instance());
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
