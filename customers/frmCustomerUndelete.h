#pragma once
// "Undelete a Customer?": the customers deleted from the account panel;
// OK (F2) brings the chosen one back (customerrecords.h), Close (F11)
// closes. Modal, opened by the panel.
#include <QDialog>

class QPushButton;
class QTableWidget;

namespace pos {

class frmCustomerUndelete : public QDialog {
    Q_OBJECT
public:
    explicit frmCustomerUndelete(QWidget *parent);

    QTableWidget *mshResults;
    QPushButton *cmdOK, *cmdClose;

    // Lists every deleted customer afresh.
    void ListDeleted();
    void OK();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace pos
