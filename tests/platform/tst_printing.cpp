// Printing on real print queues of the test command's private print
// server: PosPdf writes every job as a PDF file, PosRefuses refuses every
// job. The tests skip when no such server runs.
#include "cSetDfltPrinter.h"
#include "programstate.h"
#include "fixture.h"
#include "frmPreviewReport.h"
#include "modal.h"
#include "printers.h"
#include "printing.h"
#include "printtest.h"
#include "reportfixture.h"
#include "settings.h"

#include <cups/cups.h>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace pos;
using pos::test::Fixture;

#define REQUIRE_PRINT_SERVER()                                                                       \
    do {                                                                                             \
        if (qEnvironmentVariableIsEmpty("BRISQUELPOS_TEST_CUPS"))                                    \
            QSKIP("no test print server (BRISQUELPOS_TEST_CUPS is not set)");                        \
    } while (0)

namespace {
const QString kPdfQueue = QStringLiteral("PosPdf");
const QString kRefusing = QStringLiteral("PosRefuses");

QString outputFile() { return qEnvironmentVariable("BRISQUELPOS_TEST_PRINT_OUT") + "/PosPdf.pdf"; }

bool waitForJob(int id)
{
    QElapsedTimer t;
    t.start();
    bool completed = false;
    while (t.elapsed() < 20000) {
        if (Printers::jobFinished(id, &completed))
            return completed;
        QTest::qWait(50);
    }
    return false;
}

// Text and page count of the queue's last PDF.
QString printedText(int *pages = nullptr)
{
    QProcess p;
    p.start("pdftotext", {"-layout", outputFile(), "-"});
    p.waitForFinished(10000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    if (pages) {
        QProcess info;
        info.start("pdfinfo", {outputFile()});
        info.waitForFinished(10000);
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        QRegularExpression re("Pages:\\s+(\\d+)");
        *pages = re.match(out).captured(1).toInt();
    }
    return text;
}
}

class TestPrinting : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgramState(); }
    void initTestCase()
    {
        if (!qEnvironmentVariableIsEmpty("BRISQUELPOS_TEST_CUPS"))
            cupsSetServer(qgetenv("BRISQUELPOS_TEST_CUPS").constData());
    }
    void init() { Printers::setTarget(QString()); }

    void fieldsAndCopySettings();
    void receiptPrintsWithCopies();
    void unknownPrinterPrintsNothing();
    void targetComesBackByRule_data();
    void targetComesBackByRule();
    void switchRemembersAndRestores();
    void viewerPrintsOnTheChosenPrinter();
    void viewerPagesAreThePrintedPages();
    void cancelledPrintSendsNothing();
};

void TestPrinting::fieldsAndCopySettings()
{
    QCOMPARE(GetField("Receipt,winspool,Ne01:", ",", 1), QString("Receipt"));
    QCOMPARE(GetField("Receipt,winspool,Ne01:", ",", 3), QString("Ne01:"));
    QCOMPARE(GetField("a,b,c,d", ",", 2), QString("b"));
    QCOMPARE(GetField("a,b", ",", 3), QString());
    QCOMPARE(GetField("alone", ",", 1), QString("alone"));

    const QList<QPair<QString, int>> copies = {{"0", 0}, {"2", 2}, {" 3 ", 3}, {"1.6", 2}, {"", 0}, {"two", 0}, {"4x", 4}};
    for (const auto &[text, n] : copies)
        QCOMPARE(CopiesFromSetting(text), n);

    Fixture f(Fixture::Engine::SQLite, false, true);
    Settings::set("PrintC", "WIC", "Receipt");
    Settings::set("PrintC", "WICCopies", "2");
    Settings::set("Print", "Kitchen", "Kitchen printer");
    QCOMPARE(StationPrinter::cash().printer(), QString("Receipt"));
    QCOMPARE(StationPrinter::cash().copies(), 2);
    QCOMPARE(StationPrinter::kitchen().printer(), QString("Kitchen printer"));
    QCOMPARE(StationPrinter::kitchen().copies(), 0);
}

void TestPrinting::receiptPrintsWithCopies()
{
    REQUIRE_PRINT_SERVER();
    Fixture f;
    test::SaleFixture sale;
    QVERIFY(Printers::installed().contains(kPdfQueue));
    cSetDfltPrinter sw;
    const PrintOutcome p = PrintReportFile(sw, "CashReceipt.rpt", {{"InvoiceID", sale.invoiceId}}, kPdfQueue, 2);
    QVERIFY2(p.ok, qPrintable(p.error));
    QVERIFY(p.jobId > 0);
    QVERIFY(waitForJob(p.jobId));
    int pages = 0;
    const QString text = printedText(&pages);
    QCOMPARE(pages, 2); // two copies of a one-page receipt
    QCOMPARE(text.count("Joe's Bread & Milk"), 2);
    QCOMPARE(text.count("$11.00"), 2);
    QVERIFY(text.contains("Whole Milk 1 Gal"));
}

