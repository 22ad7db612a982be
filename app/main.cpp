#include "db.h"
#include "schema.h"
#include "seed.h"
#include "settings.h"
#include "startup.h"
#include "process.h"
#include "wiring.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <memory>

using namespace pos;

// brisquelpos                       start the station
// brisquelpos --use-database PATH  set this station to a store database and end
// brisquelpos --new-database PATH [--demo]
//                                   make a new store database (an SQLite file, or
//                                   postgresql://user@host:port/db), set this
//                                   station to it and end
int main(int argc, char **argv)
{
    // Making or choosing a database needs no window system (it runs on a
    // server or in a set-up script too).
    bool setupOnly = false;
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--new-database") == 0 || qstrcmp(argv[i], "--use-database") == 0)
            setupOnly = true;
    std::unique_ptr<QCoreApplication> owner(setupOnly ? new QCoreApplication(argc, argv) : new QApplication(argc, argv));
    QCoreApplication &app = *owner;
    QCoreApplication::setApplicationName("POS");
    if (!setupOnly)
        QApplication::setApplicationDisplayName("BrisquelPOS");

    QCommandLineParser cl;
    cl.setApplicationDescription("BrisquelPOS point of sale");
    cl.addHelpOption();
    QCommandLineOption newDb("new-database", "Create a new store database at PATH and use it.", "PATH");
    QCommandLineOption demo("demo", "Fill the new database with the demo store.");
    QCommandLineOption skip(Process::kSkipSplash.mid(2), "Start without the splash screen.");
    QCommandLineOption useDb("use-database", "Set this station to the store database at PATH and end.", "PATH");
    cl.addOption(newDb);
    cl.addOption(useDb);
    cl.addOption(demo);
    cl.addOption(skip);
    cl.process(app);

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
                loadDemoData(gConn());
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
