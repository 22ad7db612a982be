/*
 * Holds the current ItemChecks object: itemChecks() makes a StoreItemChecks when there is none,
 * and the reset step drops it.
 */
#include "itemchecks.h"

#include "itempricing.h"
#include "programstate.h"

namespace pos {

namespace {
std::unique_ptr<ItemChecks> &current()
{
    static std::unique_ptr<ItemChecks> c;
    return c;
}
const ResetStep kResetChecks("item checks", [] { current().reset(); });
} // namespace

ItemChecks &itemChecks()
{
    if (!current())
        current() = std::make_unique<StoreItemChecks>();
    return *current();
}

// The previous object is destroyed here, so references to it become invalid.
void setItemChecks(std::unique_ptr<ItemChecks> checks) { current() = std::move(checks); }

} // namespace pos
