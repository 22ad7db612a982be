/*
 * Collects reset steps as ResetStep objects are constructed and runs them in that order.
 */
#include "programstate.h"

#include <vector>

namespace pos {

namespace {
struct Step {
    const char *what;
    std::function<void()> reset;
};
// Built on first use, so static ResetStep objects in any source file can register.
std::vector<Step> &steps()
{
    static std::vector<Step> s;
    return s;
}
} // namespace

ResetStep::ResetStep(const char *what, std::function<void()> reset) { steps().push_back({what, std::move(reset)}); }

void resetProgramState()
{
    for (const Step &s : steps())
        s.reset();
}

} // namespace pos
