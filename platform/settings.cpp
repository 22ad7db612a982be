#include "settings.h"

#include "storefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <memory>

namespace pos::Settings {

namespace {

// The file is read and written by our own INI reader and writer, so that
// every value is the text it holds. Qt's own INI format reads a value with
// commas as a list (ComSettings=9600,n,8,1 would read as nothing), takes
// ";" for the start of a comment and backslashes for escapes.
//
//   [Section]
//   Key=text            the text after "=", blanks around it dropped
//   Key="  text  "      between double quotes: kept exactly; inside them
//                       \" and \\ stand for " and \ (also \t, \r, \n)
//   ; or # at the start of a line: a comment
//
// Section and key names may hold %XX escapes (what Qt's format wrote for
// characters outside letters and digits).

QString decodeName(const QString &name)
{
    if (!name.contains('%'))
        return name;
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        bool ok = false;
        if (name[i] == '%' && i + 5 < name.size() && name[i + 1] == 'U') {
            const uint u = name.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(u));
                i += 5;
                continue;
            }
        }
        if (name[i] == '%' && i + 2 < name.size()) {
            const uint b = name.mid(i + 1, 2).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(b));
                i += 2;
                continue;
            }
        }
        out += name[i];
    }
    return out;
}

QString encodeName(const QString &name)
{
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool edge = (i == 0 || i == name.size() - 1) && c.isSpace();
        const bool special = c == '%' || c == '=' || c == '[' || c == ']' || c == ';' || c == '#' || c == '"' ||
                             c == '\\' || c.unicode() < 0x20;
        if (edge || special)
            out += c.unicode() < 0x100 ? QStringLiteral("%%1").arg(c.unicode(), 2, 16, QChar('0')).toUpper()
                                       : QStringLiteral("%U%1").arg(c.unicode(), 4, 16, QChar('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString unquote(const QString &quoted) // without its two quotes
{
    QString out;
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        QChar c = quoted[i];
        if (c == '\\' && i + 1 < quoted.size()) {
            const QChar n = quoted[++i];
            c = n == 't' ? QChar('\t') : n == 'r' ? QChar('\r') : n == 'n' ? QChar('\n') : n;
        }
        out += c;
    }
    return out;
}

QString valueText(const QString &raw)
{
    const QString v = raw.trimmed();
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
        return unquote(v.mid(1, v.size() - 2));
    return v;
}

QString writtenValue(const QString &v)
{
    bool plain = v == v.trimmed() && !v.startsWith('"');
    for (QChar c : v)
        plain = plain && c.unicode() >= 0x20;
    if (plain)
        return v;
    QString out = "\"";
    for (QChar c : v) {
        if (c == '\t')
            out += QStringLiteral("\\t");
        else if (c == '\r')
            out += QStringLiteral("\\r");
        else if (c == '\n')
            out += QStringLiteral("\\n");
        else
            out += (c == '"' || c == '\\') ? QString('\\') + c : QString(c);
    }
    return out + '"';
}

bool readIni(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray bytes = device.readAll();
    auto utf8 = QStringDecoder(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) // a file written in a Windows code page
        text = QString::fromLatin1(bytes);
    QString section = "General";
    for (QStringView line : QStringView(text).split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            const qsizetype end = line.indexOf(']');
            section = decodeName(line.mid(1, end < 0 ? -1 : end - 1).trimmed().toString());
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QString key = decodeName(line.left(eq).trimmed().toString());
        if (!key.isEmpty())
            map.insert(section + '/' + key, valueText(line.mid(eq + 1).toString()));
    }
    return true;
}

bool writeIni(QIODevice &device, const QSettings::SettingsMap &map)
{
    QString out, section;
    bool first = true;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const qsizetype slash = it.key().indexOf('/');
        const QString s = slash < 0 ? QStringLiteral("General") : it.key().left(slash);
        const QString key = slash < 0 ? it.key() : it.key().mid(slash + 1);
        if (first || s != section) {
            out += (first ? "[" : "\n[") + encodeName(s) + "]\n";
            section = s;
            first = false;
        }
        out += encodeName(key) + '=' + writtenValue(it.value().toString()) + '\n';
    }
    return device.write(out.toUtf8()) >= 0;
}

QSettings::Format iniFormat()
{
    static const QSettings::Format f = QSettings::registerFormat("ini", readIni, writeIni, Qt::CaseSensitive);
    return f;
}

std::unique_ptr<QSettings> &store()
{
    static std::unique_ptr<QSettings> s;
    if (!s) {
        QString dir = qEnvironmentVariable("BRISQUELPOS_CONFIG_DIR");
        if (dir.isEmpty())
            dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/brisquelpos";
        QDir().mkpath(dir);
        QString path = dir + "/POS.ini";
        // The file holds the database password: only its owner reads it.
        StoreFile::narrow(path, "the station settings");
        s = std::make_unique<QSettings>(path, iniFormat());
    }
    return s;
}

QString k(const QString &section, const QString &key) { return section + '/' + key; }

// A new file is made its owner's before its first byte; the writes that
// follow replace it by a file with its rights.
void sync()
{
    if (!QFileInfo::exists(store()->fileName()))
        StoreFile::createPrivate(store()->fileName());
    store()->sync();
}
}

QString get(const QString &section, const QString &key, const QString &def)
{
    return store()->value(k(section, key), def).toString();
}

void set(const QString &section, const QString &key, const QString &value)
{
    store()->setValue(k(section, key), value);
    sync();
}

void remove(const QString &section, const QString &key)
{
    store()->remove(k(section, key));
    sync();
}

bool isTrue(const QString &section, const QString &key)
{
    return get(section, key).compare("True", Qt::CaseInsensitive) == 0;
}

void setBool(const QString &section, const QString &key, bool on) { set(section, key, on ? "True" : "False"); }

QString filePath() { return store()->fileName(); }

void reset() { store().reset(); }

} // namespace pos::Settings
