// The shell's windows as the window system frames them: every title shows
// whole.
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

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
