/*
 * Holds the session and the shift counters as function-local statics, created on first use.
 */
#include "session.h"

#include "settings.h"

namespace pos {

Session &session()
{
    static Session s;
    return s;
}

ShiftCounters &shift()
{
    static ShiftCounters s;
    return s;
}

QString registerNumber() { return Settings::get("Current", "CHecked"); }

} // namespace pos
