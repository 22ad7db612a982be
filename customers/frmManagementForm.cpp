/*
 * Holds two separate dialogs. frmManagementForm lists the customers with a balance above zero,
 * read once when it opens, and its Print opens the report viewer. frmRemitAddress shows the stored
 * remit-to address and unlocks it for editing while chkEdit is checked. There Apply alone stores
 * typed text, Erase deletes the stored address, and done keeps the state of the check box as a
 * station setting for the next opening.
 */
#include "frmManagementForm.h"

#include "dbfailure.h"
#include "dialogs.h"
#include "general.h"
#include "money.h"
#include "resultgrid.h"
#include "screens.h"
#include "stationsettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pos {

frmManagementForm::frmManagementForm(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmManagementForm");
    setWindowTitle("Management Form");
    FitTitle(this);
    auto *root = new QVBoxLayout(this);
    auto *lbl = new QLabel("Customers with Open Balances on their account:");
    lbl->setObjectName("lblAccounts");
    root->addWidget(lbl);
    lstCustomers = new QTreeWidget;
    lstCustomers->setObjectName("lstCustomers");
    lstCustomers->setRootIsDecorated(false);
    lstCustomers->setHeaderLabels(
        {"Customer ID", "Customer Number", "First Name", "Last Name", "Company Name", "Phone", "Balance"});
    root->addWidget(lstCustomers, 1);
    auto *row = new QHBoxLayout;
    root->addLayout(row);
    cmdPrint = new QPushButton("&Print (F3)");
    cmdPrint->setObjectName("cmdPrint");
    cmdOK = new QPushButton("&OK (F2)");
    cmdOK->setObjectName("cmdOK");
    cmdPrint->setDefault(true);
    row->addWidget(cmdPrint);
    row->addWidget(cmdOK);
    connect(cmdPrint, &QPushButton::clicked, this, &frmManagementForm::Print);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // The condition leaves out settled accounts, those below zero and those whose balance is null.
    // Columns 0 to 5 are copied as text, with null as an empty cell; column 6 goes through Money
    // to get its plain amount.
    try {
        QSqlQuery q = gConn().exec(R"(SELECT "CustomerID", "CustomerNumber", "FirstName", "LastName", "CompanyName",
                                      "Phone", "Balance" FROM "Customers" WHERE "Balance" > 0 ORDER BY "CustomerID")");
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < 6; ++c)
                cells << (q.value(c).isNull() ? QString() : q.value(c).toString());
            cells << Money::fromDb(q.value(6)).toPlain();
            new QTreeWidgetItem(lstCustomers, cells);
        }
    } catch (const DbError &e) {
        ShowDbFailure("The open balances could not be read; please try again.", e, this);
    }
    resize(760, 420);
}

void frmManagementForm::Print() { Screens::open(Screens::kPreviewReport, this, PreviewRequest{.mode = "Management"}); }

// Escape is taken here so that it accepts just as OK does; QDialog would reject.
void frmManagementForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F3:
    case Qt::Key_Return:
    case Qt::Key_Enter: Print(); return;
    case Qt::Key_F2:
    case Qt::Key_Escape: accept(); return;
    default: QDialog::keyPressEvent(event);
    }
}

