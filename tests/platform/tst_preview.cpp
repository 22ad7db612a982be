// The report viewer: each mode with the values its caller gives, and what
// the viewer does when the report cannot be made.
#include "fixture.h"
#include "programstate.h"
#include "frmPreviewReport.h"
#include "reportfixture.h"
#include "settings.h"

#include <QLabel>
#include <QPainter>
#include <QListWidget>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

using namespace pos;
using pos::test::Fixture;

namespace {
// A second sale, so that a receipt shows only its own invoice's lines.
qint64 otherSale()
{
    const qint64 id = gConn().insert("Invoices", {{"Type", "Sales"}, {"CashierID", "7"},
                                                  {"OrderDate", dateToDb(QDate(2026, 3, 8))},
                                                  {"OrderTotal", Money::fromCents(250).toDb()}},
                                     "InvoiceID");
    gConn().insert("Inventory", {{"UPCCode", "999"}, {"ItemDescription", "Rye Bread"}});
    gConn().insert("InvoiceDetails", {{"OrderID", id}, {"ProductID", "999"}, {"Qty", Quantity::whole(1).toDb()},
                                      {"UnitPrice", Money::fromCents(250).toDb()}});
    return id;
}

// A window with the journal's and the lookup's lists in it, on another
// invoice than the request's: the viewer takes its invoice from the
// request alone, whichever windows are open.
struct OtherWindow : QWidget {
    QTableWidget *mshInvoices = new QTableWidget(2, 5, this);
    QListWidget *lstInvoices = new QListWidget(this);
    OtherWindow(qint64 a, qint64 b)
    {
        mshInvoices->setObjectName("mshInvoices");
        lstInvoices->setObjectName("lstInvoices");
        for (int r = 0; r < 2; ++r)
            mshInvoices->setItem(r, 2, new QTableWidgetItem(QString::number(r == 0 ? a : b)));
        lstInvoices->addItems({QString::number(a), QString::number(b)});
    }
};
}

class TestPreview : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgramState(); }
    void modes_data();
    void modes();
    void timedModesShowAfterHalfASecond();
    void failuresSayWhyAndShowNothing_data();
    void failuresSayWhyAndShowNothing();
    void preparedOncePerRequest();
    void opensAtTheTopOfPageOne_data();
    void opensAtTheTopOfPageOne();
    void reportOfTheProgramStaysOpenBeside();
    void firstPageShowsWhileTheRestIsLaidOut();
    void longListsFirstRowsShowBeforeTheRestIsRead();
};

void TestPreview::modes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("label4");   // the receiving (date or identifier); "sale": the invoice
    QTest::addColumn<QString>("label5");   // the receiving time, or "Wic"
    QTest::addColumn<int>("pick");         // the invoice asked for: 1 the other sale, else the sale
    QTest::addColumn<QString>("file");     // "" = empty viewer
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QString>("hides");

    QTest::newRow("journal cash receipt") << "ElectronicJournal" << "Sales" << "" << "" << 1 << "CashReceipt.rpt"
                                          << "Rye Bread" << "Whole Milk";
    QTest::newRow("journal WIC receipt over kind") << "ElectronicJournal" << "Sales" << "" << "Wic" << 0
                                                   << "WicReceipt.rpt" << "WIC SALE" << "Rye Bread";
    QTest::newRow("lookup lists its invoice only") << "InvoiceLookUp" << "Sales" << "" << "" << 0 << "CashReceipt.rpt"
                                                   << "Whole Milk 1 Gal" << "Rye Bread";
    QTest::newRow("customer history") << "CustHistory" << "Sales" << "" << "" << -1 << "CashReceipt.rpt"
                                      << "Bananas" << "Rye Bread";
    QTest::newRow("payment on account") << "ROA" << "" << "sale" << "" << -1 << "ROA.rpt" << "PAYMENT ON ACCOUNT" << "";
    QTest::newRow("adjustment") << "ADJ" << "" << "sale" << "" << -1 << "Adjustment.rpt" << "ACCOUNT ADJUSTMENT" << "";
    QTest::newRow("lookup of an adjustment") << "InvoiceLookUp" << "ADJ" << "" << "" << 0 << "Adjustment.rpt"
                                             << "ACCOUNT ADJUSTMENT" << "";
    QTest::newRow("received by date and time") << "Received" << "" << "3/7/2026" << "10:15:02 AM" << -1
                                               << "RecWO_PO.rpt" << "R-1" << "R-2";
    QTest::newRow("receiving history") << "ReceivedHistory" << "" << "R-2" << "" << -1 << "RecWO_PO.rpt" << "R-2" << "R-1";
    QTest::newRow("open balances") << "Management" << "" << "" << "" << -1 << "ManagementBalances.rpt" << "Open Balances" << "";
    QTest::newRow("unknown kind") << "CustHistory" << "Drop" << "" << "" << -1 << "" << "" << "";
    QTest::newRow("unknown mode") << "Label3" << "Sales" << "sale" << "" << -1 << "" << "" << "";
}

