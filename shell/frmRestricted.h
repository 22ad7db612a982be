#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pos {

// The supervisor override: shown by CheckSecurity when the cashier's level
// is refused; a cashier whose level is allowed types a password to grant
// the request on the spot. Nothing else opens it.
class frmRestricted : public QDialog {
    Q_OBJECT
public:
    static inline const QString kLabel1 =
        QStringLiteral("Security Authorization is required, Level                  required");
    static inline const QString kInvalid = QStringLiteral("Invalid Cashier Authorization. Please try again.");

    explicit frmRestricted(QWidget *parent = nullptr);

    QLabel *Label1, *Label2, *lblPassword;
    QLineEdit *txtPassword;
    QPushButton *cmdOK, *cmdCancel;

    void OK();
    void Cancel();
};

// Makes frmRestricted the access check's supervisor override (the
// program's wiring does it at start).
void installAccessOverride();

} // namespace pos
