/*
 * Gives the report windows their common ground: one ReportingContext, a separate ini file, message
 * boxes, a wait window, the form look and small SQL and export helpers. The shared state sits in
 * function-local statics and in theWait, and one reset step puts the context, the wait log and the
 * editor launcher back to their starting values. Settings are not cached: each get or set opens
 * the ini file anew, and the date range and last report number go through that same pair. ShowWait
 * and CloseWait work on one window, so repeated ShowWait calls need only one CloseWait.
 */
#include "reportingcommon.h"

#include "dialogs.h"
#include "general.h"
#include "process.h"
#include "programstate.h"
#include "settings.h"
#include "singlewindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace pos {

// The context is built on the first call, so code that runs during static initialisation in
// another file can use it whatever the order.
ReportingContext &reporting()
{
    static ReportingContext c;
    return c;
}

namespace {
SingleWindow<QWidget> theWait("wait window", OnReset::Delete);
QStringList &waitLog()
{
    static QStringList l;
    return l;
}
std::function<bool(const QString &)> &editorLauncher()
{
    static std::function<bool(const QString &)> f;
    return f;
}
// The context is replaced as a whole, so a field added to ReportingContext is reset too as long as
// it has a default value. State kept outside it, like the log and the launcher, needs its own line
// here.
const ResetStep kResetReporting("reporting context", [] {
    reporting() = ReportingContext();
    waitLog().clear();
    editorLauncher() = nullptr;
});

// QSettings cannot be copied; returning it works only because the object is constructed directly
// in the caller. Each call gives a new object on the same file.
QSettings settingsFile() { return QSettings(ReportingSettings::filePath(), QSettings::IniFormat); }
} // namespace

QString VersionText() { return QStringLiteral("Ver: ") + ProgramVersion(); }
QString ReportingTitle() { return QStringLiteral("POS-Reporting ") + VersionText(); }

namespace ReportingSettings {
QString filePath()
{
    return QFileInfo(Settings::filePath()).dir().filePath(kReportingSettingsName + QStringLiteral(".ini"));
}
QString get(const QString &section, const QString &key, const QString &def)
{
    return settingsFile().value(section + '/' + key, def).toString();
}
void set(const QString &section, const QString &key, const QString &value)
{
    // A named object is needed here because the value is set and then written out with sync() on
    // the same QSettings, so the file is up to date before the function returns.
    QSettings s = settingsFile();
    s.setValue(section + '/' + key, value);
    s.sync();
}
} // namespace ReportingSettings

QString GetLastExecution() { return ReportingSettings::get("LastExecution", "LastExecution"); }
void SaveLastExecution(const QString &formNumber)
{
    ReportingSettings::set("LastExecution", "LastExecution", formNumber.trimmed());
}

DateSpan LoadDateRange()
{
    // Each end falls back to today on its own. Text that has the right form but names no real day,
    // such as a 30th of February, also fails isValid().
    auto read = [](const QString &key) {
        const QDate d = QDate::fromString(ReportingSettings::get("DateRange", key), Qt::ISODate);
        return d.isValid() ? d : QDate::currentDate();
    };
    return {read("FromDate"), read("ToDate")};
}

void SaveDateRange(const DateSpan &range)
{
    // An invalid QDate turns into an empty string, which LoadDateRange later reads as today.
    ReportingSettings::set("DateRange", "FromDate", range.from.toString(Qt::ISODate));
    ReportingSettings::set("DateRange", "ToDate", range.to.toString(Qt::ISODate));
}

void genMsg(const QString &prompt, const QString &title, QWidget *parent)
{
    Ui::msgBox(prompt, Ui::Buttons::Ok, Ui::Icon::Information, title.isEmpty() ? ReportingTitle() : title, parent);
}

void dtMsg(QWidget *parent)
{
    genMsg(QStringLiteral("Please enter a Valid date.\n[ Format should be mm/dd/yyyy ]"), QString(), parent);
}

QString ErrorReportText(const QString &description, const QString &procedure)
{
    const QString rule(80, QChar('-'));
    // Both pointers are null when no window of the program is active or nothing has the focus, so
    // every use below tests them first.
    QWidget *active = QApplication::activeWindow();
    QWidget *control = QApplication::focusWidget();
    QStringList l;
    l << rule << "BEGIN LOG" << QString() << "Error Description: " + description << "In Procedure: " + procedure
      << (active ? "Class: " + QString::fromLatin1(active->metaObject()->className()) : QStringLiteral("Class:"))
      << "Actrive Control Type: " + (control ? QString::fromLatin1(control->metaObject()->className()) : QString())
      << "Active Control Name: " + (control ? control->objectName() : QString())
      << "Current Folder: " + QDir::currentPath() << QString() << "END LOG" << rule;
    return l.join("\r\n");
}

void ShowErrorReport(const QString &description, const QString &procedure, bool silent, QWidget *parent)
{
    // The log is written before the box opens. Once the box is up it would be the active window
    // and hold the focus, and the report would describe it instead of the window that failed.
    qWarning().noquote() << ErrorReportText(description, procedure);
    if (!silent)
        Ui::msgBox(description, Ui::Buttons::Ok, Ui::Icon::Warning, QStringLiteral("Application Defined Error"), parent);
}

