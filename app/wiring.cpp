#include "wiring.h"

#include "counterscreens.h"
#include "shellscreens.h"

namespace pos {

void wireSubsystems()
{
    registerShellScreens();
    registerCounterScreens();
}

} // namespace pos