void TestPrinting::unknownPrinterPrintsNothing()
{
    REQUIRE_PRINT_SERVER();
    Fixture f;
    test::SaleFixture sale;
    Printers::setTarget(kPdfQueue);
    cSetDfltPrinter sw;
    PrintOutcome p = PrintReportFile(sw, "CashReceipt.rpt", {{"InvoiceID", sale.invoiceId}}, "Front Counter", 1);
    QVERIFY(!p.ok);
    QVERIFY2(p.error.contains("\"Front Counter\" is not installed"), qPrintable(p.error));
    QCOMPARE(Printers::target(), kPdfQueue); // nothing switched, nothing printed elsewhere

    p = PrintReportFile(sw, "CashReceipt.rpt", {{"InvoiceID", sale.invoiceId}}, QString(), 1);
    QVERIFY(!p.ok);
    QVERIFY2(p.error.contains("No printer is set up"), qPrintable(p.error));

    // A missing file or a failed selection prints nothing either.
    p = PrintReportFile(sw, "NoSuch.rpt", {{"InvoiceID", sale.invoiceId}}, kPdfQueue, 1);
    QVERIFY(!p.ok);
    QVERIFY(p.error.contains("was not found"));
    p = PrintReportFile(sw, "CashReceipt.rpt", {{"InvoiceID", 99999}}, kPdfQueue, 1);
    QVERIFY(!p.ok);
    QVERIFY2(p.error.contains("found no invoice"), qPrintable(p.error));
}

// Receipts put the previous target back only after an accepted job; the
// shift and close-day reports in any case.
void TestPrinting::targetComesBackByRule_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<bool>("always");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("targetAfter");
    QTest::newRow("accepted receipt") << kPdfQueue << false << true << kRefusing;
    QTest::newRow("refused receipt") << kRefusing << false << false << kRefusing;
    QTest::newRow("refused shift report") << kRefusing << true << false << kPdfQueue;
}

void TestPrinting::targetComesBackByRule()
{
    REQUIRE_PRINT_SERVER();
    QFETCH(QString, printer);
    QFETCH(bool, always);
    QFETCH(bool, accepted);
    QFETCH(QString, targetAfter);
    Fixture f;
    test::SaleFixture sale;
    // The target before the job: the other queue.
    const QString before = printer == kPdfQueue ? kRefusing : kPdfQueue;
    Printers::setTarget(before);
    cSetDfltPrinter sw;
    const PrintOutcome p = PrintReportFile(sw, "CashReceipt.rpt", {{"InvoiceID", sale.invoiceId}}, printer, 1,
                                           always ? RestoreTarget::Always : RestoreTarget::WhenPrinted);
    QCOMPARE(p.ok, accepted);
    if (!accepted)
        QVERIFY2(p.error.contains("did not accept"), qPrintable(p.error));
    else
        QVERIFY(waitForJob(p.jobId));
    QCOMPARE(Printers::target(), targetAfter);
}

void TestPrinting::switchRemembersAndRestores()
{
    REQUIRE_PRINT_SERVER();
    const QString systemDefault = Printers::systemDefault();
    Printers::setTarget(kPdfQueue);
    {
        cSetDfltPrinter sw;
        QCOMPARE(sw.remembered(), kPdfQueue);
        QVERIFY(sw.SetPrinterAsDefault(kPdfQueue));       // already the target
        QVERIFY(!sw.SetPrinterAsDefault("Not Installed")); // refused, nothing changes
        QCOMPARE(Printers::target(), kPdfQueue);
        QVERIFY(sw.SetPrinterAsDefault(kRefusing));
        QCOMPARE(Printers::target(), kRefusing);
        QVERIFY(sw.SetPrinterAsDefault(kRefusing));
    }
    QCOMPARE(Printers::target(), kPdfQueue); // put back when the switch goes

    // A switch that never switched changes nothing when it goes.
    {
        cSetDfltPrinter sw;
        Printers::setTarget(kRefusing); // someone else's change
    }
    QCOMPARE(Printers::target(), kRefusing);

    // With no target at all at creation, the switched printer stays.
    Printers::setTarget(QString());
    if (Printers::systemDefault().isEmpty()) {
        {
            cSetDfltPrinter sw;
            QCOMPARE(sw.remembered(), QString());
            QVERIFY(sw.SetPrinterAsDefault(kRefusing));
        }
        QCOMPARE(Printers::target(), kRefusing);
    }
    // The system-wide default is never changed by any of this.
    QCOMPARE(Printers::systemDefault(), systemDefault);
}

