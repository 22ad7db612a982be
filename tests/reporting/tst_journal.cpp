// The electronic journal, driven by keys and clicks: the lists of a day, a
// range and all documents, the receipts it previews and the reprints it
// sends to the test print server.
#include "../platform/reportfixture.h"
#include "frmElectronicJournal.h"
#include "frmPreviewReport.h"
#include "printtest.h"
#include "programstate.h"
#include "reportingscreens.h"
#include "reportingtest.h"
#include "screens.h"
#include "shellscreens.h"
#include "stationsettings.h"

#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace pos;
using namespace pos::test;

namespace {

const QDate kDay(2026, 3, 7);

// The documents of the fixture: the sale of SaleFixture (7 March), and
// around it a WIC sale, a payment in both spellings, an adjustment and a
// paid-out.
struct Documents {
    qint64 sale, wic, roa, roaUpper, adj, paidOut, earlier, later;
    Documents()
    {
        SaleFixture s;
        sale = s.invoiceId;
        auto doc = [](const QDate &d, const Row &r) { return addInvoice(d, 0, "5.00", r); };
        wic = doc(kDay, {{"WIC", true}, {"WicSerial", "W-778"}, {"CashierID", "8"}});
        gConn().insert("InvoiceDetails", {{"OrderID", wic}, {"ProductID", "041196010107"}, {"Qty", Quantity::whole(1).toDb()},
                                          {"UnitPrice", Money::fromCents(399).toDb()}, {"DeptID", "Grocery"},
                                          {"tax", Quantity().toDb()}});
        roa = doc(kDay, {{"Type", "Roa"}, {"Cash", Money::dollars(5).toDb()}});
        roaUpper = doc(kDay, {{"Type", "ROA"}, {"Cash", Money::dollars(5).toDb()}});
        adj = doc(kDay, {{"Type", "ADJ"}, {"ADJAmount", Money::dollars(-2).toDb()}});
        paidOut = doc(kDay, {{"Type", "Paid Out"}, {"PaidOut", Money::dollars(5).toDb()}});
        earlier = doc(kDay.addDays(-3), {});
        later = doc(kDay.addDays(2), {});
    }
};

QStringList invoices(frmElectronicJournal &j)
{
    QStringList out;
    for (int r = 0; r < j.rowCount(); ++r)
        out << j.mshInvoices->model()->index(r, 2).data().toString();
    return out;
}

void selectInvoice(frmElectronicJournal &j, qint64 id)
{
    for (int r = 0; r < j.rowCount(); ++r)
        if (j.mshInvoices->model()->index(r, 2).data().toString() == QString::number(id))
            j.mshInvoices->selectRow(r);
}

// Previews the current row with F2; the viewer's file and text, and the
// receipt kind the journal asked for.
struct Seen {
    QString file, text, kind;
};
Seen preview(frmElectronicJournal &j)
{
    Seen seen;
    onModal([&](QWidget *w) {
        const auto guard = closing(w);
        auto *v = qobject_cast<frmPreviewReport *>(w);
        QVERIFY(v);
        QTRY_VERIFY_WITH_TIMEOUT(v->hasReport(), 5000);
        seen = {v->reportFile(), v->shownText(), v->request().kind};
    });
    QTest::keyClick(j.mshInvoices, Qt::Key_F2);
    return seen;
}

} // namespace

class TestJournal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerShellScreens(); // the viewer
        registerReportingScreens();
        useTestPrintServer();
    }
    void init() { QFile::remove(outputFile()); }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmElectronicJournal *>(w))
                delete w;
        resetProgramState();
    }

    void lists_data();
    void lists();
    void previews_data();
    void previews();
    void reprints();
    void refusedPrint();
    void openedFromTheMenu();
};

void TestJournal::lists_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

