/*
 * Takes a report from its form number to the viewer in two stages joined by shared state.
 * ChooseReportFile finds the layout name and has ReadReportFileSettings store that row's paper,
 * heading and paths in reportFileSettings(). Print_Document then calls PrepareReport, which opens
 * the layout and combines those stored settings with the request's queries and sub-heading. The
 * request carries no paper or heading of its own, so the settings must have been read for the same
 * report before printing.
 */
#include "reportprinting.h"

#include "dbfailure.h"
#include "programstate.h"
#include "reportingcommon.h"
#include "screens.h"
#include "selectionlist.h"
#include "storeinfo.h"

#include <QDir>

namespace pos {

namespace {
const ResetStep kResetFileSettings("report file settings", [] { reportFileSettings() = ReportFileSettings(); });

// The optional results let PrepareReport tell a known code from one that leaves the layout's own
// paper or orientation alone.
std::optional<QPageSize> paperOfCode(int code)
{
    switch (code) {
    case 1: return QPageSize(QPageSize::Letter);
    case 5: return QPageSize(QPageSize::Legal);
    case 9: return QPageSize(QPageSize::A4);
    default: return std::nullopt;
    }
}

std::optional<QPageLayout::Orientation> orientationOfCode(int code)
{
    if (code == 1)
        return QPageLayout::Portrait;
    if (code == 2)
        return QPageLayout::Landscape;
    return std::nullopt;
}
} // namespace

ReportFileSettings &reportFileSettings()
{
    static ReportFileSettings s;
    return s;
}

QString ReportsFolder() { return QDir(ReportFiles::folder()).filePath("Reports"); }

QString ChooseReportFile(int formNumber, const QString &title, QWidget *parent)
{
    QString name;
    // One pass finds both the number of rows and the first name in Sequence order. With a single
    // row that name is the answer and no list opens.
    int rows = 0;
    try {
        QSqlQuery q = gConn().exec(R"(SELECT "ReportName" FROM "~ReportFiles" WHERE "FormID" = ? ORDER BY "Sequence")",
                                   {formNumber});
        while (q.next()) {
            if (rows++ == 0)
                name = q.value(0).toString();
        }
    } catch (const DbError &e) {
        ShowDbFailure(QStringLiteral("The report files of this report could not be read."), e, parent, "Report...");
        return {};
    }
    bool cancelled = false;
    if (rows > 1) {
        LookupRequest r;
        // The quotes belong to the name: an identifier that starts with ~ is valid SQL only when
        // quoted.
        r.TableName = QStringLiteral("\"~ReportFiles\"");
        r.FieldNames = QStringLiteral(R"("ReportName", "Sequence", "FriendlyName", "StationeryType")");
        r.strCondition = QStringLiteral(R"( "FormID" = ?)");
        r.values = {formNumber};
        r.OrderField = QStringLiteral("\"Sequence\"");
        r.CaptionString = QStringLiteral("ReportFile, Sequence, Report Type, Stationery");
        // Column 0, the file name, is what comes back but stays hidden; the user sees the
        // sequence, the friendly name in column 2 and the stationery.
        r.ReturnCol = 0;
        r.ReturnCol_1 = 2;
        r.HideRetuCol = true;
        r.RememberLastFocusRow = true;
        r.title = title;
        const ListResult chosen = ShowLookupList(r, parent);
        cancelled = chosen.cancelled;
        name = chosen.returned;
    }
    // After a cancel or with a blank name the settings of the earlier choice stay in place. The
    // name is returned even when its settings could not be read, so the caller learns of that only
    // from the log.
    if (!cancelled && !name.trimmed().isEmpty())
        ReadReportFileSettings(formNumber, name);
    return name;
}

bool ReadReportFileSettings(int formNumber, const QString &reportName)
{
    QSqlRecord r;
    try {
        r = gConn().firstRow(R"(SELECT "PaperSize", "PaperOriantation", "Heading", "TTXFile" FROM "~ReportFiles"
                                WHERE "FormID" = ? AND "ReportName" = ?)",
                             {formNumber, reportName});
    } catch (const DbError &e) {
        LogDbFailure("the report file's settings were not read", e);
        return false;
    }
    if (r.isEmpty())
        return false;
    // Nothing is stored until the row is known to exist, so the settings change all together or
    // not at all. A NULL paper or orientation becomes 0, which keeps the layout's own.
    ReportFileSettings &s = reportFileSettings();
    s.gPaperSize = r.value(0).toInt();
    s.gPaperOriantation = r.value(1).toInt();
    s.gHeading = r.value(2).toString();
    s.gReportFile = QDir(ReportsFolder()).filePath(reportName);
    s.gTTXFile = QDir(ReportsFolder()).filePath(r.value(3).toString());
    return true;
}

