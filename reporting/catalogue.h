#pragma once
// The report menu's catalogue: one [~ReportPopup] row per form number (the
// parameters a report asks for and its queries) and the [~ReportFiles]
// rows of the layout files that print it.
//
// The rows ship as one text file beside the report files,
// reports/Reports/Catalogue.txt, and are put into a store database whose
// catalogue tables are both empty when the station connects to it (a new
// database, or one made before the catalogue existed). The file is a list
// of rows, each headed by its table:
//     [~ReportPopup]
//     FormID: 103
//     ParaDate: yes
//     PrintButtonSQL:
//         SELECT ... FROM "Invoices"
//         WHERE "OrderDate" BETWEEN xoxPassFromDate AND xoxPassToDate
// A value goes on after its "Column:" line on the lines indented below it
// (joined with line breaks). Lines starting with # are comments. Columns
// are those of the table; yes/no columns read yes, no, true or false.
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
// Reads a catalogue file into the two tables (in one transaction); the
// fault, with its line, or "" when every row went in.
QString LoadReportCatalogue(const QString &path, Database &db);
// Loads the catalogue file when both tables are empty; the fault or "".
QString EnsureReportCatalogue(Database &db = gConn());

} // namespace pos
