/*
 * Lists printers, resolves the program's print target and submits PDF jobs through CUPS on its
 * default connection. Lookups ask CUPS afresh on each call; the only state kept here is the chosen
 * target name. submitPdf() checks the printer first and returns a job number, which jobFinished()
 * can then look up.
 */
#include "printers.h"

#include <cups/cups.h>

#include <algorithm>

namespace pos::Printers {

namespace {
QString gTarget; // "" = the system default
}

QStringList installed()
{
    cups_dest_t *dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList out;
    // Instances are saved option sets of the same queue, so only the plain queue is listed.
    for (int i = 0; i < n; ++i)
        if (!dests[i].instance)
            out << QString::fromUtf8(dests[i].name);
    cupsFreeDests(n, dests);
    std::sort(out.begin(), out.end());
    out.removeDuplicates();
    return out;
}

bool isInstalled(const QString &name)
{
    if (name.trimmed().isEmpty())
        return false;
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
    if (!dest)
        return false;
    cupsFreeDests(1, dest);
    return true;
}

QString systemDefault()
{
    cups_dest_t *dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QString name;
    for (int i = 0; i < n; ++i)
        if (dests[i].is_default && !dests[i].instance)
            name = QString::fromUtf8(dests[i].name);
    cupsFreeDests(n, dests);
    return name;
}

// The default is looked up at each call, so a change of it in the system takes effect while no
// target is set.
QString target() { return gTarget.isEmpty() ? systemDefault() : gTarget; }

void setTarget(const QString &name) { gTarget = name; }

Job submitPdf(const QString &printer, const QString &pdfFile, const QString &title, int copies,
              const QString &media)
{
    Job job;
    if (!isInstalled(printer)) {
        job.error = printer.trimmed().isEmpty()
            ? QStringLiteral("No printer is set up for this document.")
            : QStringLiteral("The printer \"%1\" is not installed on this station.").arg(printer);
        return job;
    }
    int n = 0;
    cups_option_t *options = nullptr;
    const QByteArray copiesText = QByteArray::number(std::max(1, copies));
    // cupsAddOption may reallocate the array and returns the new count, so both are carried from
    // call to call.
    n = cupsAddOption("copies", copiesText.constData(), n, &options);
    if (!media.isEmpty())
        n = cupsAddOption("media", media.toUtf8().constData(), n, &options);
    n = cupsAddOption("document-format", "application/pdf", n, &options);
    const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), pdfFile.toLocal8Bit().constData(),
                                  title.toUtf8().constData(), n, options);
    cupsFreeOptions(n, options);
    // CUPS job numbers start at 1; 0 means the job was refused.
    if (id <= 0) {
        job.error = QStringLiteral("The printer \"%1\" did not accept the job: %2")
                        .arg(printer, QString::fromUtf8(cupsLastErrorString()));
        return job;
    }
    job.accepted = true;
    job.id = id;
    return job;
}

bool jobFinished(int jobId, bool *completed)
{
    cups_job_t *jobs = nullptr;
    // Asks for all users' jobs, ended ones included. If the id is not listed, the result is false
    // and *completed is left untouched.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    bool finished = false;
    for (int i = 0; i < n; ++i) {
        if (jobs[i].id != jobId)
            continue;
        // The ended states sort last: cancelled 7, aborted 8, completed 9. An aborted job thus
        // counts as finished but not completed.
        finished = jobs[i].state >= IPP_JSTATE_CANCELED;
        if (completed)
            *completed = jobs[i].state == IPP_JSTATE_COMPLETED;
    }
    cupsFreeJobs(n, jobs);
    return finished;
}

} // namespace pos::Printers
