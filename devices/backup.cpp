#include "backup.h"

#include "db.h"
#include "dbfailure.h"
#include "settings.h"
#include "stationsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QUuid>

namespace pos::Backup {

namespace {

bool sqliteBackup(const QString &source, const QString &destination, QString *error)
{
    if (!QFileInfo::exists(source)) {
        if (error) *error = "The source database " + source + " does not exist.";
        return false;
    }
    const QString temp = QFileInfo(destination).absolutePath() + "/." + QFileInfo(destination).fileName() + ".part";
    QFile::remove(temp);
    // The program's own connection when the source is the open database,
    // else a connection of its own.
    const bool own = gConn().isOpen() && gConn().dialect() == Dialect::SQLite &&
                     QFileInfo(gConn().qt().databaseName()).canonicalFilePath() == QFileInfo(source).canonicalFilePath();
    QString failure;
    if (own) {
        try {
            gConn().exec("VACUUM INTO ?", {temp});
        } catch (const DbError &e) {
            LogDbFailure("backup copy failed", e);
            failure = QStringLiteral("the database could not be copied");
        }
    } else {
        const QString name = "backup-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(source);
            db.setConnectOptions("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000");
            if (!db.open()) {
                failure = db.lastError().text();
            } else {
                QSqlQuery q(db);
                q.prepare("VACUUM INTO ?");
                q.addBindValue(temp);
                if (!q.exec())
                    failure = q.lastError().text();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    if (failure.isEmpty() && !QFileInfo::exists(temp))
        failure = "The copy was not written.";
    if (failure.isEmpty()) {
        QFile::remove(destination);
        if (!QFile::rename(temp, destination))
            failure = "The copy could not be put in place of " + destination + ".";
    }
    QFile::remove(temp);
    if (!failure.isEmpty()) {
        if (error) *error = failure;
        return false;
    }
    return true;
}

bool serverBackup(const DbTarget &t, const QString &destination, QString *error)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString password = StationSettings::value(StationSettings::kDbPassword);
    if (!password.isEmpty())
        env.insert("PGPASSWORD", password);
    p.setProcessEnvironment(env);
    QStringList args = {"--format=custom", "--file", destination, "--dbname", t.dbname, "--port", QString::number(t.port)};
    if (!t.host.isEmpty())
        args << "--host" << t.host;
    if (!t.user.isEmpty())
        args << "--username" << t.user;
    args << "--no-password";
    p.start("pg_dump", args);
    if (!p.waitForStarted(10000)) {
        if (error) *error = "pg_dump could not be started.";
        return false;
    }
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error) *error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        QFile::remove(destination);
        return false;
    }
    return true;
}

} // namespace

bool backupDatabase(const QString &source, const QString &destination, QString *error)
{
    if (destination.trimmed().isEmpty()) {
        if (error) *error = "No destination.";
        return false;
    }
    const auto target = DbTarget::parse(source);
    if (!target) {
        if (error) *error = "The source is not a database.";
        return false;
    }
    if (target->dialect == Dialect::PostgreSQL)
        return serverBackup(*target, destination, error);
    if (QFileInfo(target->path).canonicalFilePath() == QFileInfo(destination).canonicalFilePath()) {
        if (error) *error = "The destination is the database itself.";
        return false;
    }
    return sqliteBackup(target->path, destination, error);
}

std::optional<Schedule> loadSchedule()
{
    QSqlQuery q = gConn().exec(R"(SELECT "Source", "Destination", "BackUpType", "ScheduledTime", "DateEntered", "DateTo"
                                  FROM "Backup" ORDER BY "OneRow")");
    if (!q.next())
        return std::nullopt;
    Schedule s;
    s.Source = q.value(0).toString();
    s.Destination = q.value(1).toString();
    s.BackUpType = q.value(2).toString();
    s.ScheduledTime = q.value(3).toString();
    s.DateEntered = q.value(4).toDate();
    s.DateTo = q.value(5).toDate();
    return s;
}

void saveSchedule(const std::optional<Schedule> &s)
{
    Transaction tx;
    gConn().exec(R"(DELETE FROM "Backup")");
    if (s) {
        auto date = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); };
        gConn().insert("Backup", {{"Source", s->Source},
                                  {"Destination", s->Destination},
                                  {"BackUpType", s->BackUpType},
                                  {"ScheduledTime", s->ScheduledTime},
                                  {"DateEntered", date(s->DateEntered)},
                                  {"DateTo", date(s->DateTo)}});
    }
    tx.commit();
}

} // namespace pos::Backup
