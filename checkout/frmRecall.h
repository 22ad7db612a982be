#pragma once
// The held-sale list ("Invoices On Hold"): every held sale of the store,
// the lines of the selected one, and its recall onto the counter that
// opened the list (holdsale.h). Shown without blocking while the counter
// waits; closing it gives the counters back.
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace pos {

class frmRecall : public QWidget {
    Q_OBJECT
public:
    explicit frmRecall(QWidget *caller);

    QTableWidget *mshInvoices, *mshInvoiceDetails;
    QLabel *lblInvoiceNumber, *lblInfo_0;
    QPushButton *cmdRecall, *cmdClose;

    // Fills the list afresh from the database (holds and recalls of every
    // station since the last fill), selects the first sale and shows its lines.
    void Form_Activate();
    void Recall();
    // The lines of the selected sale.
    void showSelectedLines();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<QWidget> counter_;
    bool filling_ = false;
};

} // namespace pos
