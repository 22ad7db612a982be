#pragma once
// The test print server (README, "Report files"): its PosPdf queue writes
// each job to one PDF file, which the printing tests read back.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

// Skips a printing test when the test command started no print server.
#define REQUIRE_PRINT_SERVER()                                                                       \
    do {                                                                                             \
        if (qEnvironmentVariableIsEmpty("BRISQUELPOS_TEST_CUPS"))                                    \
            QSKIP("no test print server (BRISQUELPOS_TEST_CUPS is not set)");                        \
    } while (0)

namespace pos::test {

// The file the PosPdf queue writes.
inline QString pdfQueueOutput() { return qEnvironmentVariable("BRISQUELPOS_TEST_PRINT_OUT") + "/PosPdf.pdf"; }

// The pages and text of the queue's next PDF (the caller removes the file
// first), once it reads as a whole document; "" after 20 s without one.
inline QString printedPdf(int *pages)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        if (QFile::exists(pdfQueueOutput())) {
            QProcess info;
            info.start("pdfinfo", {pdfQueueOutput()});
            info.waitForFinished(10000);
            const QRegularExpressionMatch m =
                QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(info.readAllStandardOutput()));
            if (m.hasMatch()) {
                *pages = m.captured(1).toInt();
                QProcess p;
                p.start("pdftotext", {"-layout", pdfQueueOutput(), "-"});
                p.waitForFinished(10000);
                return QString::fromUtf8(p.readAllStandardOutput());
            }
        }
        QTest::qWait(100);
    }
    return {};
}

} // namespace pos::test
