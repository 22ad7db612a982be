#pragma once
// The window of the tobacco scan-data files ("Reports"): a range of days,
// the kind (smokeless or tobacco) and "&Generate".
#include "msaexport.h"

#include <QDialog>

class QCalendarWidget;
class QPushButton;
class QRadioButton;

namespace pos {

class frmSmokeless : public QDialog {
    Q_OBJECT
public:
    explicit frmSmokeless(QWidget *parent = nullptr);

    QCalendarWidget *TxtStartDate = nullptr;
    QCalendarWidget *TxtEnddate = nullptr;
    QRadioButton *OptSmokeless = nullptr;
    QRadioButton *Option2 = nullptr;
    QPushButton *cmdGenerate = nullptr;

    void Generate();
    const MsaOutcome &lastOutcome() const { return last_; }

private:
    MsaExport export_;
    QString openFault_; // why the connection did not open
    MsaOutcome last_;
};

} // namespace pos
