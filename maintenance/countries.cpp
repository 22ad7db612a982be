/*
 * Turns a text file into a list of names, in file order and with duplicates kept.
 */
#include "countries.h"

#include "paths.h"

#include <QFile>
#include <QTextStream>

namespace pos {

QStringList ReadCountries(const QString &path)
{
    QStringList countries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return countries;
    QTextStream in(&file);
    while (!in.atEnd()) {
        QString line = in.readLine();
        // A carriage return still left at the end would become part of the name.
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            countries << line;
    }
    return countries;
}

QString countriesPath() { return Paths::dataPath("resources/countries.txt"); }

} // namespace pos
