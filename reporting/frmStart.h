#pragma once
// The report menu: the reports by group, each opening the parameter form
// for its form number; the last report again; the raw-SQL mode (a
// double-click on the status bar); the tobacco export.
#include <QDialog>

class QMenuBar;
class QStatusBar;

namespace pos {

class frmStart : public QDialog {
    Q_OBJECT
public:
    explicit frmStart(QWidget *parent = nullptr);
    ~frmStart() override;

    QMenuBar *menuBar = nullptr;
    QStatusBar *sbrMain = nullptr;

    // The action of "<Last Executed Menu Option>".
    void LastExecuted();
    // A double-click on the status bar.
    void ToggleRawSql();
    void MsaReports();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// Saves the form number as the last report, sets gFormID and shows the
// parameter form modally; returns when it closes.
void OpenReport(int formNumber, QWidget *parent = nullptr);

} // namespace pos
