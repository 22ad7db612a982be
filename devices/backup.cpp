#include "backup.h"

#include "db.h"
#include "dbfailure.h"
#include "settings.h"
#include "stationsettings.h"
#include "storefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>
#include <optional>

namespace pos::Backup {

namespace {

// The copy is written to a file beside the destination, its owner's only
// from its first byte (a backup holds all the store holds), and put in
// place of the destination once whole: an existing backup is replaced
// only by a complete one. write() makes the copy in the file it is given
// and returns why it could not, or an empty text.
bool writeThenPlace(const QString &destination, const std::function<QString(const QString &)> &write,
                    QString *error)
{
    const QString temp = QFileInfo(destination).absolutePath() + "/." + QFileInfo(destination).fileName() + ".part";
    QFile::remove(temp);
    QString failure;
    if (!StoreFile::createPrivate(temp, &failure))
        failure = "The copy could not be made beside " + destination + ": " + failure;
    else
        failure = write(temp);
    if (failure.isEmpty() && QFileInfo(temp).size() == 0)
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

bool sqliteBackup(const QString &source, const QString &destination, QString *error)
{
    if (!QFileInfo::exists(source)) {
        if (error) *error = "The source database " + source + " does not exist.";
        return false;
    }
    return writeThenPlace(destination, [&](const QString &temp) {
        // The program's own connection when the source is the open
        // database, else a connection of its own.
        const bool own = gConn().isOpen() && gConn().dialect() == Dialect::SQLite &&
                         QFileInfo(gConn().qt().databaseName()).canonicalFilePath() ==
                             QFileInfo(source).canonicalFilePath();
        QString failure;
        if (own) {
            try {
                gConn().exec("VACUUM INTO ?", {temp});
            } catch (const DbError &e) {
                LogDbFailure("backup copy failed", e);
                failure = QStringLiteral("the database could not be copied");
            }
            return failure;
        }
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
        return failure;
    }, error);
}

// One line of a libpq password file that matches every server, database
// and user: pg_dump is given it for this one run. ":" and "\" are escaped.
QByteArray passFileLine(const QString &password)
{
    QString escaped = password;
    escaped.replace('\\', "\\\\").replace(':', "\\:");
    return "*:*:*:*:" + escaped.toUtf8() + '\n';
}

bool serverBackup(const DbTarget &t, const QString &destination, QString *error)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password goes to pg_dump in a file of a folder of this run that
    // only this user may enter (another process of the same user reads
    // its environment), and both are gone when the run ends, whatever its
    // outcome.
    std::optional<QTemporaryDir> passFolder;
    const QString password = StationSettings::value(StationSettings::kDbPassword);
    if (!password.isEmpty()) {
        passFolder.emplace(QDir::tempPath() + "/brisquelpos-pgpass-XXXXXX");
        const QString passFile = passFolder->filePath("pgpass");
        QString why;
        if (!passFolder->isValid() || !StoreFile::createPrivate(passFile, &why)) {
            if (error) *error = "The password could not be handed to pg_dump: " + why;
            return false;
        }
        QFile f(passFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(passFileLine(password)) < 0 || !f.flush()) {
            if (error) *error = "The password could not be handed to pg_dump.";
            return false;
        }
        f.close();
        env.remove("PGPASSWORD");
        env.insert("PGPASSFILE", passFile);
    }
    return writeThenPlace(destination, [&](const QString &temp) {
        QProcess p;
        p.setProcessEnvironment(env);
        QStringList args = {"--format=custom", "--file", temp, "--dbname", t.dbname, "--port", QString::number(t.port)};
        if (!t.host.isEmpty())
            args << "--host" << t.host;
        if (!t.user.isEmpty())
            args << "--username" << t.user;
        args << "--no-password";
        p.start("pg_dump", args);
        if (!p.waitForStarted(10000))
            return QStringLiteral("pg_dump could not be started.");
        p.waitForFinished(-1);
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return QString();
        const QString said = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return said.isEmpty() ? QStringLiteral("pg_dump ended with code %1.").arg(p.exitCode()) : said;
    }, error);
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
