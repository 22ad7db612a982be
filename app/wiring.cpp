#include "wiring.h"

namespace pos {

void wireSubsystems()
{
}

} // namespace pos
