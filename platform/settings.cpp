#include "settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace pos::Settings {

namespace {
std::unique_ptr<QSettings> &store()
{
    static std::unique_ptr<QSettings> s;
    if (!s) {
        QString dir = qEnvironmentVariable("BRISQUELPOS_CONFIG_DIR");
        if (dir.isEmpty())
            dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/brisquelpos";
        QDir().mkpath(dir);
        QString path = dir + "/POS.ini";
        s = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    return s;
}

QString k(const QString &section, const QString &key) { return section + '/' + key; }
}

QString get(const QString &section, const QString &key, const QString &def)
{
    return store()->value(k(section, key), def).toString();
}

void set(const QString &section, const QString &key, const QString &value)
{
    store()->setValue(k(section, key), value);
    store()->sync();
    // The file holds the database password: only its owner reads it.
    QFile::setPermissions(store()->fileName(), QFile::ReadOwner | QFile::WriteOwner);
}

void remove(const QString &section, const QString &key)
{
    store()->remove(k(section, key));
    store()->sync();
}

bool isTrue(const QString &section, const QString &key)
{
    return get(section, key).compare("True", Qt::CaseInsensitive) == 0;
}

void setBool(const QString &section, const QString &key, bool on) { set(section, key, on ? "True" : "False"); }

QString filePath() { return store()->fileName(); }

void reset() { store().reset(); }

} // namespace pos::Settings