void TestJournal::lists()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture fx(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    const Documents d;
    const qint64 today = addInvoice(QDate::currentDate(), 0, "1.00");
    frmElectronicJournal j;
    j.show();
    // The pickers open on today; today's document is listed and current.
    QCOMPARE(j.dtpSpecific->date(), QDate::currentDate());
    QCOMPARE(invoices(j), QStringList{QString::number(today)});
    QCOMPARE(j.mshInvoices->currentIndex().row(), 0);
    QVERIFY(j.mshInvoices->isColumnHidden(4));
    QCOMPARE(j.mshInvoices->model()->headerData(2, Qt::Horizontal).toString(), QString("Invoice"));

    // A day without documents: no row, and Preview and Print do nothing.
    j.dtpSpecific->setDate(QDate(2020, 1, 1));
    QTest::keyClick(j.dtpSpecific, Qt::Key_Return); // Enter runs OK
    QCOMPARE(j.rowCount(), 0);
    QTest::keyClick(j.mshInvoices, Qt::Key_F2);
    j.chameleonButton1->click();
    QVERIFY(fx.shown.empty());

    // One day, by invoice number.
    j.dtpSpecific->setDate(kDay);
    QTest::keyClick(j.dtpSpecific, Qt::Key_Return);
    QCOMPARE(invoices(j), (QStringList{QString::number(d.sale), QString::number(d.wic), QString::number(d.roa),
                                       QString::number(d.roaUpper), QString::number(d.adj), QString::number(d.paidOut)}));
    QCOMPARE(j.mshInvoices->model()->index(0, 1).data().toString(), QString("3/7/2026"));
    QCOMPARE(j.mshInvoices->model()->index(1, 4).data().toString(), QString("W-778"));

    // F3 and F4 do nothing.
    j.dtpSpecific->setDate(QDate(2020, 1, 1));
    QTest::keyClick(j.mshInvoices, Qt::Key_F4);
    QTest::keyClick(j.mshInvoices, Qt::Key_F3);
    QCOMPARE(j.rowCount(), 6);
    QVERIFY(fx.shown.empty());

    // A range from one day to the same day, then a wider one by date.
    j.optRange->click();
    QVERIFY(!j.dtpSpecific->isEnabled() && j.dtpFrom->isEnabled());
    j.dtpFrom->setDate(kDay);
    j.dtpTo->setDate(kDay);
    j.cmdApplyFilter->click();
    QCOMPARE(j.rowCount(), 6);
    j.dtpFrom->setDate(kDay.addDays(-3));
    j.dtpTo->setDate(kDay.addDays(2));
    j.cmdApplyFilter->click();
    QCOMPARE(j.rowCount(), 8);
    QCOMPARE(invoices(j).first(), QString::number(d.earlier));
    QCOMPARE(invoices(j).last(), QString::number(d.later));

    // All (F6) and today (F5).
    QTest::keyClick(j.mshInvoices, Qt::Key_F6);
    QCOMPARE(j.rowCount(), 9);
    QCOMPARE(invoices(j).last(), QString::number(today));
    QTest::keyClick(j.mshInvoices, Qt::Key_F5);
    QCOMPARE(j.rowCount(), 1);
    QTest::keyClick(j.mshInvoices, Qt::Key_F11);
    QVERIFY(!j.isVisible());
}

void TestJournal::previews_data() { lists_data(); }

