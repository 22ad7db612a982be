#pragma once
// Ending the cashier's session on this station, whatever is open: the
// shift report's sign-off, the end of close day and the log-off that
// another station's close day forces all go this way.
class QWidget;

namespace pos {

// A sale open on either counter is put on hold (its payments kept), the
// dialogs open over the counters close as their Cancel does (`spare` stays
// as it is), the devices stop, the counters are unloaded once the work on
// them has returned, and the main window signs the cashier off (session
// cleared) and shows the login.
void SignOffStation(QWidget *spare = nullptr);

} // namespace pos
