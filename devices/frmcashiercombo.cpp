/*
 * Offers two ways on from a small dialog, by button or by key. Both click handlers hand an access
 * name and a screen constant to openGuarded, which closes the dialog, checks access and opens the
 * screen.
 */
#include "frmcashiercombo.h"
#include "general.h"

#include "formparts.h"
#include "screens.h"
#include "security.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

frmcashiercombo::frmcashiercombo(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmcashiercombo");
    setWindowTitle("Setup");
    FitTitle(this);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(FormParts::heading("Cashier and Security Levels"));
    cmdCashier = FormParts::button("cmdCashier", "&Cashier F2");
    cmdEmployee = FormParts::button("cmdEmployee", "&Employee Management F3");
    lay->addWidget(cmdCashier);
    lay->addWidget(cmdEmployee);
    connect(cmdCashier, &QPushButton::clicked, this, &frmcashiercombo::cmdCashier_Click);
    connect(cmdEmployee, &QPushButton::clicked, this, &frmcashiercombo::cmdEmployee_Click);
}

void frmcashiercombo::openGuarded(const QString &formName, const QString &screen)
{
    // The new screen gets the chooser's own parent, since the chooser itself is already closed
    // when the screen opens.
    QWidget *caller = parentWidget();
    accept(); // the chooser closes first
    // A refused check opens nothing and the chooser stays closed.
    if (AccessAllowed(formName))
        Screens::open(screen, caller);
}

void frmcashiercombo::cmdCashier_Click() { openGuarded("Cashiers", Screens::kCashierMain); }
void frmcashiercombo::cmdEmployee_Click() { openGuarded("Employee Management", Screens::kAccessToForms); }

void frmcashiercombo::keyPressEvent(QKeyEvent *e)
{
    // F2 and F3 end here; other keys go on to QDialog, which handles Escape.
    if (e->key() == Qt::Key_F2)
        return cmdCashier_Click();
    if (e->key() == Qt::Key_F3)
        return cmdEmployee_Click();
    QDialog::keyPressEvent(e);
}

} // namespace pos
