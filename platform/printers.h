#pragma once
// The station's printers, as the printing system (CUPS) knows them, and the
// program's own print target.
//
// - Every print goes to a printer by name. A name the printing system does
//   not know is an error that the caller reports; nothing is ever printed
//   on some other printer instead.
// - The system-wide default printer is only read, never changed. The
//   program keeps a print target of its own (the printer that a print
//   without a named printer goes to, and that the viewer's print dialog
//   offers first); cSetDfltPrinter.h switches it for a job.
// - submitPdf() hands a finished PDF file to a printer with a number of
//   copies, without a dialog, and says whether the printing system accepted
//   the job (its job number), or why not.
//
// The printing system is the one libcups reaches: the CUPS_SERVER variable
// or cupsSetServer() name another server (the tests use a private one).
#include <QString>
#include <QStringList>

namespace pos::Printers {

// Names of the installed printers, sorted.
QStringList installed();
bool isInstalled(const QString &name);
// The system's default printer ("" when there is none).
QString systemDefault();

// The program's own print target: the printer last made the target, or the
// system default while none was set. setTarget("") falls back to the
// system default.
QString target();
void setTarget(const QString &name);

struct Job {
    bool accepted = false;
    int id = 0;          // the printing system's job number
    QString error;       // why the job was not accepted
};
// media: a CUPS media name ("Letter", "A4", "Custom.72x180mm"); empty for
// the printer's own. copies below 1 print one copy.
Job submitPdf(const QString &printer, const QString &pdfFile, const QString &title, int copies,
              const QString &media = QString());

// True once the job has left the queue (completed, cancelled or aborted);
// completed is set when it was printed.
bool jobFinished(int jobId, bool *completed = nullptr);

} // namespace pos::Printers
