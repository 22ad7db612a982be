#pragma once
// The "Setup" chooser: cashier maintenance or the security level editor,
// each after its own access check.
#include <QDialog>

class QPushButton;

namespace pos {

class frmcashiercombo : public QDialog {
    Q_OBJECT
public:
    explicit frmcashiercombo(QWidget *parent = nullptr);
    void cmdCashier_Click();
    void cmdEmployee_Click();
    QPushButton *cmdCashier, *cmdEmployee;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void openGuarded(const QString &formName, const QString &screen);
};

} // namespace pos