void TestPreview::modes()
{
    QFETCH(QString, mode);
    QFETCH(QString, kind);
    QFETCH(QString, label4);
    QFETCH(QString, label5);
    QFETCH(int, pick);
    QFETCH(QString, file);
    QFETCH(QString, shows);
    QFETCH(QString, hides);
    Fixture f;
    test::SaleFixture sale;
    const qint64 other = otherSale();
    gConn().insert("ReceivedNoPo", {{"ReceivedID", "R-1"}, {"PLU", "200001"}, {"Received", Quantity::whole(3).toDb()},
                                    {"Date", dateToDb(QDate(2026, 3, 7))}, {"time", "10:15:02 AM"}});
    gConn().insert("ReceivedNoPo", {{"ReceivedID", "R-2"}, {"PLU", "999"}, {"Received", Quantity::whole(1).toDb()},
                                    {"Date", dateToDb(QDate(2026, 3, 7))}, {"time", "11:00:00 AM"}});
    // Another window shows the other invoice in the lists the viewer once
    // looked for; the viewer has no opener.
    OtherWindow decoy(sale.invoiceId, other);
    decoy.mshInvoices->setCurrentCell(pick == 1 ? 0 : 1, 2);
    decoy.lstInvoices->setCurrentRow(pick == 1 ? 0 : 1);
    decoy.show();

    PreviewRequest request{.mode = mode, .invoice = QString::number(pick == 1 ? other : sale.invoiceId), .kind = kind};
    request.wic = label5 == "Wic";
    if (mode == "Received") {
        request.date = QDate::fromString(label4, "M/d/yyyy");
        request.time = label5;
    } else if (mode == "ReceivedHistory") {
        request.receivedId = label4;
    }
    frmPreviewReport viewer(nullptr, request);
    viewer.show();
    QCOMPARE(viewer.reportFile(), file);
    if (file.isEmpty()) {
        QTest::qWait(700);
        QVERIFY(!viewer.hasReport());
        QVERIFY(viewer.isVisible());
        QVERIFY(f.shown.empty());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(viewer.hasReport(), 3000);
    const QString text = viewer.shownText();
    QVERIFY2(text.contains(shows), qPrintable(text));
    if (!hides.isEmpty())
        QVERIFY2(!text.contains(hides), qPrintable(text));
    QVERIFY(viewer.crPreview->pageCount() >= 1);
    QVERIFY(f.shown.empty());
}

void TestPreview::timedModesShowAfterHalfASecond()
{
    Fixture f;
    test::SaleFixture sale;
    frmPreviewReport viewer(nullptr, {.mode = "ROA", .invoice = QString::number(sale.invoiceId)});
    viewer.show();
    QVERIFY(viewer.tmrADJROA->isActive());
    QVERIFY(!viewer.hasReport());
    QTRY_VERIFY_WITH_TIMEOUT(viewer.hasReport(), 2000);

    frmPreviewReport now(nullptr, {.mode = "Management"});
    now.show();
    QVERIFY(now.hasReport()); // shown at once
}

void TestPreview::failuresSayWhyAndShowNothing_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("label4"); // the invoice, or the receiving date
    QTest::addColumn<bool>("noFiles");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << "ROA" << "1" << true << "\"ROA.rpt\" was not found";
    QTest::newRow("key that is no number") << "ADJ" << "12; DELETE" << false << "is not a whole number";
    QTest::newRow("no such invoice") << "ROA" << "4242" << false << "found no payment";
    QTest::newRow("receiving date that is no date") << "Received" << "3/45/2026" << false << "is not a date";
}

void TestPreview::failuresSayWhyAndShowNothing()
{
    QFETCH(QString, mode);
    QFETCH(QString, label4);
    QFETCH(bool, noFiles);
    QFETCH(QString, message);
    Fixture f;
    test::SaleFixture sale;
    if (noFiles)
        qputenv("BRISQUELPOS_DATA_DIR", f.dir().toUtf8());
    PreviewRequest request{.mode = mode, .invoice = label4, .time = "10:15:02 AM"};
    if (mode == "Received")
        request.date = QDate::fromString(label4, "M/d/yyyy");
    frmPreviewReport viewer(nullptr, request);
    viewer.show();
    QTRY_VERIFY(!viewer.isVisible());
    qunsetenv("BRISQUELPOS_DATA_DIR");
    QCOMPARE(viewer.result(), int(QDialog::Rejected));
    QVERIFY(!viewer.hasReport());
    QCOMPARE(int(f.shown.size()), 1);
    QVERIFY2(f.shown[0].text.contains(message), qPrintable(f.shown[0].text));
    QCOMPARE(f.shown[0].title, QString("Report..."));
    QCOMPARE(f.shown[0].icon, Ui::Icon::Warning);
}

