/*
 * Sets up and refills the tree lists of cashiers and registers, one top-level item for each row of
 * livemonitor.h.
 */
#include "cashierlists.h"

#include <QTreeWidget>

namespace pos {

void setUpCashierList(QTreeWidget *list)
{
    list->setRootIsDecorated(false);
    list->setHeaderLabels({"IDNumber", "Name", "Supervisor", "DateLastLogged", "TimeLastLogged", "SignedOn"});
    list->setSelectionMode(QAbstractItemView::SingleSelection);
}

void fillCashierList(QTreeWidget *list, bool checkable)
{
    // Read before the list is cleared, so that a DbError leaves the old rows standing.
    const std::vector<CashierListRow> rows = cashierList();
    list->clear();
    for (const CashierListRow &r : rows) {
        auto *item = new QTreeWidgetItem(list, {r.id, r.name, r.supervisor, r.dateLastLogged, r.timeLastLogged, r.signedOn});
        // Setting a state is what makes the check box appear.
        if (checkable)
            item->setCheckState(0, Qt::Unchecked);
    }
}

void fillRegisterList(QTreeWidget *list)
{
    const std::vector<RegisterListRow> rows = registerList();
    list->clear();
    for (const RegisterListRow &r : rows)
        new QTreeWidgetItem(list, {r.number, r.description, r.signedOn});
}

} // namespace pos
