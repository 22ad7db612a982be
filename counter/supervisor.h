#pragma once
// The supervisor's on-the-spot approval of a counter action that the
// signed-on cashier may not take alone (the age override, a cancel by a
// cashier who is no supervisor, a pause whose cashier is gone).
class QWidget;
class QString;

namespace pos {

// True when the signed-on cashier is a supervisor, or when a supervisor
// types a password into the access check's override window. The password
// is compared by CashierIdByPassword and never shown.
bool SupervisorApproves(QWidget *parent);
// The same for another cashier's identifier: Checkers.Supervisor of the row.
bool IsSupervisor(const QString &cashierId);

} // namespace pos
