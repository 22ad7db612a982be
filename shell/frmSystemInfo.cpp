/*
 * Collects facts about the program, the system, the database, printers and serial ports as
 * labelled lines, and shows them in a read-only dialog. SystemFacts::read gets them from a
 * replaceable reader if one is set, otherwise from fromSystem. The dialog only displays the facts
 * it is given and gathers nothing itself, so the caller reads first and then builds it.
 */
#include "frmSystemInfo.h"

#include "db.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "general.h"
#include "printers.h"
#include "programstate.h"
#include "stationsettings.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QSysInfo>
#include <QVBoxLayout>

namespace pos {

namespace {
// The static lives inside the function so that it exists at first use, whatever order the files'
// own statics are built in. An empty reader stands for the real system.
SystemFacts::Reader &reader()
{
    static SystemFacts::Reader r;
    return r;
}
// Clears a replaced reader on a reset, so that it does not carry over into later reads.
const ResetStep kResetReader("system facts reader", [] { reader() = nullptr; });

QString listOrNone(const QStringList &items) { return items.isEmpty() ? QStringLiteral("none") : items.join(", "); }

// Adds between one and three lines: just "not connected" without a connection, otherwise the
// engine, its version and, if the configured path can be parsed, the address.
void addDatabase(SystemFacts &f)
{
    if (!gConn().isOpen()) {
        f.lines.emplace_back("Database engine", "not connected");
        return;
    }
    const bool server = gConn().dialect() == Dialect::PostgreSQL;
    f.lines.emplace_back("Database engine", server ? "PostgreSQL" : "SQLite");
    QString version;
    // A failed query costs only the version. The text stays empty, the line reads "unknown", and
    // the remaining facts are still gathered.
    try {
        version = gConn()
                      .scalar(server ? "SELECT current_setting('server_version')" : "SELECT sqlite_version()")
                      .toString();
    } catch (const DbError &e) {
        LogDbFailure("the database's version was not read", e); // shown as "unknown"
    }
    f.lines.emplace_back(server ? "Database server version" : "Database engine version",
                         version.isEmpty() ? QStringLiteral("unknown") : version);
    // The address as the status bar shows it: never the password.
    if (const auto target = DbTarget::parse(StationSettings::value(StationSettings::kDbPath)))
        f.lines.emplace_back("Database", target->describe());
}

std::optional<SystemFacts> fromSystem()
{
    // Without even a kernel type the system is taken as unreadable, and the caller gets no facts
    // instead of a list of blanks.
    if (QSysInfo::kernelType().isEmpty())
        return std::nullopt;
    SystemFacts f;
    f.lines.emplace_back("Program", Ui::kProgramTitle + " " + ProgramVersion());
    f.lines.emplace_back("Operating system", QSysInfo::prettyProductName());
    f.lines.emplace_back("Kernel", QSysInfo::kernelType() + " " + QSysInfo::kernelVersion());
    f.lines.emplace_back("Architecture", QSysInfo::currentCpuArchitecture());
    f.lines.emplace_back("Qt version", QString::fromLatin1(qVersion()));
    addDatabase(f);
    QStringList printers = Printers::installed();
    const QString standard = Printers::systemDefault();
    // The loop variable is a reference, so the mark is added in the list itself. If no installed
    // name equals the default, none is marked.
    for (QString &p : printers)
        if (p == standard)
            p += " (default)";
    f.lines.emplace_back("Printers", listOrNone(printers));
    QStringList ports;
    for (const QSerialPortInfo &p : QSerialPortInfo::availablePorts())
        ports << p.systemLocation();
    f.lines.emplace_back("Serial ports", listOrNone(ports));
    return f;
}
} // namespace

QString SystemFacts::text() const
{
    QStringList out;
    // Gives one line for each fact in the order it was added, such as "Printers: none".
    for (const auto &[what, value] : lines)
        out << what + ": " + value;
    return out.join('\n');
}

// A reader that is set has the last word: if it returns nullopt, the real system is not asked
// instead.
std::optional<SystemFacts> SystemFacts::read() { return reader() ? reader()() : fromSystem(); }

// Passing an empty reader brings back reading from the system.
void SystemFacts::setReader(Reader r) { reader() = std::move(r); }

frmSystemInfo::frmSystemInfo(const SystemFacts &facts, QWidget *parent) : QDialog(parent)
{
    setObjectName("frmSystemInfo");
    setWindowTitle("System Information");
    FitTitle(this);
    auto *v = new QVBoxLayout(this);
    // The text is taken once, here; facts that change while the dialog is open are not followed.
    txtFacts = new QPlainTextEdit(facts.text(), this);
    txtFacts->setObjectName("txtFacts");
    txtFacts->setReadOnly(true);
    txtFacts->setMinimumSize(480, 220);
    v->addWidget(txtFacts);
    auto *h = new QHBoxLayout;
    h->addStretch();
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    h->addWidget(cmdOK);
    v->addLayout(h);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace pos
