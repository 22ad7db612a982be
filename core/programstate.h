#pragma once
// The program's state in memory, reset in one call.
//
// Every singleton and every replaceable hook that changes while the
// program runs (the session, the shift counters, the access flags, the
// counters' context, a screen's test seams ...) registers how it goes back
// to its starting value, next to where it is defined:
//
//     const ResetStep kResetShift("shift counters", [] { shift() = ShiftCounters(); });
//
// resetProgramState() runs every registered step, as a fresh start of the
// program would find them. Every test program's cleanup() calls it when a
// test case ends, so a new screen's state is reset by registering its step
// (a screen's single instance registers its own: singlewindow.h). The
// wiring of the subsystems (which screen opens under which name, the
// start-up hand-overs) is not state and is left as it is.
#include <functional>

namespace pos {

class ResetStep {
public:
    ResetStep(const char *what, std::function<void()> reset);
};

void resetProgramState();

} // namespace pos
