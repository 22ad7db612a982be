#pragma once
// The sales tax setup (the TaxInfo row): number, name and the rate in percent.
#include "storetax.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace pos {

class frmTax : public QDialog {
    Q_OBJECT
public:
    explicit frmTax(QWidget *parent = nullptr);
    bool save(); // false (with the message) when the rate is not 0 to 100

    QLineEdit *txtNumber, *txtName, *txtPercentage;
    QPushButton *cmdOK, *cmdClose;

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

} // namespace pos
