#pragma once
// "Management Form": the customers with an open balance (Balance above 0,
// by their key), and Print (F3, Enter) showing the open-balances report in
// the viewer; OK (F2) and Escape close. Modal, from the main menu.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace pos {

class frmManagementForm : public QDialog {
    Q_OBJECT
public:
    explicit frmManagementForm(QWidget *parent);

    QTreeWidget *lstCustomers;
    QPushButton *cmdPrint, *cmdOK;

    void Print();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// "Remit To Address": the one remit-to address of the statements, locked
// until chkEdit is ticked; Apply stores it, Erase removes it, Cancel and OK
// (F2) close without storing. Whether it was left unlocked is kept in the
// station setting REMITTO/Address. Modal, from the statements screen.
class frmRemitAddress : public QDialog {
    Q_OBJECT
public:
    explicit frmRemitAddress(QWidget *parent);

    QCheckBox *chkEdit;
    QLineEdit *txtName, *txtAddressOne, *txtAddressTwo, *txtCity, *txtState, *txtZipCode, *txtCountry,
        *txtTelephone;
    QPushButton *cmdErase, *cmdApplyRemit, *cmdCancelRemitChanges, *chameleonButton1;

    void Erase();
    void Apply();
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setEditable(bool on);
};

} // namespace pos
