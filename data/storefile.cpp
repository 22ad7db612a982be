#include "storefile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pos::StoreFile {

namespace {

quint32 bigEndian(const QByteArray &b, int at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// Whether the first 100 bytes are an SQLite file's header, and the file
// is as long as the header says. The length is judged only when no
// journal of a writer lies beside it: then every page is in the file.
bool wholeSqliteFile(const QByteArray &head, qint64 size, const QString &path)
{
    static const QByteArray magic("SQLite format 3\0", 16);
    if (head.size() < 100 || !head.startsWith(magic))
        return false;
    const quint32 pageSize = bigEndian(head, 16, 2) == 1 ? 65536 : bigEndian(head, 16, 2);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return false;
    const quint32 pages = bigEndian(head, 28, 4);
    const bool pagesValid = pages > 0 && bigEndian(head, 24, 4) == bigEndian(head, 92, 4);
    if (pagesValid && QFileInfo(path + "-wal").size() == 0)
        return size >= qint64(pages) * pageSize;
    return true;
}

bool mayWrite(const QString &path)
{
    // The rights of this process as it runs (AT_EACCESS), not those of
    // the user who started it.
    return faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// Reads the store's version table on a read-only connection. Empty when
// it is there; kNotAStore when the file is no store; SQLite's own words
// for anything else (a lock held too long, a failing disk).
QString probe(const QString &path)
{
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QString why;
    auto judge = [&](int code) {
        const int primary = code & 0xff;
        if (primary == SQLITE_ERROR || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
            why = kNotAStore;
        else
            why = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    };
    if (rc != SQLITE_OK) {
        judge(rc);
    } else {
        sqlite3_busy_timeout(db, 10000);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_stmt *st = nullptr;
        rc = sqlite3_prepare_v2(db, R"(SELECT "Version" FROM "SchemaVersion")", -1, &st, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            judge(sqlite3_extended_errcode(db));
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return why;
}

} // namespace

QString problem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The file cannot be read: %1").arg(path);
    const QByteArray head = file.read(100);
    if (!wholeSqliteFile(head, file.size(), path))
        return QString::fromLatin1(kNotAStore);
    file.close();
    const QString folder = QFileInfo(path).absolutePath();
    if (!mayWrite(folder))
        return QStringLiteral("The folder is read-only: %1").arg(folder);
    if (!mayWrite(path))
        return QStringLiteral("The file is read-only: %1").arg(path);
    return probe(path);
}

bool createPrivate(const QString &path, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = errno == EEXIST ? QStringLiteral("A file already exists at %1").arg(path)
                                     : QStringLiteral("The file %1 cannot be made: %2").arg(path, strerror(errno));
        return false;
    }
    ::close(fd);
    return true;
}

bool narrow(const QString &path, const QString &what)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) != 0 || (st.st_mode & 077) == 0)
        return false;
    const mode_t was = st.st_mode & 07777, now = was & ~mode_t(077);
    if (::chmod(name.constData(), now) != 0) {
        qWarning().noquote() << QStringLiteral("%1 (%2) can be read by others, mode %3, and could not be narrowed: %4")
                                    .arg(path, what)
                                    .arg(was, 4, 8, QChar('0'))
                                    .arg(strerror(errno));
        return false;
    }
    qInfo().noquote() << QStringLiteral("%1 (%2) could be read by others, mode %3; now only its owner may, mode %4")
                             .arg(path, what)
                             .arg(was, 4, 8, QChar('0'))
                             .arg(now, 4, 8, QChar('0'));
    return true;
}

} // namespace pos::StoreFile
