#pragma once
// The report menu's catalogue: one [~ReportPopup] row per form number (the
// parameters a report asks for and its queries) and the [~ReportFiles]
// rows of the layout files that print it.
//
// The rows ship as one text file beside the report files,
// reports/Reports/Catalogue.txt, with a version of its own. Each shipped
// row is stored with that version (CatalogueVersion); a row the store adds
// itself has none. When a station connects, a store whose catalogue is
// empty, or older than the shipped file, gets the file's rows: in one
// transaction the rows shipped before are replaced and the store's own
// are kept. Rows from before the catalogue had a version carry none; for
// them, the rows of every form number the file has count as shipped.
// The file is a list of rows, each headed by its table, after the
// version:
//     Version: 2
//     [~ReportPopup]
//     FormID: 103
//     ParaDate: yes
//     PrintButtonSQL:
//         SELECT ... FROM "Invoices"
//         WHERE "OrderDate" BETWEEN xoxPassFromDate AND xoxPassToDate
// A value goes on after its "Column:" line on the lines indented below it
// (joined with line breaks). Lines starting with # are comments. Columns
// are those of the table; yes/no columns read yes, no, true or false. A
// file without a version line is of the time before versions: its rows
// are stored without one.
#include "db.h"

#include <QString>
#include <optional>

namespace pos {

struct ListParameter {
    bool Required = false;
    QString Caption, DatabaseField, DefaultValue, SQL;
    bool Compulsory = false;
    bool IsMultiSelect = false;
    bool FilterRequired = false;
    QString FilterFieldName, FilterCondition;
    int IDColumn = 0;
    bool HideIDInPopup = false;
    bool IsIDString = false;
    QString ColCaptions, HideColumns;
};

struct ReportPopupRow {
    int FormID = 0;
    QString FormDescr, FormTitle;
    bool RequiredSubReport = false;
    QString PrintButtonSQL, SubReportSQL;
    bool ParaDate = false;
    QString ParaDateCaption;
    bool ParaNumeric1 = false;
    QString ParaNumeric1_Caption;
    qint64 ParaNumeric1_DefaltValue = 0;         // the whole part of the stored value
    int ParaNumeric1_DefaltOperatorNumber = 0;   // a missing value selects entry 0
    bool ParaNumeric1_PrintCriteriaInReport = false;
    ListParameter Para1, Para2;
};

// The row of the form number; nullopt when there is none. A Null yes/no
// reads as false. Throws DbError.
std::optional<ReportPopupRow> ReadReportPopup(int formId);

// The catalogue file of the report menu.
QString CatalogueFilePath();
// Reads a catalogue file into the two tables (in one transaction), each row
// with the file's version; the fault, with its line, or "" when every row
// went in.
QString LoadReportCatalogue(const QString &path, Database &db);
// Brings the store's catalogue to the shipped file, as above (nothing when
// it is current); the fault or "".
QString EnsureReportCatalogue(Database &db = gConn());

} // namespace pos
