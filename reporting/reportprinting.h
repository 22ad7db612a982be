#pragma once
// The report menu's reports from catalogue to preview: the choice of the
// layout file among the [~ReportFiles] rows of a form number, its paper and
// heading, and the report filled with the composed queries and shown in
// the report viewer, which does not block the parameter form.
//
// A [~ReportFiles] ReportName names a file in reports/Reports/. The file
// declares [query main] (and [query sub] for a report whose catalogue row
// asks for the sub-report) with its column kinds, sums and groups but no
// SELECT: the composed queries are given to it here. Its [fields] may
// declare the texts filled here, as plain texts: reporttitle (the row's
// Heading), subheadingp and subheading (the sub-heading), OpBal ("0"), the
// store's xcp (name), xConfig_AddressOne ... xConfig_ZipCode, linechar "-",
// linechar2 "=" and bottline "".
// PaperSize 1 is Letter, 5 Legal, 9 A4; PaperOriantation 1 portrait,
// 2 landscape; any other code keeps the file's own.
#include "querycomposer.h"
#include "report.h"

#include <QString>
#include <optional>

class QWidget;

namespace pos {

// The settings of the report file chosen last.
struct ReportFileSettings {
    int gPaperSize = 0;
    int gPaperOriantation = 0;
    QString gHeading;
    QString gReportFile; // full path
    QString gTTXFile;    // full path
};
ReportFileSettings &reportFileSettings();

// The folder of the report menu's report files.
QString ReportsFolder();

// The layout file of the form number: the only row directly, one of several
// through the single list; "" when there is none or the list was cancelled.
QString ChooseReportFile(int formNumber, const QString &title, QWidget *parent = nullptr);
// Reads the row's settings; false (and the previous ones stay) when the
// row is not there.
bool ReadReportFileSettings(int formNumber, const QString &reportName);

struct PrintRequest {
    Composed main;
    std::optional<Composed> sub; // the sub-report's query, when the report asks for it
    QString reportFileName;
    QString reportTitle;         // not printed: the title is the row's Heading
    QString subHeading;
};

// The report opened and filled, ready to run; nullopt with *error.
std::optional<Report> PrepareReport(const PrintRequest &request, QString *error);
// Prepares the report and shows it in a viewer of its own ("Report
// Preview"), which it returns; a fault is shown and logged and nothing
// opens (nullptr).
QWidget *Print_Document(const PrintRequest &request, QWidget *parent);

} // namespace pos
