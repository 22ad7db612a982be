#include "wiring.h"

#include "shellscreens.h"

namespace pos {

void wireSubsystems()
{
    registerShellScreens();
}

} // namespace pos