frmRemitAddress::frmRemitAddress(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmRemitAddress");
    setWindowTitle("Remit To Address");
    FitTitle(this);
    auto *root = new QVBoxLayout(this);
    auto *heading = new QLabel("REMIT TO ADDRESS");
    heading->setObjectName("lblRemit");
    root->addWidget(heading);
    chkEdit = new QCheckBox("Edit &Remit To Address");
    chkEdit->setObjectName("chkEdit");
    root->addWidget(chkEdit);
    auto *g = new QGridLayout;
    root->addLayout(g);
    auto box = [g](const char *name, const QString &caption) {
        auto *b = new QLineEdit;
        b->setObjectName(name);
        // Read once for both widgets: adding the caption already makes the grid a row longer, so
        // asking again would put the field one row below its caption.
        const int r = g->rowCount();
        g->addWidget(new QLabel(caption), r, 0);
        g->addWidget(b, r, 1);
        return b;
    };
    txtName = box("txtName", "Name:");
    txtAddressOne = box("txtAddressOne", "Address Line 1:");
    txtAddressTwo = box("txtAddressTwo", "Address Line 2:");
    txtCity = box("txtCity", "City:");
    txtState = box("txtState", "State:");
    txtZipCode = box("txtZipCode", "Zip Code:");
    txtCountry = box("txtCountry", "Country:");
    txtTelephone = box("txtTelephone", "Telephone:");
    auto *row = new QHBoxLayout;
    root->addLayout(row);
    auto button = [row](const char *name, const QString &caption) { return addButton(row, name, caption); };
    cmdErase = button("cmdErase", "&Erase Remit To Address");
    cmdApplyRemit = button("cmdApplyRemit", "A&PPLY Remit To Changes");
    cmdCancelRemitChanges = button("cmdCancelRemitChanges", "&CANCEL Remit To Changes");
    chameleonButton1 = button("chameleonButton1", "&OK (F2)");
    connect(cmdErase, &QPushButton::clicked, this, &frmRemitAddress::Erase);
    connect(cmdApplyRemit, &QPushButton::clicked, this, &frmRemitAddress::Apply);
    connect(cmdCancelRemitChanges, &QPushButton::clicked, this, &QDialog::reject);
    connect(chameleonButton1, &QPushButton::clicked, this, &QDialog::reject);
    connect(chkEdit, &QCheckBox::toggled, this, &frmRemitAddress::setEditable);
    // Needed as a call of its own: the check box starts unchecked and toggled comes only on a
    // change, so nothing else would lock the boxes when the stored setting is not "1".
    setEditable(false);
    try {
        const QSqlRecord r = gConn().firstRow(R"(SELECT * FROM "RemitToAddress" ORDER BY "OneRow")");
        const std::pair<QLineEdit *, const char *> columns[] = {
            {txtName, "Name"}, {txtAddressOne, "Address"}, {txtAddressTwo, "AddressTwo"}, {txtCity, "City"},
            {txtState, "State"}, {txtZipCode, "ZipCode"}, {txtCountry, "Country"}, {txtTelephone, "Telephone"}};
        for (const auto &[b, column] : columns)
            b->setText(r.isEmpty() || r.value(column).isNull() ? QString() : r.value(column).toString());
    } catch (const DbError &e) {
        LogDbFailure("the remit-to address was not read", e);
    }
    // A stored "1" fires toggled and unlocks the boxes, so the dialog opens ready for editing when
    // it was last closed with the box checked.
    chkEdit->setChecked(StationSettings::value(StationSettings::kRemitToAddress) == "1");
}

// Works on every line edit of the dialog, so a new one is locked and unlocked without being named
// here. OK is left enabled as the way out while the address is locked.
void frmRemitAddress::setEditable(bool on)
{
    for (QLineEdit *b : findChildren<QLineEdit *>()) {
        b->setReadOnly(!on);
        b->setStyleSheet(on ? "background-color: #FFFFFF;" : "background-color: #E0E0E0;");
    }
    for (QPushButton *b : {cmdErase, cmdApplyRemit, cmdCancelRemitChanges})
        b->setEnabled(on);
    if (on)
        txtName->setFocus();
}

void frmRemitAddress::Erase()
{
    if (Ui::msgBox("Do you really wish to clear all Remit Information?", Ui::Buttons::YesNo, Ui::Icon::None, "Clear...",
                   this) != Ui::Answer::Yes)
        return;
    // The delete takes effect at once, and Cancel does not bring the address back. The boxes are
    // cleared only after it succeeds, so a failure leaves the text on screen.
    try {
        gConn().exec(R"(DELETE FROM "RemitToAddress")");
    } catch (const DbError &e) {
        ShowDbFailure("The remit-to address could not be erased.", e, this);
        return;
    }
    for (QLineEdit *b : findChildren<QLineEdit *>())
        b->clear();
}

void frmRemitAddress::Apply()
{
    const QVariantList values = {txtName->text(), txtAddressOne->text(), txtAddressTwo->text(), txtCity->text(),
                                 txtState->text(), txtZipCode->text(), txtCountry->text(), txtTelephone->text()};
    try {
        // Without a WHERE the UPDATE covers whatever row there is; a count of 0 means there is
        // none yet, and the INSERT creates it. Both statements take values in the same order, so a
        // new column has to go into all three lists at the same place. On failure the dialog stays
        // open with the typed text.
        Transaction tx;
        if (gConn().execCount(R"(UPDATE "RemitToAddress" SET "Name" = ?, "Address" = ?, "AddressTwo" = ?, "City" = ?,
                                 "State" = ?, "ZipCode" = ?, "Country" = ?, "Telephone" = ?)",
                              values) == 0)
            gConn().exec(R"(INSERT INTO "RemitToAddress" ("OneRow", "Name", "Address", "AddressTwo", "City", "State",
                            "ZipCode", "Country", "Telephone") VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?))",
                         values);
        tx.commit();
    } catch (const DbError &e) {
        ShowDbFailure("The remit-to address could not be stored.", e, this);
        return;
    }
    // Unchecked before accept because done stores the state it finds: after a successful Apply the
    // setting is "0" and the next opening starts locked.
    chkEdit->setChecked(false);
    accept();
}

// accept, reject and Escape all come through here, so the setting is stored on each of these ways
// out. Cancel with the box still checked stores "1".
void frmRemitAddress::done(int result)
{
    StationSettings::set(StationSettings::kRemitToAddress, chkEdit->isChecked() ? "1" : "0");
    QDialog::done(result);
}

void frmRemitAddress::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace pos