void TestJournal::previews()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture fx(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    ReportFolders folders;
    const Documents d;
    frmElectronicJournal j;
    j.show();
    j.dtpSpecific->setDate(kDay);
    j.cmdApplyFilter->click();

    const auto [saleFile, saleText, saleKind] = preview(j); // the first row is current
    QCOMPARE(saleFile, QString("CashReceipt.rpt"));
    QVERIFY(saleText.contains("Whole Milk 1 Gal"));
    QCOMPARE(saleKind, QString("Sales"));

    selectInvoice(j, d.wic);
    const auto [wicFile, wicText, wicKind] = preview(j);
    QCOMPARE(wicFile, QString("WicReceipt.rpt"));
    QVERIFY(wicText.contains("W-778"));

    for (qint64 id : {d.roa, d.roaUpper}) {
        selectInvoice(j, id);
        const Seen roa = preview(j);
        QCOMPARE(roa.file, QString("ROA.rpt"));
        QCOMPARE(roa.kind, QString("ROA"));
    }
    selectInvoice(j, d.adj);
    QCOMPARE(preview(j).file, QString("Adjustment.rpt"));

    // A double-click previews too.
    selectInvoice(j, d.sale);
    onModal([](QWidget *w) {
        const auto guard = closing(w);
        QVERIFY(qobject_cast<frmPreviewReport *>(w));
    });
    const QRect cell = j.mshInvoices->visualRect(j.mshInvoices->currentIndex());
    QTest::mouseClick(j.mshInvoices->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(j.mshInvoices->viewport(), Qt::LeftButton, {}, cell.center());

    // A paid-out has no receipt: said, nothing opens, the kind is not kept.
    selectInvoice(j, d.paidOut);
    QTest::keyClick(j.mshInvoices, Qt::Key_F2);
    QCOMPARE(fx.lastText(), QString("A \"Paid Out\" document has no receipt to show."));
    j.chameleonButton1->click();
    QCOMPARE(fx.lastText(), QString("A \"Paid Out\" document has no receipt to print."));
}

void TestJournal::reprints()
{
    REQUIRE_PRINT_SERVER();
    Fixture fx;
    const Documents d;
    StationSettings::set(StationSettings::kCashPrinter, "PosPdf");
    StationSettings::set(StationSettings::kWicPrinter, "PosPdf");
    frmElectronicJournal j;
    j.show();
    j.dtpSpecific->setDate(kDay);
    j.cmdApplyFilter->click();
    selectInvoice(j, d.sale);
    preview(j);
    // After a preview the print prints, with copies "0", "2" and none.
    const std::pair<QString, int> copies[] = {{"0", 1}, {"2", 2}, {"", 1}, {"two", 1}};
    for (const auto &[setting, pages] : copies) {
        StationSettings::set(StationSettings::kCashCopies, setting);
        QFile::remove(outputFile());
        j.chameleonButton1->click();
        int printed = 0;
        const QString text = printedPdf(&printed);
        QCOMPARE(printed, pages);
        QCOMPARE(text.count("Joe's Bread & Milk"), pages);
    }
    QVERIFY(fx.shown.empty());
    // A WIC sale prints its WIC receipt on the WIC printer.
    selectInvoice(j, d.wic);
    QFile::remove(outputFile());
    j.chameleonButton1->click();
    int printed = 0;
    QVERIFY(printedPdf(&printed).contains("W-778"));
}

void TestJournal::refusedPrint()
{
    REQUIRE_PRINT_SERVER();
    Fixture fx;
    const Documents d;
    frmElectronicJournal j;
    j.dtpSpecific->setDate(kDay);
    j.cmdApplyFilter->click();
    StationSettings::set(StationSettings::kCashPrinter, "PosRefuses");
    j.chameleonButton1->click();
    QVERIFY(!fx.lastText().isEmpty());
    StationSettings::set(StationSettings::kCashPrinter, "NoSuchPrinter");
    j.chameleonButton1->click();
    QVERIFY(fx.lastText().contains("NoSuchPrinter"));
}

void TestJournal::openedFromTheMenu()
{
    Fixture fx;
    // Modeless from the main menu (one window), modal from another screen.
    QWidget menu, counter;
    menu.setObjectName("frmSelection");
    QVERIFY(Screens::open(Screens::kElectronicJournal, &menu));
    frmElectronicJournal *shown = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *j = qobject_cast<frmElectronicJournal *>(w); j && j->isVisible())
            shown = j;
    QVERIFY(shown);
    QVERIFY(!shown->isModal());
    delete shown;
    onModal([](QWidget *w) {
        const auto guard = closing(w);
        QCOMPARE(w->objectName(), QString("frmElectronicJournal"));
    });
    Screens::open(Screens::kElectronicJournal, &counter);
}

QTEST_MAIN(TestJournal)
#include "tst_journal.moc"