void TestPreview::preparedOncePerRequest()
{
    Fixture f;
    test::SaleFixture sale;
    frmPreviewReport viewer(nullptr, {.mode = "Management"});
    viewer.show();
    QVERIFY(viewer.hasReport());
    viewer.crPreview->setCurrentPage(1);
    // Another program had the focus; the viewer comes back as it was.
    QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
    QApplication::sendEvent(&viewer, &deactivate);
    QApplication::sendEvent(&viewer, &activate);
    viewer.hide();
    viewer.show();
    QCOMPARE(viewer.preparations(), 1);
    QVERIFY(viewer.hasReport());
    // A new request is prepared anew.
    viewer.hide();
    viewer.setRequest({.mode = "ADJ", .invoice = QString::number(sale.invoiceId)});
    viewer.show();
    QCOMPARE(viewer.preparations(), 2);
    QCOMPARE(viewer.reportFile(), QString("Adjustment.rpt"));
}

void TestPreview::opensAtTheTopOfPageOne_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("shown at once") << "Management";
    QTest::newRow("shown after half a second") << "ROA";
}

// The viewer opens on page 1 with the page's head in view, also once the
// window manager has maximized it on a station's 1280 x 1024 screen (the
// callers ask for that; the window manager does it once the window is up).
void TestPreview::opensAtTheTopOfPageOne()
{
    QFETCH(QString, mode);
    Fixture f;
    test::SaleFixture sale;
    frmPreviewReport viewer(nullptr, {.mode = mode, .invoice = QString::number(sale.invoiceId)});
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.setGeometry(0, 0, 1280, 1000);
    QTRY_VERIFY_WITH_TIMEOUT(viewer.hasReport(), 3000);
    QScrollBar *down = viewer.crPreview->verticalScrollBar();
    QTRY_VERIFY2(down->maximum() > down->minimum(), "the page is taller than the window");
    QTest::qWait(50);
    QCOMPARE(viewer.crPreview->currentPage(), 1);
    QCOMPARE(down->value(), down->minimum());
    // Once the cashier has moved, a change of size leaves the view where it is.
    down->triggerAction(QAbstractSlider::SliderPageStepAdd);
    viewer.setGeometry(0, 0, 1280, 990);
    QTest::qWait(50);
    QVERIFY(down->value() > down->minimum());
}

