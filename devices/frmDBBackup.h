#pragma once
// Database backup: a manual backup now, and the backup schedule record.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace pos {

class frmDBBackup : public QDialog {
    Q_OBJECT
public:
    explicit frmDBBackup(QWidget *parent = nullptr);

    bool cmdOK_Click();         // the manual backup; true when it was made
    bool cmdScheduleOK_Click(); // stores the schedule and closes; false when refused
    void chooseSource(QLineEdit *box);
    void chooseDestination(QLineEdit *box);

    // Manual Backup
    QLineEdit *txtSource, *txtDestination;
    QPushButton *cmdSource, *cmdDestination, *cmdOK;
    // Shedule Backup
    QLineEdit *txtSourceTwo, *txtDestinationTwo;
    QPushButton *cmdSourceTwo, *cmdDestinationTwo;
    QCheckBox *chkDaily, *chkDate, *chkDateRange;
    QDateEdit *dtpDate, *dtpFrom, *dtpTo;
    QLineEdit *txtHH, *txtMM, *txtSS;
    QComboBox *cboAMPM;
    QPushButton *cmdScheduleOK, *cmdScheduleClose;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void kindChecked(QCheckBox *box);
    // Asks for the missing source or destination (and opens its chooser).
    bool havePaths(QLineEdit *source, QLineEdit *destination);
    void loadSchedule();
};

} // namespace pos