void ShowWait(const QString &message)
{
    const QString text = message.trimmed().isEmpty() ? QStringLiteral("Please wait while processing...") : message;
    // The log receives the text as shown, so a blank message is recorded as the default sentence.
    waitLog() << text;
    QWidget *w = theWait.get();
    if (!w) {
        w = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        w->setObjectName("fWait");
        // Closing destroys the window, which is why CloseWait also drops the reference to it.
        w->setAttribute(Qt::WA_DeleteOnClose);
        auto *lay = new QVBoxLayout(w);
        auto *label = new QLabel(w);
        label->setObjectName("Label1");
        label->setAlignment(Qt::AlignCenter);
        QFont f = label->font();
        f.setPointSize(8);
        label->setFont(f);
        lay->addWidget(label);
        w->setMinimumWidth(303); // the designed width; a longer message widens it
        w->setStyleSheet("background-color: white;");
        theWait.set(w);
    }
    w->findChild<QLabel *>("Label1")->setText(text);
    w->setWindowTitle(QString());
    // The size follows the new text, and centring follows the size; centring first would leave a
    // longer message off centre.
    w->adjustSize();
    CenterFormOnScreen(w);
    w->show();
    w->raise();
    // The caller usually goes on working without returning to the event loop, so the window is
    // painted here. User input is left out of this round, so no click or key can start another
    // action in the middle of the caller's work. The wait cursor lasts only for this round and is
    // restored at once, which keeps Qt's cursor stack balanced.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
}

void CloseWait()
{
    if (QWidget *w = theWait.get())
        w->close();
    // With WA_DeleteOnClose the deletion is left to the event loop, so the reference is dropped
    // right away and the next ShowWait builds a new window.
    theWait.clear();
}

QWidget *waitWindow() { return theWait.get(); }
const QStringList &waitMessages() { return waitLog(); }

void ClearForm(QWidget *window)
{
    for (QLineEdit *e : window->findChildren<QLineEdit *>()) {
        // An editable combo box holds a line edit of its own. It is passed over here, so a combo
        // box tagged "skip" does not lose its text through that inner child.
        if (e->property("Tag").toString() == QLatin1String("skip") || qobject_cast<QComboBox *>(e->parentWidget()))
            continue;
        if (e->parentWidget() && e->parentWidget()->inherits("QAbstractSpinBox"))
            continue; // a date box keeps its date
        e->clear();
    }
    for (QComboBox *c : window->findChildren<QComboBox *>())
        if (c->property("Tag").toString() != QLatin1String("skip"))
            c->setCurrentIndex(-1);
    for (QCheckBox *c : window->findChildren<QCheckBox *>())
        c->setChecked(false);
}

// Because this ends by clearing the inputs, a window must call it before filling in its values.
// The caption is taken from lblTitle as it reads at this moment; a later change of the label does
// not reach the caption.
void ApplyFormLook(QWidget *window)
{
    auto *title = window->findChild<QLabel *>("lblTitle");
    window->setWindowTitle(title && !title->text().isEmpty() ? title->text() : ReportingTitle());
    if (auto *info = window->findChild<QLabel *>("lblInfo"))
        info->clear();
    window->setStyleSheet(QStringLiteral(
        "QDialog, QWidget#picDateRange, QWidget#picPara1, QWidget#picPara2, QWidget#picPara3 "
        "{ background-color: rgb(224, 224, 224); }"
        "QWidget#picTop, QWidget#picBott { background-color: white; }"
        "QLabel { color: rgb(29, 98, 120); }"
        "QLineEdit { background-color: white; }"
        "QPushButton { font-family: Tahoma; font-size: 8pt; }"));
    ClearForm(window);
    CenterObject(window);
}

void SetLinkLook(QWidget *label)
{
    // This replaces the label's whole style sheet, so the link look and the selected look undo
    // each other without any clearing in between.
    label->setStyleSheet("color: rgb(0, 0, 192); text-decoration: underline;");
    label->setCursor(Qt::PointingHandCursor);
}

void SetSelectedLinkLook(QWidget *label)
{
    label->setStyleSheet("color: rgb(0, 128, 0); text-decoration: underline;");
    label->setCursor(Qt::PointingHandCursor);
}

int ShowFormModal(QDialog *window)
{
    CenterObject(window);
    return window->exec();
}

int CountQueryRows(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = gConn().exec(sql, values);
    // The rows are stepped through because QSqlQuery::size() gives -1 with drivers that do not
    // report a size.
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

// Zero is not empty, as its text is "0", and neither is a text of blanks.
bool IsEmptyOrNull(const QVariant &value) { return value.isNull() || value.toString().isEmpty(); }

QString SqlQuote(const QString &value, const QString &quote)
{
    const QString q = quote.isEmpty() ? QStringLiteral("\"") : quote;
    QString v = value;
    // Only apostrophes are doubled, whichever quote is asked for: it's with an apostrophe as the
    // quote gives 'it''s'.
    v.replace('\'', QStringLiteral("''"));
    return q + v + q;
}

// Only the path is put together; the folder is not created here. A variable that is set but empty
// counts as not set.
QString ExportFolder(const QString &name)
{
    QString root = qEnvironmentVariable("BRISQUELPOS_EXPORT_DIR");
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/brisquelpos";
    return QDir(root).filePath(name);
}

bool OpenInTextEditor(const QString &path)
{
    if (editorLauncher())
        return editorLauncher()(path);
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    return !opener.isEmpty() && Process::startProgram(opener, {path});
}

// An empty function brings back the real editor, since OpenInTextEditor tests the launcher before
// calling it.
void setTextEditorLauncher(std::function<bool(const QString &)> launcher) { editorLauncher() = std::move(launcher); }

} // namespace pos
