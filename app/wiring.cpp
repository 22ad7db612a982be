#include "wiring.h"

#include "counterscreens.h"

namespace pos {

void wireSubsystems()
{
    registerCounterScreens();
}

} // namespace pos
