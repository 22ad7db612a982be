#pragma once
// The stores of the reporting benchmarks: one for each engine (and size),
// made when the first benchmark that needs it runs, so that one run of the
// program measures SQLite and then, when the test server is there,
// PostgreSQL.
#include "benchdb.h"
#include "reportingcommon.h"

#include <QDir>
#include <functional>
#include <string>

namespace pos::bench {

// The settings and export folders of the run, in its temporary folder.
inline void useFolders(const QTemporaryDir &dir)
{
    qputenv("BRISQUELPOS_CONFIG_DIR", QDir(dir.path()).filePath("config").toUtf8());
    qputenv("BRISQUELPOS_EXPORT_DIR", QDir(dir.path()).filePath("exports").toUtf8());
    Settings::reset();
}

class StoreOnDemand {
public:
    // make fills the new, empty store at the target (the connection is open).
    using Make = std::function<bool(int size, std::string *why)>;
    StoreOnDemand(QString name, Make make) : name_(std::move(name)), make_(std::move(make)) {}

    bool use(benchmark::State &state, const QTemporaryDir &dir, bool postgres, int size = 0)
    {
        if (!made_ || postgres_ != postgres || size_ != size) {
            made_ = true;
            postgres_ = postgres;
            size_ = size;
            why_.clear();
            ready_ = open(dir) && make_(size, &why_);
        }
        if (!ready_)
            state.SkipWithError(why_.c_str());
        return ready_;
    }

private:
    bool open(const QTemporaryDir &dir)
    {
        useFolders(dir);
        gConn().close();
        const QString db = QStringLiteral("%1_%2").arg(name_).arg(size_);
        std::optional<QString> target = postgres_ ? freshServerDatabase(db, &why_)
                                                  : std::optional<QString>(dir.filePath(db + ".db"));
        if (!target)
            return false;
        QString error;
        if (!gConn().create(*target, QString(), &error)) {
            why_ = error.toStdString();
            return false;
        }
        Settings::set("DBPATH", "PATH", *target);
        return true;
    }

    QString name_;
    Make make_;
    bool made_ = false, postgres_ = false, ready_ = false;
    int size_ = 0;
    std::string why_;
};

} // namespace pos::bench
