#pragma once
// Receiving goods without a purchase order: a vendor picked by a part of
// its name, one line per product from the quantity dialog, and a save
// that writes the receiving, raises stock and overwrites prices and costs
// in one transaction; the report of the save, or of the lines not yet
// saved, opens in the report viewer half a second later.
#include "moneyentry.h"
#include "picklists.h"
#include "receiving.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QTimer;

namespace pos {

// What the quantity dialog needs of the receiving screen.
class ReceivingLineSink {
public:
    virtual ~ReceivingLineSink() = default;
    virtual bool takesLines() const = 0;    // the screen is shown
    virtual QString itemCode() const = 0;   // the code in its item box
    virtual void appendLine(const ReceivingLine &line) = 0;
};

class frmReceiving : public QDialog, public ReceivingLineSink {
    Q_OBJECT
public:
    explicit frmReceiving(QWidget *parent = nullptr);

    QLineEdit *txtPLU = nullptr;        // the vendor box
    QLineEdit *txtVendorName = nullptr;
    QLineEdit *txtSearchValue = nullptr; // the item box
    QPushButton *cmdAddItem = nullptr;
    QTableView *mshInvoiceList = nullptr; // vendors
    QTableView *mshPlus = nullptr;        // products
    QTableWidget *mshDetails = nullptr;   // the lines
    QLabel *lblGrandTotal = nullptr;
    QLineEdit *txtPrice = nullptr;
    QLineEdit *txtCost = nullptr;
    QLineEdit *txtMargin = nullptr;
    QPushButton *chameleonButton1 = nullptr; // &Receive Goods (F2)
    QPushButton *chameleonButton2 = nullptr; // &Print/Preview (F3), hidden
    QPushButton *chameleonButton3 = nullptr; // &Delete (F4)
    QPushButton *chameleonButton4 = nullptr; // &Close (F11)
    QTimer *tmrReport = nullptr;

    void CalculateGrandTotal();
    void Save();
    void Preview();
    void RemoveLine();
    void AddItem();

    const std::vector<ReceivingLine> &lines() const { return lines_; }
    QString lastReceivedId() const { return reportId_; }

    // ReceivingLineSink
    bool takesLines() const override { return isVisible(); }
    QString itemCode() const override;
    void appendLine(const ReceivingLine &line) override;

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setUpLines();
    void pickVendor();
    void pickItem();
    void openQtyDialog();
    void showLineFigures(int row);
    void report();
    bool hasLines() const { return !lines_.empty(); }

    PickListModel *vendors_ = nullptr;
    PickListModel *items_ = nullptr;
    std::vector<ReceivingLine> lines_;
    bool busy_ = false;          // a save or preview is writing or reading
    bool previewPending_ = false;
    QString reportId_;           // the ReceivedID of the last save
    QString previewVendor_;
    std::vector<ReceivingLine> previewLines_;
    QDateTime previewAt_;
};

// The received quantity dialog: the quantity, and the price, cost and
// second cost the product is to have, typed as on a cash register.
class frmReceiveQty : public QDialog {
    Q_OBJECT
public:
    frmReceiveQty(ReceivingLineSink *receiving, QWidget *parent = nullptr);

    QLineEdit *txtQty = nullptr;
    QLineEdit *txtPrice = nullptr;
    QLineEdit *txtCost = nullptr;
    QLineEdit *txtCost2 = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    void OK();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    MoneyEntry &entryOf(QLineEdit *box);
    ReceivingLineSink *receiving_;
    QString code_, description_;
    MoneyEntry price_, cost_, cost2_;
    bool shownOnce_ = false;
};

} // namespace pos
