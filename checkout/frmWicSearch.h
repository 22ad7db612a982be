#pragma once
// "Wic Search and Edit...": a supervisor finds a WIC sale by part of its
// check serial or of its invoice number, sees its date, cashier and lines,
// and corrects the serial that was recorded for it.
#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace pos {

class frmWicSearch : public QWidget {
    Q_OBJECT
public:
    explicit frmWicSearch(QWidget *parent = nullptr);
    // The one screen, loaded and shown (brought to the front when it is up).
    static frmWicSearch *showScreen(QWidget *caller);

    QLineEdit *txtWicSerial, *txtInvoiceNumber, *txtDate, *txtCashierName, *txtSerial;
    QRadioButton *optSerial, *optInvoiceNumber;
    QTreeWidget *lstItems;
    QPushButton *cmdUpdate, *cmdClose;

    void Search();
    void Update();
    // F4 / F5: the search mode, with an empty search box.
    void chooseMode(QRadioButton *option);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setSerialEnabled(bool on);
    QString previousSerial_; // what txtSerial held when it last took the focus
};

} // namespace pos
