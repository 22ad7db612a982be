#pragma once
// The cashier and register lists of the monitoring and message screens
// (the rows of livemonitor.h in a tree list).
#include "livemonitor.h"

class QTreeWidget;

namespace pos {

// The columns "IDNumber", "Name", "Supervisor", "DateLastLogged",
// "TimeLastLogged", "SignedOn" of every cashier, in identifier order.
// Throws DbError (the list as it was).
void fillCashierList(QTreeWidget *list, bool checkable);
void setUpCashierList(QTreeWidget *list);
// "Number", "Description", "Signed On" of every register, in number order.
// Throws DbError (the list as it was).
void fillRegisterList(QTreeWidget *list);

} // namespace pos
