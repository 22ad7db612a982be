#include "fixture.h"
#include "report.h"
#include "reportfixture.h"
#include "settings.h"

#include <QtTest>

using namespace pos;
using pos::test::Fixture;

class TestReports : public QObject {
    Q_OBJECT
private slots:
    void probe();
};

void TestReports::probe()
{
    Fixture f;
    test::SaleFixture sale;
    Report r;
    QVERIFY2(r.open("CashReceipt.rpt"), qPrintable(r.error()));
    QVERIFY(r.setParameter("InvoiceID", sale.invoiceId));
    const QString t = r.text();
    QVERIFY2(!t.isEmpty(), qPrintable(r.error()));
    qDebug().noquote() << t;
    QVERIFY(r.writePdf(f.dir() + "/r.pdf"));
    QFile::copy(f.dir() + "/r.pdf", "/tmp/probe40.pdf"); Settings::set("Report","Cols","80"); Report r8; QVERIFY2(r8.open("CashReceipt.rpt"), qPrintable(r8.error())); r8.setParameter("InvoiceID", sale.invoiceId); QVERIFY2(r8.writePdf("/tmp/probe80.pdf"), qPrintable(r8.error())); qDebug().noquote() << r8.text();
}

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
