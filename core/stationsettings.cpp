/*
 * Reads and writes single station settings through Settings and decides what a blank or odd text
 * counts as. Nothing is cached here, so each call asks Settings again.
 */
#include "stationsettings.h"

#include "paths.h"
#include "settings.h"

namespace pos::StationSettings {

QString value(const Key &k)
{
    const QString v = Settings::get(k.section, k.key);
    // A text of spaces counts as blank, but a filled one comes back untrimmed, so readers trim
    // before comparing.
    return v.trimmed().isEmpty() ? QString::fromLatin1(k.def) : v;
}

bool isOn(const Key &k) { return value(k).trimmed().compare("True", Qt::CaseInsensitive) == 0; }

void set(const Key &k, const QString &v) { Settings::set(k.section, k.key, v); }

void setOn(const Key &k, bool on) { Settings::setBool(k.section, k.key, on); }

std::optional<bool> touchScreen()
{
    const QString v = Settings::get(kTouchScreen.section, kTouchScreen.key).trimmed();
    if (v == "True")
        return true;
    if (v == "False")
        return false;
    return std::nullopt;
}

int quantityLength()
{
    bool ok = false;
    const int n = value(kQtyCharacters).trimmed().toInt(&ok);
    // "0" is kept as 0, while "-1" or "abc" gives 3.
    return ok && n >= 0 ? n : 3;
}

bool useWic(bool previous)
{
    const QString v = Settings::get(kUseWic.section, kUseWic.key).trimmed();
    if (v.compare("True", Qt::CaseInsensitive) == 0)
        return true;
    if (v.isEmpty() || v.compare("False", Qt::CaseInsensitive) == 0)
        return false;
    bool number = false;
    const double d = v.toDouble(&number);
    // "2" gives true, "0.0" gives false and "maybe" hands back previous.
    return number ? d != 0 : previous;
}

QString receiptReportFolder()
{
    return Paths::dataPath(value(kReceiptColumns).trimmed() == "80" ? "reports/80ColumnReports" : "reports/40ColumnReports");
}

} // namespace pos::StationSettings
