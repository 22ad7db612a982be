#include "db.h"
#include "demomonth.h"
#include "general.h"
#include "process.h"
#include "schema.h"
#include "settings.h"
#include "startup.h"
#include "wiring.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace pos;

namespace {

// Options of the window system that QApplication takes for itself: a
// command line that only has these besides ours still starts the station.
bool isWindowSystemOption(const QString &name)
{
    static const QStringList names = {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                                      "qwindowicon", "qwindowtitle", "reverse", "session", "display", "geometry",
                                      "style", "stylesheet", "widgetcount", "nograb", "dograb", "sync",
                                      "qmljsdebugger"};
    return names.contains(name);
}

// What Qt says while the window system starts. A start without a display
// ends in a fatal message (an abort): the person is told why in one line
// and the program ends with code 1. Once started, what was held is passed
// on as it would have been.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<HeldMessage> &heldMessages()
{
    static QList<HeldMessage> held;
    return held;
}

void whileStarting(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        heldMessages().push_back({type, QByteArray(context.category), text});
        return;
    }
    // The platform's own warning says what failed ("could not connect to
    // display :0"); Qt's closing words name no cause.
    QString why = text.section('\n', 0, 0).trimmed();
    for (const HeldMessage &m : heldMessages())
        if (m.category.startsWith("qt.qpa.") && m.category != "qt.qpa.plugin") {
            why = m.text.trimmed();
            if (m.category == "qt.qpa.xcb" && qEnvironmentVariableIsEmpty("DISPLAY"))
                why = QStringLiteral("DISPLAY is not set");
            break;
        }
    std::fprintf(stderr, "brisquelpos: no display to start the station on: %s\n", qPrintable(why));
    std::fflush(stderr);
    std::_Exit(1);
}

void passOnHeld(QtMessageHandler handler)
{
    if (handler)
        for (const HeldMessage &m : heldMessages())
            handler(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.constData()), m.text);
    heldMessages().clear();
}

// The database --use-database names must be there: a file for SQLite, a
// well-formed address for a server (reached only when the station starts).
QString unusableDatabase(const QString &path)
{
    const std::optional<DbTarget> target = DbTarget::parse(path);
    if (!target)
        return QStringLiteral("not a database path or address: %1").arg(path);
    if (target->dialect == Dialect::SQLite && !QFileInfo(target->path).isFile())
        return QStringLiteral("no database at %1").arg(target->path);
    return {};
}

} // namespace

// brisquelpos                       start the station
// brisquelpos --use-database PATH  set this station to a store database and end
// brisquelpos --new-database PATH [--demo]
//                                   make a new store database (an SQLite file, or
//                                   postgresql://user@host:port/db), set this
//                                   station to it and end
// brisquelpos --help | --version   say what the program takes, or which it is
int main(int argc, char **argv)
{
    QCommandLineParser cl;
    cl.setApplicationDescription("BrisquelPOS point of sale");
    cl.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = cl.addHelpOption();
    const QCommandLineOption version = cl.addVersionOption();
    QCommandLineOption newDb("new-database", "Create a new store database at PATH and use it.", "PATH");
    QCommandLineOption demo("demo", "Fill the new database with the demo store.");
    QCommandLineOption skip(Process::kSkipSplash.mid(2), "Start without the splash screen.");
    QCommandLineOption useDb("use-database", "Set this station to the store database at PATH and end.", "PATH");
    cl.addOption(newDb);
    cl.addOption(useDb);
    cl.addOption(demo);
    cl.addOption(skip);

    // Everything but starting the station needs no window system: it runs
    // on a server, over ssh or in a set-up script too. The command line is
    // read once before any application object exists to tell which.
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    bool windowless = false;
    if (cl.parse(raw)) {
        windowless = cl.isSet(help) || cl.isSet("help-all") || cl.isSet(version) || cl.isSet(newDb) ||
                     cl.isSet(useDb);
    } else {
        // A mistake is reported without a window, unless it may be an
        // option of the window system that QApplication takes away.
        const QStringList unknown = cl.unknownOptionNames();
        windowless = unknown.isEmpty() || !std::all_of(unknown.begin(), unknown.end(), isWindowSystemOption);
    }

    std::unique_ptr<QCoreApplication> owner;
    if (windowless) {
        owner = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        const QtMessageHandler before = qInstallMessageHandler(whileStarting);
        owner = std::make_unique<QApplication>(argc, argv);
        qInstallMessageHandler(before);
        passOnHeld(before);
    }
    QCoreApplication &app = *owner;
    QCoreApplication::setApplicationName("POS");
    QCoreApplication::setApplicationVersion(ProgramVersion());
    if (!windowless)
        QApplication::setApplicationDisplayName("BrisquelPOS");
    cl.process(app); // --help, --version and mistakes end here

    if (cl.isSet(useDb)) {
        if (const QString why = unusableDatabase(cl.value(useDb)); !why.isEmpty()) {
            std::fprintf(stderr, "brisquelpos: cannot use the database: %s\n", qPrintable(why));
            return 1;
        }
        StationSettings::set(StationSettings::kDbPath, cl.value(useDb));
        return 0;
    }
    if (cl.isSet(newDb)) {
        const QString path = cl.value(newDb);
        QString why;
        if (!gConn().create(path, StationSettings::value(StationSettings::kDbPassword), &why)) {
            std::fprintf(stderr, "brisquelpos: cannot create the database: %s\n", qPrintable(why));
            return 1;
        }
        if (cl.isSet(demo)) {
            try {
                loadDemoStore();
            } catch (const DbError &e) {
                std::fprintf(stderr, "brisquelpos: demo data not loaded: %s\n", e.what());
                return 1;
            }
        }
        gConn().close();
        StationSettings::set(StationSettings::kDbPath, path);
        std::printf("New database at %s; this station now uses it.\n", qPrintable(path));
        return 0;
    }

    wireSubsystems();
    if (Main(QCoreApplication::arguments()) == StartResult::Quit)
        return 0;
    int rc = app.exec();
    gConn().close();
    return rc;
}
