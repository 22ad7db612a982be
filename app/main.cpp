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
#include <algorithm>
#include <cstdio>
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

    std::unique_ptr<QCoreApplication> owner(windowless ? new QCoreApplication(argc, argv)
                                                       : new QApplication(argc, argv));
    QCoreApplication &app = *owner;
    QCoreApplication::setApplicationName("POS");
    QCoreApplication::setApplicationVersion(ProgramVersion());
    if (!windowless)
        QApplication::setApplicationDisplayName("BrisquelPOS");
    cl.process(app); // --help, --version and mistakes end here

    if (cl.isSet(useDb)) {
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