// The error pointer is written without a test, so it must not be null.
std::optional<Report> PrepareReport(const PrintRequest &request, QString *error)
{
    // Lower-casing comes before the test of the ending, so "Sales", "Sales.RPT" and " sales.rpt "
    // all become sales.rpt.
    QString name = request.reportFileName.trimmed().toLower();
    if (!name.endsWith(QLatin1String(".rpt")))
        name += QLatin1String(".rpt");
    Report r;
    if (!r.open(QStringLiteral("Reports/") + name)) {
        *error = r.error();
        return std::nullopt;
    }
    const ReportFileSettings &s = reportFileSettings();
    const auto paper = paperOfCode(s.gPaperSize);
    const auto orientation = orientationOfCode(s.gPaperOriantation);
    // setPaper takes both values at once, so the one without a known code is filled from the
    // report itself. PaperSize 5 with orientation 0 gives Legal in the layout's own direction.
    if (paper || orientation)
        r.setPaper(paper.value_or(r.paper()), orientation.value_or(r.orientation()));
    // The sub-report's query is set only when the request has one. A failure of the main query
    // stops the test, so the error read below belongs to the query that failed.
    if (!r.setQuery(QStringLiteral("main"), request.main.sql, request.main.values) ||
        (request.sub && !r.setQuery(QStringLiteral("sub"), request.sub->sql, request.sub->values))) {
        *error = r.error();
        return std::nullopt;
    }
    // The single & is deliberate: && would stop at the first field that cannot be set and leave
    // the later ones unfilled.
    const bool all = r.setField("reporttitle", s.gHeading) & r.setField("subheadingp", request.subHeading) &
                     r.setField("OpBal", QStringLiteral("0"));
    // This runs when any of the three fields above could not be set, not just subheadingp.
    if (!all)
        r.setField("subheading", request.subHeading);
    const StoreInfo &store = storeInfo();
    const std::pair<const char *, QString> company[] = {
        {"xcp", store.gLocationName},         {"xConfig_AddressOne", store.gAddressOne},
        {"xConfig_AddressTwo", store.gAddressTwo}, {"xConfig_City", store.gCity},
        {"xConfig_Country", store.gCountry},  {"xConfig_Fax", store.gFax},
        {"xConfig_Phone", store.gPhone},      {"xConfig_State", store.gState},
        {"xConfig_ZipCode", store.gZipCode},  {"linechar", QStringLiteral("-")},
        {"linechar2", QStringLiteral("=")},   {"bottline", QString()},
    };
    // The results are ignored because a layout need not declare all of these fields.
    for (const auto &[field, text] : company)
        r.setField(QString::fromLatin1(field), text);
    return r;
}

QWidget *Print_Document(const PrintRequest &request, QWidget *parent)
{
    ShowWait(QStringLiteral("Please Wait.. Initializing Report"));
    QString error;
    std::optional<Report> r = PrepareReport(request, &error);
    if (!r) {
        // The wait window stays on top of other windows, so it is closed before the error box is
        // shown.
        CloseWait();
        ShowErrorReport(error, QStringLiteral("Report File Missing ") + ReportingTitle() + '\n' +
                                   reportFileSettings().gReportFile,
                        false, parent);
        return nullptr;
    }
    ShowWait(QStringLiteral("Creating View of Report.."));
    QWidget *viewer = nullptr;
    // The report moves into a shared pointer because the viewer lives on after this function
    // returns. The callback refers to the local variable viewer, so it may run only while this
    // call is in progress; if it does not run, nullptr is returned.
    Screens::open(Screens::kPreviewReport, parent,
                  ReportPreview{std::make_shared<Report>(std::move(*r)), QStringLiteral("Report Preview"),
                                [&viewer](QWidget *shown) { viewer = shown; }});
    CloseWait();
    return viewer;
}

} // namespace pos
