/*
 * Reads and writes station settings by Key through Settings, giving the key's default when the
 * stored text is blank.
 */
#include "stationsettings.h"

#include "paths.h"
#include "settings.h"

namespace pos::StationSettings {

QString value(const Key &k)
{
    const QString v = Settings::get(k.section, k.key);
    // Trimming serves just the blank test: a stored value comes back with its spaces.
    return v.trimmed().isEmpty() ? QString::fromLatin1(k.def) : v;
}

bool isOn(const Key &k) { return value(k).trimmed().compare("True", Qt::CaseInsensitive) == 0; }

void set(const Key &k, const QString &v) { Settings::set(k.section, k.key, v); }

void setOn(const Key &k, bool on) { Settings::setBool(k.section, k.key, on); }

QString receiptReportFolder()
{
    return Paths::dataPath(value(kReceiptColumns).trimmed() == "80" ? "reports/80ColumnReports" : "reports/40ColumnReports");
}

} // namespace pos::StationSettings
