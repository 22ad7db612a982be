#pragma once
#include "screencontracts.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pos {

// The supervisor override: shown by CheckSecurity when the cashier's level
// is refused; a cashier whose level is allowed types a password to grant
// the request on the spot; and a supervisor approves a counter action
// there (ApproveBySupervisor).
//
// Label2 (not shown) holds what is required: the allowed levels as the
// list "1- 3- ", or who must authorise ("Supervisor"). Label1 shows it as
// one sentence: "Security Authorization is required, Level 1- 3- required".
// The sentence is made again each time the dialog is shown, so a caller may
// also write Label2 directly before showing it.
class frmRestricted : public QDialog {
    Q_OBJECT
public:
    static inline const QString kInvalid = QStringLiteral("Invalid Cashier Authorization. Please try again.");

    explicit frmRestricted(QWidget *parent = nullptr);

    // The sentence for a requirement: a level list (empty included) reads
    // "Level 1- 3- required", anything else "Supervisor required".
    static QString requiredText(const QString &required);
    // Label2 and the sentence of Label1.
    void setRequired(const QString &required);

    QLabel *Label1, *Label2, *lblPassword;
    QLineEdit *txtPassword;
    QPushButton *cmdOK, *cmdCancel;

    void OK();
    void Cancel();

protected:
    void showEvent(QShowEvent *e) override;
};

// A supervisor's approval of a counter action: "Supervisor required"; OK
// asks the approval whether the typed password grants it, and says when it
// does not. Opened by name (Screens::kRestricted) from the counters.
void ApproveBySupervisor(QWidget *parent, const SupervisorApproval &approval);

// Makes frmRestricted the access check's supervisor override, and the
// supervisor's approval of Screens::kRestricted (the program's wiring does
// it at start).
void installAccessOverride();

} // namespace pos
