#pragma once
// What the reporting tests share: catalogue rows, report files in a reports
// folder of the test's own, and the reporting state put back.
#include "catalogue.h"
#include "db.h"
#include "fixture.h"
#include "money.h"
#include "querycomposer.h"
#include "reportprinting.h"
#include "timefmt.h"

#include <QDialog>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace pos::test {

// Points the program's report and export folders at folders of the test:
// the report files of the source tree are copied, so a test may add its own.
class ReportFolders {
public:
    ReportFolders()
    {
        copyTree(QStringLiteral(BRISQUELPOS_SOURCE_DIR "/reports"), reports());
        qputenv("BRISQUELPOS_DATA_DIR", dir_.path().toUtf8());
        qputenv("BRISQUELPOS_EXPORT_DIR", exports().toUtf8());
    }
    ~ReportFolders()
    {
        qunsetenv("BRISQUELPOS_DATA_DIR");
        qunsetenv("BRISQUELPOS_EXPORT_DIR");
    }
    QString reports() const { return dir_.filePath("reports"); }
    QString exports() const { return dir_.filePath("exports"); }
    void writeReport(const QString &name, const QString &text) const
    {
        QFile f(QDir(reports()).filePath("Reports/" + name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

private:
    static void copyTree(const QString &from, const QString &to)
    {
        QDir().mkpath(to);
        for (const QFileInfo &fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (fi.isDir())
                copyTree(fi.filePath(), QDir(to).filePath(fi.fileName()));
            else
                QFile::copy(fi.filePath(), QDir(to).filePath(fi.fileName()));
        }
    }
    QTemporaryDir dir_;
};

// Closes a modal window when a test's action on it ends, also when a check
// failed halfway (the window would otherwise wait for ever).
inline auto closing(QWidget *w)
{
    return qScopeGuard([w] {
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            d->reject();
    });
}

// The row's columns, those of extra in place of the same of base.
inline Row merged(const Row &base, const Row &extra)
{
    Row r = extra;
    for (const auto &c : base)
        if (std::none_of(r.begin(), r.end(), [&](const auto &e) { return e.first == c.first; }))
            r.push_back(c);
    return r;
}

inline void addPopup(int form, const Row &extra)
{
    const Row r = merged({{"FormID", form}, {"FormDescr", QStringLiteral("Form %1").arg(form)},
                          {"FormTitle", QStringLiteral("Report %1").arg(form)}},
                         extra);
    gConn().insert("~ReportPopup", r);
}

inline void addReportFile(int form, const QString &name, int sequence, const QString &friendly,
                          const QString &heading = QString(), int paper = 1, int orientation = 1)
{
    gConn().insert("~ReportFiles", {{"FormID", form}, {"ReportName", name}, {"Sequence", sequence},
                                    {"FriendlyName", friendly}, {"StationeryType", "Plain"}, {"PaperSize", paper},
                                    {"PaperOriantation", orientation}, {"Heading", heading},
                                    {"TTXFile", name}});
}

inline qint64 addCustomer(const QString &number, const QString &company)
{
    return gConn().insert("Customers", {{"CustomerNumber", number}, {"CompanyName", company}}, "CustomerID");
}

inline qint64 addInvoice(const QDate &date, qint64 customer, const QString &total, const Row &extra = {})
{
    const Row r = merged({{"Type", "Sales"}, {"CashierID", "7"}, {"OrderDate", dateToDb(date)}, {"OrderTime", "10:15 AM"},
                          {"CustomerID", customer}, {"OrderTotal", Money::parse(total).toDb()}, {"OnHold", false},
                          {"TenderC", Money::parse(total).toDb()}},
                         extra);
    return gConn().insert("Invoices", r, "InvoiceID");
}

// The report of a form and one of its files, filled as Generate fills it
// with the choices; nullopt (and why, when asked) when it does not come.
inline std::optional<Report> menuReport(int form, const QString &file, const ComposeChoices &c, QString *why = nullptr)
{
    const ReportPopupRow row = *ReadReportPopup(form);
    ReadReportFileSettings(form, file);
    const QueryComposer qc(c);
    PrintRequest r;
    r.main = qc.reportQuery(row.PrintButtonSQL);
    if (row.RequiredSubReport)
        r.sub = qc.fill(row.SubReportSQL);
    r.reportFileName = file;
    r.subHeading = qc.subHeading(row.ParaNumeric1_PrintCriteriaInReport, row.ParaNumeric1_Caption);
    QString error;
    std::optional<Report> report = PrepareReport(r, &error);
    if (why)
        *why = error;
    return report;
}

} // namespace pos::test
