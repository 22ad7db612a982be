#pragma once
// The On Hold dialog: parks the sale of the counter that opened it, with an
// optional note (holdsale.h does the work). Modal; OK (F2, or the large
// touch button) holds, Cancel (F3) leaves the sale as it was.
#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pos {

class frmOnHold : public QDialog {
    Q_OBJECT
public:
    // For the counter behind the caller; shows the note stored for its invoice.
    explicit frmOnHold(QWidget *caller);

    QLineEdit *txtInvoiceNumber;
    QPlainTextEdit *txtSpecialNote;
    QPushButton *cmdPutOnHold, *cmdCancel, *chameleonButton1, *chameleonButton2;

    void OK();
    void Cancel();

private:
    QPointer<QWidget> counter_;
};

} // namespace pos
