/*
 * Shows the store's tax number, name and rate in a small dialog and writes them back. The
 * constructor builds the fields and fills them from the TaxInfo row. The OK button and F2 both run
 * save, which checks the rate, writes the three columns together and then closes the dialog as
 * accepted. Close, F11 and Escape leave without writing.
 */
#include "frmTax.h"
#include "general.h"

#include "db.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "formparts.h"
#include "onerowtable.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDebug>

namespace pos {

frmTax::frmTax(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmTax");
    setWindowTitle("Tax Info...");
    FitTitle(this);
    auto *top = new QVBoxLayout(this);
    top->addWidget(FormParts::heading("Tax Setup"));
    auto *form = new QFormLayout;
    txtNumber = FormParts::named(new QLineEdit, "txtNumber");
    txtName = FormParts::named(new QLineEdit, "txtName");
    txtPercentage = FormParts::named(new QLineEdit, "txtPercentage");
    auto *pct = new QHBoxLayout;
    pct->addWidget(txtPercentage);
    pct->addWidget(new QLabel("%"));
    form->addRow("Tax number:", txtNumber);
    form->addRow("Tax name:", txtName);
    form->addRow("Percentage:", pct);
    top->addLayout(form);
    cmdOK = FormParts::button("cmdOK", "&OK (F2)");
    cmdClose = FormParts::button("cmdClose", "&Close (F11)");
    top->addLayout(FormParts::buttonRow(cmdOK, cmdClose));
    connect(cmdOK, &QPushButton::clicked, this, &frmTax::save);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // A failed read is reported here and goes no further, so the constructor still finishes and
    // the dialog can be shown.
    try {
        QSqlQuery q = gConn().exec(R"(SELECT "IDNumber", "TaxName", "Percentage" FROM "TaxInfo" ORDER BY "OneRow")");
        if (q.next()) {
            txtNumber->setText(q.value(0).toString());
            txtName->setText(q.value(1).toString());
            txtPercentage->setText(Quantity::fromDb(q.value(2)).toString());
        } else {
            txtName->setText("There is no information...");
        }
    } catch (const DbError &e) {
        ShowDbFailure("The tax rate could not be read; please try again.", e, this, "Tax...");
    }
}

// Returns true only once the row is written and the dialog accepted. After a refused rate or a
// database error the dialog stays open with the typed text, so the user can correct it or try
// again.
bool frmTax::save()
{
    const auto rate = parseTaxRate(txtPercentage->text());
    if (!rate) {
        Ui::msgBox("The tax rate must be a number from 0 to 100.", Ui::Buttons::Ok, Ui::Icon::Information, "Tax...", this);
        // Focus plus selection lets the next keystroke replace the refused rate.
        txtPercentage->setFocus();
        txtPercentage->selectAll();
        return false;
    }
    try {
        // The parsed rate is stored, not the typed text, while number and name go in as typed.
        writeOneRow("TaxInfo", {{"IDNumber", txtNumber->text()}, {"TaxName", txtName->text()}, {"Percentage", rate->toDb()}});
    } catch (const DbError &e) {
        ShowDbFailure("The tax rate could not be saved.", e, this, "Tax...", Ui::Icon::Critical);
        return false;
    }
    accept();
    return true;
}

void frmTax::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2) {
        save();
        return;
    }
    if (e->key() == Qt::Key_F11 || e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace pos
