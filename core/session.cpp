/*
 * Holds the program's one session and one shift record as function statics, and registers reset
 * steps that overwrite both with freshly constructed values.
 */
#include "session.h"

#include "programstate.h"
#include "stationsettings.h"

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

namespace {
const ResetStep kResetSession("session", [] { session() = Session(); });
const ResetStep kResetShift("shift counters", [] { shift() = ShiftCounters(); });
}

QString registerNumber() { return StationSettings::value(StationSettings::kRegisterNumber); }

} // namespace pos
