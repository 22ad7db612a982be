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

// The rights of this process as it runs (AT_EACCESS), not those of the
// user who started it.
bool may(const QString &path, int what)
{
    return faccessat(AT_FDCWD, QFile::encodeName(path).constData(), what, AT_EACCESS) == 0;
}

// The file is only ever opened through SQLite, even to read its first
// bytes: a descriptor of its own that this process closed would drop the
// locks another connection of the process holds on the file.
class ReadOnlyLook {
public:
    explicit ReadOnlyLook(const QString &path)
    {
        opened_ = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READONLY, nullptr) ==
                  SQLITE_OK;
        if (opened_) {
            sqlite3_busy_timeout(db_, 10000);
            sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        }
    }
    ~ReadOnlyLook() { sqlite3_close_v2(db_); }
    ReadOnlyLook(const ReadOnlyLook &) = delete;
    ReadOnlyLook &operator=(const ReadOnlyLook &) = delete;

    bool opened() const { return opened_; }

    // Whether the file is an SQLite file as long as its header says: not
    // nothing, a few bytes or other bytes. The length is judged only when
    // no journal of a writer lies beside it (then every page is in the
    // file, and SQLite would make a journal to read it); with one, SQLite
    // judges it when the tables are read.
    bool wholeSqliteFile(const QString &path)
    {
        static const char magic[] = "SQLite format 3";
        sqlite3_file *file = nullptr;
        if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
            !file->pMethods)
            return false;
        unsigned char head[100];
        sqlite3_int64 size = 0;
        if (file->pMethods->xRead(file, head, sizeof head, 0) != SQLITE_OK ||
            std::memcmp(head, magic, sizeof magic) != 0 || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
            return false;
        auto number = [&](int at, int bytes) {
            quint32 v = 0;
            for (int i = 0; i < bytes; ++i)
                v = (v << 8) | head[at + i];
            return v;
        };
        const quint32 pageSize = number(16, 2) == 1 ? 65536 : number(16, 2);
        const quint32 pages = number(28, 4);
        const bool pagesValid = pages > 0 && number(24, 4) == number(92, 4); // the header's own test
        if (pagesValid && QFileInfo(path + "-wal").size() == 0)
            return size >= sqlite3_int64(pages) * pageSize;
        return true;
    }

    // Reads the store's version table. Empty when it is there; kNotAStore
    // when the file is no store; SQLite's own words for anything else (a
    // lock held too long, a failing disk).
    QString storeTables()
    {
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_prepare_v2(db_, R"(SELECT "Version" FROM "SchemaVersion")", -1, &st, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE)
            return {};
        const int primary = sqlite3_extended_errcode(db_) & 0xff;
        if (primary == SQLITE_ERROR || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
            return QString::fromLatin1(kNotAStore);
        return QString::fromUtf8(sqlite3_errmsg(db_));
    }

private:
    sqlite3 *db_ = nullptr;
    bool opened_ = false;
};

} // namespace

QString problem(const QString &path)
{
    const QString unreadable = QStringLiteral("The file cannot be read: %1").arg(path);
    if (!may(path, R_OK))
        return unreadable;
    ReadOnlyLook look(path);
    if (!look.opened())
        return unreadable;
    if (!look.wholeSqliteFile(path))
        return QString::fromLatin1(kNotAStore);
    // Before the tables are read: SQLite reads a store in WAL mode only
    // with its shared-memory file beside it, which it makes if need be.
    const QString folder = QFileInfo(path).absolutePath();
    if (!may(folder, W_OK))
        return QStringLiteral("The folder is read-only: %1").arg(folder);
    if (!may(path, W_OK))
        return QStringLiteral("The file is read-only: %1").arg(path);
    return look.storeTables();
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
