#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// The resources of a static library are linked into a program only when
// something names them; Q_INIT_RESOURCE does (and registers them), and may
// not stand inside a namespace.
static void registerProgramResources() { Q_INIT_RESOURCE(resources); }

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

QString resource(const QString &relative)
{
    static const bool registered = (registerProgramResources(), true);
    Q_UNUSED(registered);
    return QStringLiteral(":/") + relative;
}

} // namespace pos::Paths
