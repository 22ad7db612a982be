/*
 * Holds one StoreInfo for the whole program, handed out read-only by storeInfo and replaced as a
 * whole by LoadLocationInfo; the reset step empties it again.
 */
#include "storeinfo.h"

#include "db.h"
#include "programstate.h"

#include <QtDebug>

namespace pos {

namespace {
StoreInfo &info()
{
    static StoreInfo s;
    return s;
}
const ResetStep kResetStore("store identity", [] { info() = StoreInfo(); });
} // namespace

const StoreInfo &storeInfo() { return info(); }

void LoadLocationInfo()
{
    try {
        QSqlQuery q = gConn().exec(
            R"(SELECT "LocationName", "AddressOne", "AddressTwo", "City", "State", "ZipCode", "Country", "Phone", "Fax" FROM "LocationInfo" ORDER BY "OneRow")");
        StoreInfo s;
        if (!q.next()) {
            s.gLocationName = QStringLiteral("Demo Location Name");
        } else {
            // Same order as the columns of the SELECT, since each is filled by its index; a column
            // added to one must be added to the other and to the loop's count.
            QString *fields[] = {&s.gLocationName, &s.gAddressOne, &s.gAddressTwo, &s.gCity, &s.gState,
                                 &s.gZipCode,      &s.gCountry,    &s.gPhone,      &s.gFax};
            for (int i = 0; i < 9; ++i)
                *fields[i] = q.value(i).toString();
        }
        info() = s;
    } catch (const DbError &e) {
        qWarning().noquote() << "store identity not loaded:" << e.text();
    }
}

} // namespace pos
