#pragma once
// The About box of the Help menu: the program's title and version, the
// legal lines, and the way to the system's facts (frmSystemInfo).
#include <QDialog>

class QLabel;
class QPushButton;

namespace pos {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    QLabel *lblTitle, *lblVersion, *lblDescription, *lblDisclaimer;
    QPushButton *chameleonButton1; // "OK"
    QPushButton *chameleonButton2; // "&System Info..."

    // Shows the system's facts in a window of the program; tells the
    // cashier "System Information Is Unavailable At This Time" when they
    // cannot be read.
    void StartSysInfo();
};

} // namespace pos
