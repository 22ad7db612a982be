#pragma once
// What the report front-end's windows share: the values of the report being
// prepared, the reporting title and settings, the message boxes, the wait
// window, the common look and a few small routines.
//
// Settings: the reporting side keeps its own file, "POS-Reporting.ini",
// beside the station's POS.ini (the same folder), under a name that does not
// change with the program's version:
//   [LastExecution] LastExecution = form number of the last report opened
//   [DateRange]     FromDate, ToDate = the last accepted range (yyyy-MM-dd)
//   [FG<form>]      <list title> = the choice last taken in that list
#include "db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QDialog;
class QWidget;

namespace pos {

// The values of the report front-end, on the one user-interface thread.
// What its dialogs choose goes back to their callers as values.
struct ReportingContext {
    qint16 gFormID = 0;
    // The report menu's raw-SQL mode (its status bar's Tag "Show").
    bool rawSqlMode = false;
};
ReportingContext &reporting();

// A range of report dates, both ends included.
struct DateSpan {
    QDate from;
    QDate to;
};

// "Ver: 0.1.0" and "POS-Reporting Ver: 0.1.0".
QString VersionText();
QString ReportingTitle();
// The application name of the reporting settings: stable across versions.
inline const QString kReportingSettingsName = QStringLiteral("POS-Reporting");

namespace ReportingSettings {
QString get(const QString &section, const QString &key, const QString &def = {});
void set(const QString &section, const QString &key, const QString &value);
QString filePath();
}

QString GetLastExecution();
void SaveLastExecution(const QString &formNumber);
// The saved range; a missing value or one that is not a date reads as today.
DateSpan LoadDateRange();
void SaveDateRange(const DateSpan &range);

// The information box with the reporting title when none is given.
void genMsg(const QString &prompt, const QString &title = QString(), QWidget *parent = nullptr);
// "Please enter a Valid date." with the expected form.
void dtMsg(QWidget *parent = nullptr);

// The error report of the reporting side: the description shown (title
// "Application Defined Error") unless silent, and the whole report (the
// procedure, the active window and control, the folder) written to the log.
QString ErrorReportText(const QString &description, const QString &procedure);
void ShowErrorReport(const QString &description, const QString &procedure, bool silent = false,
                     QWidget *parent = nullptr);

// The small wait window "fWait" with one message; ShowWait again changes
// the message of the window that is up.
void ShowWait(const QString &message = QString());
void CloseWait();
QWidget *waitWindow(); // the window while it is up, else nullptr
// Every message ShowWait showed since the program's state was last reset.
const QStringList &waitMessages();

// The reporting side's look (caption, colours, fonts), then ClearForm and
// centring.
void ApplyFormLook(QWidget *window);
// Empties every text box and combo box whose "Tag" property is not "skip"
// and unchecks the check boxes.
void ClearForm(QWidget *window);
// The link looks of the parameter form's choice labels.
void SetLinkLook(QWidget *label);
void SetSelectedLinkLook(QWidget *label);
// Centres a window on the screen and shows it modally; returns when it closes.
int ShowFormModal(QDialog *window);

// The number of rows the statement gives; throws DbError.
int CountQueryRows(const QString &sql, const QVariantList &values = {});

bool IsEmptyOrNull(const QVariant &value);
// Apostrophes doubled, then wrapped in the quote ("" means the double quote).
QString SqlQuote(const QString &value, const QString &quote);

// A folder of the program's exports (WicReports, msa, msa2): in the
// program's writable data folder (~/.local/share/brisquelpos), or in
// BRISQUELPOS_EXPORT_DIR when that is set.
QString ExportFolder(const QString &name);
// Opens an export file in the desktop's text editor, without waiting;
// false when no editor could be started.
bool OpenInTextEditor(const QString &path);
// Tests: called in place of starting the editor.
void setTextEditorLauncher(std::function<bool(const QString &path)> launcher);

} // namespace pos
