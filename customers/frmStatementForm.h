#pragma once
// The statements of the house accounts.
//
// frmMessageStatementForm: the wait notice the main menu's "Statements"
// shows without blocking; 3,000 ms after it is painted it hides itself and,
// after the "Statements" check, opens the statements screen modally.
//
// frmStatementForm ("Customer Statements"): the customers with an open
// balance (rebuilt unchecked whenever the screen is shown and after the
// print and remit-to dialogs), the options of a run, and the browser of
// earlier runs: runs, their customers, a customer's invoices. F2 Remit-to
// Address, F3 Print Statements, F4 / F5 check / uncheck every customer,
// F11 Exit. Preview Statements shows the statements of the current choice
// in the viewer and stores nothing.
//
// frmPrintStatement ("Print Confirmation Verification"): Yes (F2) reads
// the run into memory and, 500 ms later, prints its statements on the
// program's print target with the copies, then asks whether they printed:
// Yes stores the run with its billing (one transaction) and offers to
// close the billing period; No stores nothing, so a rerun bills the same
// invoices. A run stopped anywhere before that Yes leaves nothing stored.
//
// The statements screen removes, when it is shown, a run that an older
// version of the program left unanswered on this station
// (removeRunLeftOpen()).
#include "statements.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;
class QTreeWidget;

namespace pos {

class frmMessageStatementForm : public QWidget {
    Q_OBJECT
public:
    // Shows the notice (loading it once).
    static void showNotice();
    static frmMessageStatementForm *instance();

    frmMessageStatementForm();
    QLabel *lblMessage;
    QTimer *tmrFindAllHouseAccounts;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void elapsed();
};

class frmStatementForm : public QDialog {
    Q_OBJECT
public:
    explicit frmStatementForm(QWidget *parent);

    QTabWidget *staCustStatements;
    QLineEdit *txtPrintDate, *txtTextBottomOne, *txtTextBottomTwo, *txtCopies;
    QDateEdit *DTPicker1;
    QCheckBox *chkLimit;
    QSpinBox *updCopies;
    QPushButton *cmdRemit, *cmdPrintS, *cmdPreview, *cmdExitStatements, *cmdSelectAllCustomers, *cmdDeselectCust;
    QTreeWidget *lstCustomers;
    QTableWidget *mshResultsTwo, *MSFlexGrid1, *MSFlexGrid2;

    // The customer list and the run list, afresh.
    void Rebuild();
    void SelectAll(bool checked);
    void PrintStatements();
    void PreviewStatements();
    void RemitToAddress();
    void ChooseRun();
    void ChooseCustomer();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool refuseEmptyList();
    // The customers of a run: the checked ones of a limited run, else all.
    QList<qint64> chosenCustomers() const;
    RunOptions runOptions() const;
};

// What the statements screen gives its print dialog: the run's options,
// the customers it bills (in list order: the checked ones of a limited
// run, else all), the copies, and the screen's own showing of the run
// being built over its list (called at Yes).
struct StatementPrint {
    RunOptions options;
    QList<qint64> customers;
    int copies = 1;
    std::function<void()> showBuilding;
};

class frmPrintStatement : public QDialog {
    Q_OBJECT
public:
    frmPrintStatement(QWidget *parent, const StatementPrint &print);

    QLabel *lblPrint, *Label1, *Label2;
    QPushButton *cmdOK, *cmdNo;
    QTimer *tmrStatem;

    void Yes();
    // The run stored (0 until the statements printed and were billed).
    qint64 runId() const { return runId_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void printAndClose();
    // Stores the run once its statements printed; false (the person told
    // why) when nothing was billed.
    bool bill();
    StatementPrint print_;
    StatementRun run_;
    bool read_ = false; // one run per dialog
    qint64 runId_ = 0;
};

} // namespace pos
