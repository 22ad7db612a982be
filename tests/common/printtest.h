#pragma once
// The test print server's queues for the printing tests: PosPdf writes
// each job as a PDF file (read back with pdftotext), PosRefuses refuses
// every job. The cases that print skip when no such server runs; a test
// program that reads PosPdf's file takes the CTest lock PosPdf.
#include <cups/cups.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#define REQUIRE_PRINT_SERVER()                                                                       \
    do {                                                                                             \
        if (qEnvironmentVariableIsEmpty("BRISQUELPOS_TEST_CUPS"))                                    \
            QSKIP("no test print server (BRISQUELPOS_TEST_CUPS is not set)");                        \
    } while (0)

namespace pos::test {

// Points the program's printing at the test server, when one runs.
inline void useTestPrintServer()
{
    if (!qEnvironmentVariableIsEmpty("BRISQUELPOS_TEST_CUPS"))
        cupsSetServer(qgetenv("BRISQUELPOS_TEST_CUPS").constData());
}

inline QString outputFile() { return qEnvironmentVariable("BRISQUELPOS_TEST_PRINT_OUT") + "/PosPdf.pdf"; }

// The text of the next PDF the queue writes (the file is removed first by
// the caller); waits until it reads as a whole document that contains the
// expected text.
inline QString printedText(const QString &expect)
{
    QElapsedTimer t;
    t.start();
    QString text;
    while (t.elapsed() < 20000) {
        if (QFile::exists(outputFile())) {
            QProcess p;
            p.start("pdftotext", {"-layout", outputFile(), "-"});
            p.waitForFinished(10000);
            text = QString::fromUtf8(p.readAllStandardOutput());
            if (text.contains(expect))
                return text;
        }
        QTest::qWait(100);
    }
    return text;
}

// The pages and text of the queue's next PDF (the caller removes the file
// first), once it reads as a whole document; "" after 20 s without one.
inline QString printedPdf(int *pages)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        if (QFile::exists(outputFile())) {
            QProcess info;
            info.start("pdfinfo", {outputFile()});
            info.waitForFinished(10000);
            const QRegularExpressionMatch m =
                QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(info.readAllStandardOutput()));
            if (m.hasMatch()) {
                *pages = m.captured(1).toInt();
                QProcess p;
                p.start("pdftotext", {"-layout", outputFile(), "-"});
                p.waitForFinished(10000);
                return QString::fromUtf8(p.readAllStandardOutput());
            }
        }
        QTest::qWait(100);
    }
    return {};
}

// The jobs the print server has taken on a queue, finished or not.
inline QList<int> jobsOn(const char *queue)
{
    cups_job_t *jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    QList<int> ids;
    for (int i = 0; i < n; ++i)
        ids << jobs[i].id;
    cupsFreeJobs(n, jobs);
    return ids;
}

} // namespace pos::test
