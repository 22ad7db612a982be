#pragma once
// The sales tax (the TaxInfo row): number, name and the rate in percent.
#include "money.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace pos {

// The rate a person typed, when it is a number from 0 to 100.
std::optional<Quantity> parseTaxRate(const QString &text);
// The store's tax rate in percent (0 when none is set).
Quantity storeTaxRate();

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
