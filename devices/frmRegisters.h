#pragma once
// Station setup ("Registers"): the register records and this station's
// register number, the station switches, the device ports with their
// tests, and the receipt printers and width. The device tests drive the
// device host (devicehost.h); the screen itself holds only the USB
// drawer's handle while "Open Port" has it open.
#include "cashdrawer.h"
#include "devicehost.h"
#include "registers.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace pos {

class Assistant;

class frmRegisters : public QDialog, public DeviceHost::ScanTarget {
    Q_OBJECT
public:
    explicit frmRegisters(QWidget *parent = nullptr);
    ~frmRegisters() override;

    // The Hardware tab's tests.
    void cmdTestScanner_Click();  // starts the scanner poll on cmbComScanner / txt_0
    void cmdTestScale_Click();    // the scale test on cboComScale / txt_1 / txtQtyChar
    void cmdTestDrawer_Click();   // the serial drawer on cboCommPort
    void Command2_Click();        // opens the USB drawer on Combo1 with Txt1..Txt5 / Text6
    bool OpenPort();              // opens the USB drawer device
    bool WritePort();             // sends the USB drawer command
    void Command3_Click();        // closes the USB drawer device

    // Record commands of the "General Info" tab.
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdUpdate_Click();
    void cmdCancel_Click();
    void cmdRemove_Click();
    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();
    bool editing() const { return editing_; }

    // The "Receipts" tab.
    void cmdConfigure_Click();
    void cmdReceiptOK_Click();
    void cmdReceiptCancel_Click();

    void cmdClose_Click();

    // The help tour's pace (1 = as written; tests make it quicker).
    static double tourPace;
    bool touring() const { return tourStep_ >= 0; }

    bool takeScannedCode(const QString &code) override;

    QTabWidget *sstRegisters;
    // General Info
    QLineEdit *txtNumber, *txtName;
    QCheckBox *chkCurrent;
    QLabel *lblRegisterNumber;
    QPushButton *cmdNew, *cmdEdit, *cmdUpdate, *cmdCancel, *cmdRemove, *cmdFirst, *cmdPrevious, *cmdNext, *cmdLast;
    QCheckBox *chkSpeech;
    QGroupBox *fraCurrentStation;
    QCheckBox *chkUseWic, *chkLogOn, *chkTouKeyboard, *chkFS;
    QRadioButton *optPOS, *optBackOffice;
    QLineEdit *Text1;
    QCheckBox *chkTouchS, *chkClassic, *chkSale, *chkKichen;
    // Hardware
    QComboBox *cmbComScanner;
    QLineEdit *txt_0;
    QCheckBox *chkUseScanner;
    QLineEdit *txtRecScanner;
    QFrame *PicScanner;
    QPushButton *cmdTestScanner;
    QComboBox *cboComScale;
    QLineEdit *txt_1, *txtQtyChar;
    QCheckBox *chkUseScale;
    QLineEdit *txtRec;
    QFrame *Pic;
    QPushButton *cmdTestScale;
    QComboBox *cboPoleDisplay;
    QComboBox *Combo1;
    std::vector<QLineEdit *> Txt; // Txt1..Txt5 (objectNames "Txt1".."Txt5")
    QLineEdit *Text6;
    QPushButton *cmdOpenPort, *Command2, *Command3;
    QComboBox *cboCommPort;
    QPushButton *cmdTestDrawer;
    // Receipts
    QGroupBox *fraBeforeEnter, *fraEnter;
    QCheckBox *chk40Col, *chk80Col;
    QComboBox *cboTypeTransaction;
    QPushButton *cmdConfigure;
    QComboBox *cboPrinterNames;
    QLineEdit *txtCopies;
    QLabel *lblCopies;
    QPushButton *cmdReceiptOK, *cmdReceiptCancel;
    // Outside the tabs
    QLineEdit *txtRegisterTwo, *txtDescTwo;
    QPushButton *cmdClose;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildGeneral(QWidget *tab);
    void buildHardware(QWidget *tab);
    void buildReceipts(QWidget *tab);
    void loadFromSettings();
    void showStationNumber();
    void reload();
    void display();
    void clearRecordFields();
    void setEditMode(bool on);
    void setRecordFieldsEnabled(bool on);
    void afterRecordChange();
    void storeOnClose();
    void chooseWidth(bool forty);
    void paintIndicator(QFrame *f, const QColor &c);
    void toggleIndicator(QFrame *f);
    void startTour();
    void runTourStep();

    std::vector<Registers::Record> rows_;
    int at_ = -1;          // the shown row; -1 none
    bool editing_ = false;
    bool adding_ = false;
    QString receiptKind_;
    UsbDrawerHandle drawer_;
    DeviceHost::ScanTarget *previousTarget_ = nullptr;
    bool isTarget_ = false;
    bool closing_ = false;
    int tourStep_ = -1;
};

} // namespace pos
