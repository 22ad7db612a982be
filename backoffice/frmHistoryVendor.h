#pragma once
// A vendor's account history: its receivings, one row each with the
// quantity and cost totals, the lines of the one selected, and its report.
// The range and the full list are set when the screen opens; Refresh
// narrows the list to the range. It only reads.
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace pos {

class frmHistoryVendor : public QDialog {
    Q_OBJECT
public:
    frmHistoryVendor(const QString &vendorId, QWidget *parent = nullptr);

    QLineEdit *txtCNumber = nullptr;
    QLineEdit *txtCID = nullptr;
    QLineEdit *txtFirstName = nullptr;
    QComboBox *cboDate = nullptr;
    QDateEdit *dtpFrom = nullptr;
    QDateEdit *dtpTo = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QTableWidget *mshResults = nullptr;
    QTableWidget *mshDetails = nullptr;
    QPushButton *chameleonButton1 = nullptr; // &Print (F3)
    QPushButton *chameleonButton2 = nullptr; // &Preview (F4)
    QPushButton *chameleonButton3 = nullptr; // &Close (F11)
    QTimer *tmrReport = nullptr;

    void Refresh();
    void Report();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void reload(bool range);
    void showLines();
    void choosePreset(int index);
    void openReport();
};

} // namespace pos
