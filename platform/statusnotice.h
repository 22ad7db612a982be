#pragma once
// A notice for the person at the station that needs no answer (a scan that
// was not rung, a receipt with no printer to go to): it goes to the log,
// and to whatever the program set up to show it (the main window's status
// line); with nothing set up, to the log only.
#include <QString>
#include <functional>

namespace pos {

void setStatusNotice(std::function<void(const QString &)> notice);
void statusNotice(const QString &text);

} // namespace pos