// The viewer's print button offers the print target and prints there.
void TestPrinting::viewerPrintsOnTheChosenPrinter()
{
    REQUIRE_PRINT_SERVER();
    Fixture f;
    test::SaleFixture sale;
    Printers::setTarget(kPdfQueue);
    QFile::remove(outputFile());
    frmPreviewReport viewer(nullptr, {.mode = "ADJ", .invoice = QString::number(sale.invoiceId)});
    viewer.show();
    QTRY_VERIFY(viewer.hasReport());
    QString offered;
    test::onModal([&](QWidget *w) {
        if (auto *copies = w->findChild<QSpinBox *>("copies"))
            copies->setValue(1);
        auto *dialog = qobject_cast<QDialog *>(w);
        QVERIFY(dialog);
        dialog->accept();
    });
    viewer.PrintReport();
    QVERIFY2(f.shown.empty(), f.shown.empty() ? "" : qPrintable(f.shown[0].text));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(outputFile()).size() > 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(printedText().contains("ACCOUNT ADJUSTMENT"), 20000);
}

namespace {
// The report of numbered rows in a viewer of its own, laid out whole.
QPointer<frmPreviewReport> numberedViewer(const Fixture &f, int rows)
{
    Report r;
    if (!r.open(test::numberedListing(f.dir())) || !r.setParameter("Rows", rows))
        return nullptr;
    QPointer<frmPreviewReport> viewer = frmPreviewReport::ShowReport(std::move(r), "Report Preview");
    QElapsedTimer t;
    t.start();
    while (viewer && !(viewer->layoutJob() && viewer->layoutJob()->laidOut()) && t.elapsed() < 30000)
        QTest::qWait(20);
    return viewer;
}

// Answers the print dialog: one copy on the printer it offers.
void acceptPrintDialog()
{
    test::onModal([](QWidget *w) {
        if (auto *copies = w->findChild<QSpinBox *>("copies"))
            copies->setValue(1);
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->accept();
    });
}
}

// A report of several pages, with groups and sums: the viewer shows as
// many pages as the printer gets, numbered alike.
void TestPrinting::viewerPagesAreThePrintedPages()
{
    REQUIRE_PRINT_SERVER();
    Fixture f;
    Printers::setTarget(kPdfQueue);
    QFile::remove(outputFile());
    QPointer<frmPreviewReport> viewer = numberedViewer(f, 300);
    QVERIFY(viewer);
    const int pages = viewer->crPreview->pageCount();
    QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
    QCOMPARE(viewer->lblPage->text(), QString("Page 1 of %1").arg(pages));
    acceptPrintDialog();
    viewer->PrintReport();
    int printed = 0;
    const QString text = test::printedPdf(&printed);
    QVERIFY2(f.shown.empty(), f.shown.empty() ? "" : qPrintable(f.shown[0].text));
    QCOMPARE(printed, pages);
    QVERIFY(text.contains(QString("Page %1 of %1").arg(pages)));
    // Group 1 is rows 1 to 50: $1 + ... + $50; all 300 rows: $45,150.
    QVERIFY(text.contains(QRegularExpression(R"(Total of group 1\s+\$1,275\.00)")));
    QVERIFY(text.contains("300 rows: $45,150.00"));
    delete viewer;
}

// Cancel while a long report is being printed: nothing reaches the printer.
void TestPrinting::cancelledPrintSendsNothing()
{
    REQUIRE_PRINT_SERVER();
    Fixture f;
    Printers::setTarget(kPdfQueue);
    QFile::remove(outputFile());
    QPointer<frmPreviewReport> viewer = numberedViewer(f, 20000);
    QVERIFY(viewer);
    const QList<int> before = test::jobsOn("PosPdf");
    auto *print = viewer->findChild<QAction *>("actPrint");
    acceptPrintDialog();
    viewer->PrintReport();
    QVERIFY(viewer->printJob());
    QVERIFY(!viewer->printJob()->isFinished());
    // One print at a time: the print button waits for this one.
    QVERIFY(!print->isEnabled());
    QVERIFY(viewer->actCancel->isVisible());
    viewer->actCancel->trigger();
    QVERIFY(!viewer->printJob());
    QVERIFY(print->isEnabled());
    QTest::qWait(1500);
    QCOMPARE(test::jobsOn("PosPdf"), before);
    QVERIFY(!QFile::exists(outputFile()));
    QVERIFY(f.shown.empty());
    delete viewer;
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