// The report menu makes its own selection and shows the report in a viewer
// that does not block it.
void TestPreview::reportOfTheProgramStaysOpenBeside()
{
    Fixture f;
    test::SaleFixture sale;
    const QString path = test::writeReportFile(f.dir(), "sales.rpt", R"([report]
title: Sales
paper: Letter
orientation: landscape
[fields]
reporttitle:
subheadingp:
[query rows]
OrderTotal: money
sum: OrderTotal
[layout]
<h2>{{reporttitle}}</h2><p>{{subheadingp}}</p>
{{#rows}}<p>{{InvoiceID}} {{OrderTotal}}</p>{{/rows}}<p>Total {{#rows_sum}}{{OrderTotal}}{{/rows_sum}}</p>
)");
    Report r;
    QVERIFY2(r.open(path), qPrintable(r.error()));
    QVERIFY(r.setField("reporttitle", "Daily Sales"));
    QVERIFY(r.setField("subheadingp", "From 3/7/2026 to 3/7/2026"));
    QVERIFY(r.setQuery("rows", R"(SELECT "InvoiceID", "OrderTotal" FROM "Invoices" WHERE "OrderDate" = ?)",
                       {dateToDb(QDate(2026, 3, 7))}));
    QPointer<frmPreviewReport> viewer = frmPreviewReport::ShowReport(std::move(r), "Report Preview");
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    QVERIFY(!viewer->isModal());
    QVERIFY(viewer->hasReport());
    QVERIFY2(viewer->shownText().contains("Daily Sales"), qPrintable(viewer->shownText()));
    QVERIFY(viewer->shownText().contains("Total $11.00"));
    viewer->close();
    QTRY_VERIFY(!viewer); // gone when closed

    // Data that was never given is an error, not an empty report.
    Report missing;
    QVERIFY(missing.open(path));
    QVERIFY(!frmPreviewReport::ShowReport(std::move(missing), "Report Preview"));
    QCOMPARE(int(f.shown.size()), 1);
    QVERIFY2(f.shown[0].text.contains("got no data for \"rows\""), qPrintable(f.shown[0].text));
}

// A long report: its first page is in the viewer while the layout goes on.
void TestPreview::firstPageShowsWhileTheRestIsLaidOut()
{
    Fixture f;
    Report r;
    QVERIFY(r.open(test::numberedListing(f.dir())));
    QVERIFY(r.setParameter("Rows", 3000));
    QPointer<frmPreviewReport> viewer = frmPreviewReport::ShowReport(std::move(r), "Report Preview");
    QVERIFY(viewer);
    ReportJob *job = viewer->layoutJob();
    QVERIFY(job);
    bool seen = false;
    QString label;
    auto look = [&] {
        if (seen || viewer->crPreview->pageCount() < 1 || job->laidOut())
            return;
        seen = viewer->crPreview->currentPage() == 1 && viewer->hasReport() && job->progress() < 1;
        label = viewer->lblPage->text();
    };
    look();
    connect(job, &ReportJob::progressed, viewer, look);
    QTRY_VERIFY_WITH_TIMEOUT(job->laidOut(), 30000);
    QVERIFY(seen);
    QCOMPARE(label, QString("Page 1 of %1+").arg(label.section(' ', 3, 3).chopped(1)));
    const int pages = job->pageCount();
    QVERIFY2(pages > 30, qPrintable(QString::number(pages)));
    QCOMPARE(viewer->crPreview->pageCount(), pages);
    QCOMPARE(viewer->lblPage->text(), QString("Page 1 of %1").arg(pages));
    viewer->crPreview->setCurrentPage(pages);
    QCOMPARE(viewer->lblPage->text(), QString("Page %1 of %1").arg(pages));
    QVERIFY(f.shown.empty());
    delete viewer;
}

// A long list's first page is laid out from its first rows while the rest
// is read; the whole report then has the same first page, the pages of the
// report laid out whole, and each group's total and the grand total.
void TestPreview::longListsFirstRowsShowBeforeTheRestIsRead()
{
    Fixture f;
    // The columns' widths given, as a long list of the report menu gives them.
    QFile file(test::numberedListing(f.dir()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString listing = QString::fromUtf8(file.readAll());
    listing.replace(R"(<th align="left">No.</th><th align="left">Name</th><th align="right">Amount</th>)",
                    R"(<th align="left" width="20%">No.</th><th align="left" width="50%">Name</th><th align="right" width="30%">Amount</th>)");
    const QString path = test::writeReportFile(f.dir(), "given.rpt", listing);
    Report whole;
    QVERIFY(whole.open(path));
    QVERIFY(whole.setParameter("Rows", 3000));
    const int pages = whole.pageCount();
    QVERIFY2(pages > 30, qPrintable(whole.error()));

    Report r;
    QVERIFY(r.open(path));
    QVERIFY(r.setParameter("Rows", 3000));
    QPointer<frmPreviewReport> viewer = frmPreviewReport::ShowReport(std::move(r), "Report Preview");
    QVERIFY(viewer);
    ReportJob *job = viewer->layoutJob();
    QVERIFY(job);
    // The body of page 1 (above its page number).
    auto firstBody = [&] {
        const QSizeF size = job->pageBody().size();
        QImage image(size.toSize() / 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.scale(0.25, 0.25);
        job->paintPage(p, 0);
        p.end();
        return image.copy(0, 0, image.width(), image.height() * 9 / 10);
    };
    QImage early;
    auto look = [&] {
        if (early.isNull() && job->pagesReady() > 0 && job->pageCount() == 0)
            early = firstBody();
    };
    look();
    connect(job, &ReportJob::progressed, viewer, look);
    QTRY_VERIFY_WITH_TIMEOUT(job->isFinished(), 30000);
    QVERIFY(job->ok());
    QVERIFY(!early.isNull());
    QCOMPARE(job->pageCount(), pages);
    QCOMPARE(viewer->crPreview->pageCount(), pages);
    QVERIFY(firstBody() == early);
    // Group 1 is rows 1..50 ($1 each row number), group 60 rows 2951..3000.
    const QString text = viewer->shownText();
    QVERIFY2(text.contains("Total of group 1\n$1,275.00"), qPrintable(text.left(3000)));
    QVERIFY(text.contains("Total of group 60\n$148,775.00"));
    QVERIFY(text.contains("3000 rows: $4,501,500.00"));
    QCOMPARE(text, whole.lastRunText());
    QVERIFY(f.shown.empty());
    delete viewer;
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
