#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace pos::Paths {

QString appFolder()
{
    QString d = QCoreApplication::applicationDirPath();
    while (d.size() > 1 && d.endsWith('/'))
        d.chop(1);
    return d;
}

QString dataPath(const QString &relative)
{
    QString env = qEnvironmentVariable("BRISQUELPOS_DATA_DIR");
    if (!env.isEmpty())
        return QDir(env).filePath(relative);
    const QStringList roots = {appFolder(), appFolder() + "/../share/brisquelpos", QStringLiteral(BRISQUELPOS_SOURCE_DIR)};
    for (const QString &r : roots) {
        QString p = QDir(r).filePath(relative);
        if (QFileInfo::exists(p))
            return QDir::cleanPath(p);
    }
    return QDir(QStringLiteral(BRISQUELPOS_SOURCE_DIR)).filePath(relative);
}

} // namespace pos::Paths
