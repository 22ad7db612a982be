/*
 * Maintains the list of registers and the settings of this station, on three tabs for general
 * data, hardware and receipts. The records live in rows_ with at_ as the current index; display()
 * shows that record, and editing_ and adding_ say how Update will treat the fields. Settings are
 * read on each fresh show; some are written as soon as they change, the rest by storeOnClose.
 * Closing by button, by reject() or by the window itself goes through cmdClose_Click, which
 * stores, stops the devices and hands the scanner back to its earlier target.
 */
#include "frmRegisters.h"

#include "programstate.h"

#include "assistant.h"
#include "db.h"
#include "dbfailure.h"
#include "deviceformats.h"
#include "dialogs.h"
#include "formparts.h"
#include "settings.h"
#include "general.h"
#include "serialport.h"
#include "session.h"
#include "stationsettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>
#include <optional>

namespace pos {

using namespace StationSettings;

// Multiplies the waits of the help tour: 1.0 is normal speed, and 0.5 turns a wait of 1500 ms into
// 750 ms. It is static, so a change lasts beyond one dialog.
double frmRegisters::tourPace = 1.0;
namespace {
const ResetStep kResetTourPace("help tour's pace", [] { frmRegisters::tourPace = 1.0; });
}

namespace {

const QString kNoRegister = QStringLiteral("No Register # has been assigned...");
const QString kNoStation = QStringLiteral("Current POS Station (No Current POS Station)");

using FormParts::button;
using FormParts::named;

QCheckBox *check(const QString &name, const QString &text) { return named(new QCheckBox(text), name); }
QLineEdit *edit(const QString &name, const QString &text = {}) { return named(new QLineEdit(text), name); }

// A port box: the design names, the ports the system has, and any typed path.
QComboBox *portBox(const QString &name, const QStringList &design)
{
    // A system port whose path is already listed is not added twice.
    auto *c = named(new QComboBox, name);
    c->setEditable(true);
    c->addItems(design);
    for (const QSerialPortInfo &p : QSerialPortInfo::availablePorts())
        if (c->findText(p.systemLocation()) < 0)
            c->addItem(p.systemLocation());
    // A combo box selects its first item by itself; the text is cleared so that no port seems
    // chosen when none is stored.
    c->setCurrentText(QString());
    return c;
}

// name is the entry in cboTypeTransaction and the value kept in receiptKind_; caption becomes the
// frame's title. copiesShown only hides the copies box, whose value is stored all the same.
struct ReceiptKind {
    QString name, caption;
    Key printer, copies;
    bool copiesShown;
};
// cmdConfigure_Click uses the combo box index as an index into this list, so the box must be
// filled from it in the same order.
const std::vector<ReceiptKind> &receiptKinds()
{
    static const std::vector<ReceiptKind> k = {
        {"Cash", "Cash Receipt", kCashPrinter, kCashCopies, true},
        {"WIC", "WIC Receipt", kWicPrinter, kWicCopies, true},
        {"WIC Slip", "WIC Slip Receipt", kSlipPrinter, kSlipCopies, false},
        {"Kitchen Receipt", "Kitchen Receipt", kKitchenPrinter, kKitchenCopies, true},
    };
    return k;
}

// Turns a stored pole display port into its list entry: "3" becomes "*3*", while a path, "0" or an
// empty value comes back only trimmed. The handler of cboPoleDisplay does the reverse.
QString poleEntryFor(const QString &stored)
{
    const QString v = stored.trimmed();
    if (v.size() == 1 && v[0] >= '1' && v[0] <= '9')
        return '*' + v + '*';
    return v;
}

// Every register record afresh; nullopt when they cannot be read, and the
// person is told the sentence.
std::optional<std::vector<Registers::Record>> readRegisters(const QString &sentence, QWidget *parent)
{
    try {
        return Registers::load();
    } catch (const DbError &e) {
        ShowDbFailure(sentence, e, parent, "Registers...", Ui::Icon::Critical);
        return std::nullopt;
    }
}

} // namespace

frmRegisters::frmRegisters(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmRegisters");
    setWindowTitle("Registers");
    FitTitle(this);
    // Must stay off: the dialog is run as a local variable by its opener, and deleting it on close
    // would destroy it twice.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *top = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    txtRegisterTwo = edit("txtRegisterTwo");
    txtDescTwo = edit("txtDescTwo");
    for (QLineEdit *l : {txtRegisterTwo, txtDescTwo}) { // they show the record, they are not typed in
        l->setReadOnly(true);
        l->setFocusPolicy(Qt::NoFocus);
    }
    header->addWidget(new QLabel("Register number:"));
    header->addWidget(txtRegisterTwo);
    header->addWidget(new QLabel("Description:"));
    header->addWidget(txtDescTwo, 1);
    top->addLayout(header);

    sstRegisters = named(new QTabWidget, "sstRegisters");
    auto *general = new QWidget, *hardware = new QWidget, *receipts = new QWidget;
    buildGeneral(general);
    buildHardware(hardware);
    buildReceipts(receipts);
    sstRegisters->addTab(general, "General Info");
    sstRegisters->addTab(hardware, "Hardware");
    sstRegisters->addTab(receipts, "Receipts");
    top->addWidget(sstRegisters);

    cmdClose = button("cmdClose", "&Close (F11)");
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    top->addLayout(bottom);
    connect(cmdClose, &QPushButton::clicked, this, &frmRegisters::cmdClose_Click);

    // The event source is shared and not owned by this dialog. Passing this as the context drops
    // the connections when the dialog is destroyed, so no lambda runs on dead widgets.
    auto &ev = DeviceHost::Events::instance();
    connect(&ev, &DeviceHost::Events::scannerStarted, this, [this] {
        // A new test empties the last result and turns the indicator blue; ticks then make it
        // blink until a reading turns it red.
        txtRecScanner->clear();
        paintIndicator(PicScanner, Qt::blue);
    });
    connect(&ev, &DeviceHost::Events::scannerTick, this, [this] { toggleIndicator(PicScanner); });
    connect(&ev, &DeviceHost::Events::scannerRead, this, [this](const QString &code) {
        paintIndicator(PicScanner, Qt::red);
        txtRecScanner->setText(code);
    });
    connect(&ev, &DeviceHost::Events::scaleStarted, this, [this] {
        txtRec->clear();
        paintIndicator(Pic, Qt::blue);
    });
    connect(&ev, &DeviceHost::Events::scaleTick, this, [this] { toggleIndicator(Pic); });
    // Red means that a reply came in, good or bad. A reply that is not a weight leaves the box
    // empty, and the tooltip says why.
    connect(&ev, &DeviceHost::Events::scaleReplied, this, [this](bool ok, const QString &weight) {
        paintIndicator(Pic, Qt::red);
        txtRec->setText(ok ? weight : QString());
        txtRec->setToolTip(ok ? QString() : QStringLiteral("The scale's reply was not a weight."));
    });

    // Loading: the records, the printers, the first receipt kind.
    CenterFormOnScreen(this);
    // Needs the tabs to be built already, as it fills and enables their widgets.
    reload();
    chkCurrent->setEnabled(false);
    cboPrinterNames->addItems(QPrinterInfo::availablePrinterNames());
    cboTypeTransaction->setCurrentIndex(0);
}

// Covers a dialog destroyed without having been closed: the scan target and the application's
// event filter must not keep pointing at it. The target is put back only if it is still this
// dialog, so one set later is left alone.
frmRegisters::~frmRegisters()
{
    if (isTarget_ && DeviceHost::scanTarget() == this)
        DeviceHost::setScanTarget(previousTarget_);
    if (touring())
        qApp->removeEventFilter(this);
}

// Builds the record fields with their buttons and, below them, the station's own options. The
// options sit in fraCurrentStation, which showStationNumber disables as a whole while the station
// has no register number; chkSpeech lies outside that frame.
void frmRegisters::buildGeneral(QWidget *tab)
{
    auto *lay = new QVBoxLayout(tab);
    auto *record = new QGridLayout;
    txtNumber = edit("txtNumber");
    txtName = edit("txtName");
    chkCurrent = check("chkCurrent", "Current");
    record->addWidget(new QLabel("Register number:"), 0, 0);
    record->addWidget(txtNumber, 1, 0);
    record->addWidget(chkCurrent, 1, 1);
    record->addWidget(new QLabel("Description:"), 2, 0);
    record->addWidget(txtName, 3, 0, 1, 2);
    lblRegisterNumber = named(new QLabel, "lblRegisterNumber");
    record->addWidget(lblRegisterNumber, 0, 2);
    chkSpeech = check("chkSpeech", "Speech");
    record->addWidget(chkSpeech, 1, 2);
    lay->addLayout(record);

    auto *buttons = new QHBoxLayout;
    cmdNew = button("cmdNew", "&New (F2)");
    cmdEdit = button("cmdEdit", "&Edit (F3)");
    cmdUpdate = button("cmdUpdate", "&Update (F4)");
    cmdCancel = button("cmdCancel", "&Cancel (F5)");
    cmdRemove = button("cmdRemove", "Remove (F6)");
    cmdFirst = button("cmdFirst", "|< (F7)");
    cmdPrevious = button("cmdPrevious", "< (F8)");
    cmdNext = button("cmdNext", "> (F9)");
    cmdLast = button("cmdLast", ">| (F10)");
    for (QPushButton *b : {cmdNew, cmdEdit, cmdUpdate, cmdCancel, cmdRemove, cmdFirst, cmdPrevious, cmdNext, cmdLast}) {
        buttons->addWidget(b);
    }
    lay->addLayout(buttons);
    connect(cmdNew, &QPushButton::clicked, this, &frmRegisters::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmRegisters::cmdEdit_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmRegisters::cmdUpdate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRegisters::cmdCancel_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmRegisters::cmdRemove_Click);
    connect(cmdFirst, &QPushButton::clicked, this, &frmRegisters::moveFirst);
    connect(cmdPrevious, &QPushButton::clicked, this, &frmRegisters::movePrevious);
    connect(cmdNext, &QPushButton::clicked, this, &frmRegisters::moveNext);
    connect(cmdLast, &QPushButton::clicked, this, &frmRegisters::moveLast);

    fraCurrentStation = named(new QGroupBox("Current POS Station"), "fraCurrentStation");
    auto *station = new QGridLayout(fraCurrentStation);
    chkUseWic = check("chkUseWic", "USE WIC");
    chkLogOn = check("chkLogOn", "Log on for each sale:");
    chkTouKeyboard = check("chkTouKeyboard", "On Screen Keyboard");
    chkFS = check("chkFS", "Food Stamp Total");
    station->addWidget(chkUseWic, 0, 0);
    station->addWidget(chkLogOn, 1, 0);
    station->addWidget(chkTouKeyboard, 2, 0);
    station->addWidget(chkFS, 3, 0);
    auto *config = new QGroupBox("Station configuration");
    auto *configLay = new QVBoxLayout(config);
    optPOS = named(new QRadioButton("POS"), "optPOS");
    optBackOffice = named(new QRadioButton("Back Office"), "optBackOffice");
    configLay->addWidget(optPOS);
    configLay->addWidget(optBackOffice);
    station->addWidget(config, 0, 1, 2, 1);
    auto *sales = new QGroupBox("Sales");
    auto *salesLay = new QGridLayout(sales);
    Text1 = edit("Text1");
    chkTouchS = check("chkTouchS", "Touch Screen");
    chkClassic = check("chkClassic", "Classic");
    chkSale = check("chkSale", "Allow sale below 0");
    chkKichen = check("chkKichen", "Kitchen Receipt");
    salesLay->addWidget(new QLabel("Qty Characters?"), 0, 0);
    salesLay->addWidget(Text1, 0, 1);
    salesLay->addWidget(chkTouchS, 1, 0);
    salesLay->addWidget(chkClassic, 1, 1);
    salesLay->addWidget(chkSale, 2, 0);
    salesLay->addWidget(chkKichen, 2, 1);
    station->addWidget(sales, 2, 1, 2, 1);
    lay->addWidget(fraCurrentStation);

    // Saved at once.
    connect(optPOS, &QRadioButton::clicked, this, [] { set(kStationKind, "POS"); });
    // The radio buttons listen to clicked, so ticking one from loadFromSettings does not write the
    // setting back.
    connect(optBackOffice, &QRadioButton::clicked, this, [] { set(kStationKind, "BACKOFFICE"); });
    connect(Text1, &QLineEdit::textChanged, this, [](const QString &t) { set(kQtyCharacters, t); });
    Text1->installEventFilter(this); // selects its whole text on focus
    connect(chkUseWic, &QCheckBox::clicked, this, [](bool on) { setOn(kUseWic, on); });
    // The two boxes mirror each other. Ticking Touch unticks Classic, whose handler sets Touch to
    // the value it already has; that emits no signal, so the exchange ends there. The choice
    // itself is stored in storeOnClose.
    connect(chkTouchS, &QCheckBox::toggled, this, [this](bool on) { chkClassic->setChecked(!on); });
    connect(chkClassic, &QCheckBox::toggled, this, [this](bool on) { chkTouchS->setChecked(!on); });
}

// Builds the scanner, scale, pole display and cash drawer groups. The pole display port and the
// serial drawer port are stored when chosen; the other ports, the comm settings, the scale's
// request text and the two "Use" boxes wait for storeOnClose. The drawer command boxes are not
// stored by this dialog.
void frmRegisters::buildHardware(QWidget *tab)
{
    auto *lay = new QGridLayout(tab);
    lay->setColumnStretch(0, 1);
    lay->setColumnStretch(1, 1);
    const QStringList serialNames = {"COM1:", "COM2:", "COM3:", "COM4:"};

    auto *scanner = new QGroupBox("Scanner");
    auto *s = new QFormLayout(scanner);
    cmbComScanner = portBox("cmbComScanner", serialNames);
    txt_0 = edit("txt_0", "9600,n,8,1");
    chkUseScanner = check("chkUseScanner", "Use Scanner");
    txtRecScanner = edit("txtRecScanner");
    txtRecScanner->setReadOnly(true);
    PicScanner = named(new QFrame, "PicScanner");
    PicScanner->setFixedSize(18, 18);
    // paintIndicator changes the palette's window colour, which the frame shows only with this
    // switched on.
    PicScanner->setAutoFillBackground(true);
    cmdTestScanner = button("cmdTestScanner", "Test Scanner");
    s->addRow("Port:", cmbComScanner);
    s->addRow("Comm Settings:", txt_0);
    s->addRow(chkUseScanner);
    s->addRow("Received from Scanner", txtRecScanner);
    s->addRow(PicScanner, cmdTestScanner);
    lay->addWidget(scanner, 0, 0);

    auto *scale = new QGroupBox("Scale");
    auto *c = new QFormLayout(scale);
    cboComScale = portBox("cboComScale", serialNames);
    txt_1 = edit("txt_1", "9600,n,8,1");
    txtQtyChar = edit("txtQtyChar", "Z");
    chkUseScale = check("chkUseScale", "Use scale");
    txtRec = edit("txtRec");
    txtRec->setReadOnly(true);
    Pic = named(new QFrame, "Pic");
    Pic->setFixedSize(18, 18);
    Pic->setAutoFillBackground(true);
    cmdTestScale = button("cmdTestScale", "Test Scale (F7)");
    c->addRow("Port:", cboComScale);
    c->addRow("Comm Settings:", txt_1);
    c->addRow("Output Qty. Char. :", txtQtyChar);
    c->addRow(chkUseScale);
    c->addRow("Qty. Received from Scale:", txtRec);
    c->addRow(Pic, cmdTestScale);
    lay->addWidget(scale, 0, 1);

    auto *pole = new QGroupBox("Pole Display");
    auto *p = new QFormLayout(pole);
    cboPoleDisplay = named(new QComboBox, "cboPoleDisplay");
    cboPoleDisplay->setEditable(true);
    for (int i = 1; i <= 9; ++i)
        cboPoleDisplay->addItem(QStringLiteral("*%1*").arg(i));
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        cboPoleDisplay->addItem(info.systemLocation());
    cboPoleDisplay->setCurrentText(QString());
    p->addRow("Port:", cboPoleDisplay);
    lay->addWidget(pole, 1, 0);
    // textActivated follows the person's choice and not setCurrentText, so loading does not write
    // back. A three-character entry in stars is stored bare, "*3*" as "3"; any other text is
    // stored trimmed.
    connect(cboPoleDisplay, &QComboBox::textActivated, this, [](const QString &t) {
        const QString v = t.trimmed();
        set(kPoleDisplayPort, v.size() == 3 && v.startsWith('*') && v.endsWith('*') ? v.mid(1, 1) : v);
    });

    auto *drawer = new QGroupBox("Cash Drawer");
    auto *d = new QGridLayout(drawer);
    d->addWidget(new QLabel("Logic Controls CR-3003 USB ONLY"), 0, 0, 1, 6);
    Combo1 = portBox("Combo1", {"COM1", "COM2", "COM3", "COM4", "LPT1", "COM5", "COM6", "COM7", "COM8", "COM9", "COM10"});
    Combo1->lineEdit()->setPlaceholderText("Select COM");
    d->addWidget(Combo1, 1, 0, 1, 6);
    d->addWidget(new QLabel("Decimal"), 2, 0);
    // Makes Txt1 to Txt5. Their order in Txt is the order in which WritePort hands them to the
    // drawer command.
    for (int i = 0; i < 5; ++i) {
        Txt.push_back(edit(QStringLiteral("Txt%1").arg(i + 1), DeviceFormats::kDrawerDesignBytes[i]));
        d->addWidget(Txt.back(), 2, i + 1);
    }
    Text6 = edit("Text6", "2");
    d->addWidget(new QLabel("Total Command #"), 3, 0);
    d->addWidget(Text6, 3, 1);
    cmdOpenPort = button("cmdOpenPort", "Open Port");
    Command2 = button("Command2", "Open Drawer");
    Command3 = button("Command3", "Exit");
    d->addWidget(cmdOpenPort, 4, 0, 1, 2);
    d->addWidget(Command2, 4, 2, 1, 2);
    d->addWidget(Command3, 4, 4, 1, 2);
    d->addWidget(new QLabel("MMF Serial Comm Cash drawer ONLY:"), 5, 0, 1, 6);
    cboCommPort = portBox("cboCommPort", {"COM1", "COM2", "COM3", "COM4", "COM9"});
    cboCommPort->lineEdit()->setPlaceholderText("Select COM");
    cmdTestDrawer = button("cmdTestDrawer", "Test Cash Drawer (F5)");
    d->addWidget(cboCommPort, 6, 0, 1, 3);
    d->addWidget(cmdTestDrawer, 6, 3, 1, 3);
    lay->addWidget(drawer, 1, 1);
    connect(cboCommPort, &QComboBox::textActivated, this, [](const QString &t) { set(kSerialDrawerPort, t.trimmed()); });

    connect(cmdTestScanner, &QPushButton::clicked, this, &frmRegisters::cmdTestScanner_Click);
    connect(cmdTestScale, &QPushButton::clicked, this, &frmRegisters::cmdTestScale_Click);
    connect(cmdTestDrawer, &QPushButton::clicked, this, &frmRegisters::cmdTestDrawer_Click);
    connect(cmdOpenPort, &QPushButton::clicked, this, &frmRegisters::OpenPort);
    connect(Command2, &QPushButton::clicked, this, &frmRegisters::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmRegisters::Command3_Click);
}

// Two frames take turns on this tab: fraBeforeEnter picks the kind and the report width, fraEnter
// edits the printer and copies of that kind. Only one is shown at a time, and the keys of the tab
// depend on which.
void frmRegisters::buildReceipts(QWidget *tab)
{
    auto *lay = new QVBoxLayout(tab);
    fraBeforeEnter = named(new QGroupBox, "fraBeforeEnter");
    auto *b = new QFormLayout(fraBeforeEnter);
    chk40Col = check("chk40Col", "40 Column Report");
    chk80Col = check("chk80Col", "80 Column Report");
    b->addRow(chk40Col);
    b->addRow(chk80Col);
    cboTypeTransaction = named(new QComboBox, "cboTypeTransaction");
    for (const auto &k : receiptKinds())
        cboTypeTransaction->addItem(k.name);
    b->addRow("Type of Transaction", cboTypeTransaction);
    cmdConfigure = button("cmdConfigure", "Configure Receipts (F9)");
    b->addRow(cmdConfigure);
    lay->addWidget(fraBeforeEnter);

    fraEnter = named(new QGroupBox, "fraEnter");
    auto *e = new QFormLayout(fraEnter);
    cboPrinterNames = named(new QComboBox, "cboPrinterNames");
    cboPrinterNames->setEditable(true); // a stored printer is shown even when it is not installed
    txtCopies = edit("txtCopies");
    lblCopies = named(new QLabel("Copies"), "lblCopies");
    e->addRow("Printer Name", cboPrinterNames);
    e->addRow(lblCopies, txtCopies);
    cmdReceiptOK = button("cmdReceiptOK", "&OK (F2)");
    cmdReceiptCancel = button("cmdReceiptCancel", "Ca&ncel (F3)");
    auto *row = new QHBoxLayout;
    row->addWidget(cmdReceiptOK);
    row->addWidget(cmdReceiptCancel);
    e->addRow(row);
    lay->addWidget(fraEnter);
    fraEnter->hide();

    connect(cmdConfigure, &QPushButton::clicked, this, &frmRegisters::cmdConfigure_Click);
    connect(cmdReceiptOK, &QPushButton::clicked, this, &frmRegisters::cmdReceiptOK_Click);
    connect(cmdReceiptCancel, &QPushButton::clicked, this, &frmRegisters::cmdReceiptCancel_Click);
    // Both handlers pass on whether 40 columns are wanted, so unticking one box ticks the other:
    // clearing chk80Col calls chooseWidth(true).
    connect(chk40Col, &QCheckBox::toggled, this, [this](bool on) { chooseWidth(on); });
    connect(chk80Col, &QCheckBox::toggled, this, [this](bool on) { chooseWidth(!on); });
}

// ---- Settings -------------------------------------------------------------

void frmRegisters::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only a show made by the program loads the settings. A show from the window system, such as
    // restoring a minimised window, would otherwise undo changes not stored yet.
    if (!e->spontaneous())
        loadFromSettings();
    // While the setup is up (it is modal), the scanner test shows its codes
    // here; the counter behind it gets them again when the setup closes.
    if (!isTarget_) {
        // The old target has to be read before it is replaced. isTarget_ keeps a second show event
        // from recording this dialog as its own predecessor.
        previousTarget_ = DeviceHost::scanTarget();
        DeviceHost::setScanTarget(this);
        isTarget_ = true;
    }
}

void frmRegisters::loadFromSettings()
{
    cboPoleDisplay->setCurrentText(poleEntryFor(value(kPoleDisplayPort)));
    chkUseWic->setChecked(isOn(kUseWic));
    chkUseScale->setChecked(isOn(kUseScale));
    chkUseScanner->setChecked(isOn(kUseScanner));
    chkLogOn->setChecked(isOn(kLogOnEachSale));
    chkSpeech->setChecked(isOn(kSpeech));
    chkFS->setChecked(isOn(kFoodStampTotal));
    chkKichen->setChecked(isOn(kKitchenPrinting));
    chkTouKeyboard->setChecked(isOn(kOnScreenKeyboard));
    chkSale->setChecked(isOn(kSaleBelowZero));
    (value(kStationKind) == "POS" ? optPOS : optBackOffice)->setChecked(true);
    Text1->setText(value(kQtyCharacters)); // stored at once, so an empty value becomes "3"
    // Both boxes are set. On a first show with touch false, chkTouchS does not change and emits
    // nothing, so the mirror handler would leave chkClassic unticked as well.
    const bool touch = touchCounterFromMenu();
    chkTouchS->setChecked(touch);
    chkClassic->setChecked(!touch);
    {
        // Any stored value other than "40" shows as 80 columns. The blockers keep chooseWidth from
        // writing the setting while it is only being displayed.
        const bool forty = value(kReceiptColumns) == "40";
        QSignalBlocker b1(chk40Col), b2(chk80Col);
        chk40Col->setChecked(forty);
        chk80Col->setChecked(!forty);
    }
    // Device boxes keep their design values when nothing is stored.
    auto fill = [](QComboBox *c, const Key &k) { if (!value(k).isEmpty()) c->setCurrentText(value(k)); };
    auto fillEdit = [](QLineEdit *l, const Key &k) { if (!value(k).isEmpty()) l->setText(value(k)); };
    fill(cmbComScanner, kScannerPort);
    fillEdit(txt_0, kScannerSettings);
    fill(cboComScale, kScalePort);
    fillEdit(txt_1, kScaleSettings);
    fillEdit(txtQtyChar, kScaleRequest);
    fill(Combo1, kUsbDrawerPort);
    fill(cboCommPort, kSerialDrawerPort);
    sstRegisters->setCurrentIndex(0);
    showStationNumber();
}

// Shows which register this station is. It runs on loading and again after a record is saved or
// removed, as the stored number is read afresh each time. Without a number the station frame is
// disabled.
void frmRegisters::showStationNumber()
{
    const QString n = value(kRegisterNumber).trimmed();
    if (n.isEmpty()) {
        lblRegisterNumber->setText(kNoRegister);
        fraCurrentStation->setEnabled(false);
        fraCurrentStation->setTitle(kNoStation);
    } else {
        lblRegisterNumber->setText("Register # " + n);
        fraCurrentStation->setEnabled(true);
        fraCurrentStation->setTitle("Current POS Station # " + n);
    }
}

void frmRegisters::chooseWidth(bool forty)
{
    // Without the blockers each setChecked below would emit toggled and enter this method again.
    QSignalBlocker b1(chk40Col), b2(chk80Col);
    chk40Col->setChecked(forty);
    chk80Col->setChecked(!forty);
    // The report engine reads the set from its own folder by this setting.
    set(kReceiptColumns, forty ? "40" : "80");
}

// Writes the settings that wait for closing. Station kind, quantity characters, WIC, report
// columns, pole display port, serial drawer port and the receipt printers are missing here because
// their own handlers have stored them already.
void frmRegisters::storeOnClose()
{
    setOn(kSaleBelowZero, chkSale->isChecked());
    setOn(kKitchenPrinting, chkKichen->isChecked());
    setOn(kLogOnEachSale, chkLogOn->isChecked());
    setOn(kSpeech, chkSpeech->isChecked());
    setOn(kFoodStampTotal, chkFS->isChecked());
    setOn(kOnScreenKeyboard, chkTouKeyboard->isChecked());
    // chkClassic and chkTouchS are kept opposite, so reading one of them is enough.
    setOn(kTouchScreen, !chkClassic->isChecked());
    set(kUsbDrawerPort, Combo1->currentText().trimmed());
    set(kScalePort, cboComScale->currentText().trimmed());
    set(kScaleRequest, txtQtyChar->text());
    set(kScaleSettings, txt_1->text().trimmed());
    set(kScannerPort, cmbComScanner->currentText().trimmed());
    set(kScannerSettings, txt_0->text().trimmed());
    setOn(kUseScale, chkUseScale->isChecked());
    setOn(kUseScanner, chkUseScanner->isChecked());
}

void frmRegisters::cmdClose_Click()
{
    // Keeps the steps below from running a second time if a close event or reject() arrives while
    // they are under way.
    if (closing_)
        return;
    closing_ = true;
    // Storing comes first because the restart of the scanner further down reads kUseScanner from
    // the settings, not from the box.
    storeOnClose();
    DeviceHost::stopDevices();
    // Closes the USB drawer's port, in case Open Port was pressed and the port was left open.
    Command3_Click();
    if (isTarget_ && DeviceHost::scanTarget() == this)
        DeviceHost::setScanTarget(previousTarget_);
    // With the flag cleared, the next show records the scan target anew and the destructor leaves
    // it alone.
    isTarget_ = false;
    // A counter that is still loaded behind the setup scans on, with the
    // scanner settings just stored.
    if (previousTarget_ && isOn(kUseScanner))
        DeviceHost::startScanner();
    previousTarget_ = nullptr;
    accept();
    // Reset because the same dialog object can be shown and closed again.
    closing_ = false;
}

// Rejecting the dialog is an ordinary close here: the settings are stored and it ends with
// accept(). There is no way to leave that discards them.
void frmRegisters::reject() { cmdClose_Click(); }

void frmRegisters::closeEvent(QCloseEvent *e)
{
    // Runs the full close first when the window itself is being closed. The dialog is hidden by
    // then, so the base handler has no need to call reject().
    if (!closing_)
        cmdClose_Click();
    QDialog::closeEvent(e);
}

// ---- Records --------------------------------------------------------------

void frmRegisters::reload()
{
    // A list that cannot be read is not an empty one.
    const auto rows = readRegisters("The registers could not be read; please try again.", this);
    // After a failed read the list is empty too, but the text about no records appears only when
    // the read succeeded and found none.
    rows_ = rows ? *rows : std::vector<Registers::Record>();
    at_ = rows_.empty() ? -1 : 0;
    display();
    if (rows && rows_.empty())
        txtName->setText("There are no records...");
    setEditMode(false);
    setRecordFieldsEnabled(false);
}

void frmRegisters::display()
{
    // An at_ of -1 stands for no current record and leaves the fields blank.
    if (at_ < 0 || at_ >= int(rows_.size())) {
        clearRecordFields();
    } else {
        const auto &r = rows_[size_t(at_)];
        txtNumber->setText(r.IDNumber);
        txtRegisterTwo->setText(r.IDNumber);
        txtName->setText(r.Description);
        txtDescTwo->setText(r.Description);
        const QString mine = value(kRegisterNumber).trimmed();
        // The test for an empty station number matters: without it a record with a blank number
        // would show as this station's register.
        chkCurrent->setChecked(!mine.isEmpty() && txtNumber->text().trimmed() == mine);
    }
    // Showing a record always ends editing, so callers such as cmdCancel_Click need not do it
    // themselves.
    setEditMode(false);
}

void frmRegisters::clearRecordFields()
{
    for (QLineEdit *l : {txtNumber, txtName, txtRegisterTwo, txtDescTwo})
        l->clear();
    chkCurrent->setChecked(false);
}

// While editing, the move buttons are disabled because moving calls display(), which would
// overwrite the typed values. Update and Cancel are visible only then.
void frmRegisters::setEditMode(bool on)
{
    editing_ = on;
    for (QPushButton *b : {cmdNew, cmdEdit, cmdRemove, cmdFirst, cmdPrevious, cmdNext, cmdLast})
        b->setEnabled(!on);
    cmdUpdate->setVisible(on);
    cmdCancel->setVisible(on);
    // Has to follow the loop, which has just enabled Edit and Remove; with an empty list they are
    // disabled again.
    if (!on)
        afterRecordChange();
}

void frmRegisters::afterRecordChange()
{
    cmdEdit->setEnabled(!rows_.empty());
    cmdRemove->setEnabled(!rows_.empty());
}

// Switching off also locks the Current box. Switching on leaves it alone, since New always allows
// it and Edit allows it only under a condition.
void frmRegisters::setRecordFieldsEnabled(bool on)
{
    txtNumber->setEnabled(on);
    txtName->setEnabled(on);
    if (!on)
        chkCurrent->setEnabled(false);
}

void frmRegisters::moveFirst() { at_ = rows_.empty() ? -1 : 0; display(); }
// An empty list gives 0 - 1 = -1, the mark for no record.
void frmRegisters::moveLast() { at_ = int(rows_.size()) - 1; display(); }
void frmRegisters::movePrevious()
{
    // Also true for an empty list, where at_ is -1, so the index never drops below that.
    if (at_ <= 0)
        QApplication::beep();
    else
        --at_;
    display();
}
void frmRegisters::moveNext()
{
    // The cast to int comes before the subtraction, since an unsigned size of 0 less 1 would wrap
    // to a huge number. With three records the beep starts at index 2; with none, -1 >= -1 beeps
    // too.
    if (at_ >= int(rows_.size()) - 1)
        QApplication::beep();
    else
        ++at_;
    display();
}

// Starts a blank record. at_ keeps its old value, so adding_ is what tells cmdUpdate_Click not to
// treat the fields as a change to that record.
void frmRegisters::cmdNew_Click()
{
    setRecordFieldsEnabled(true);
    setEditMode(true);
    adding_ = true;
    clearRecordFields();
    chkCurrent->setEnabled(true);
    txtNumber->setFocus();
    if (Assistant *a = Assistant::shown()) {
        a->stop();
        // The timer belongs to this dialog and does not fire once it is destroyed. startTour
        // checks again that the assistant is still there after the wait.
        QTimer::singleShot(int(500 * tourPace), this, &frmRegisters::startTour);
    }
}

void frmRegisters::cmdEdit_Click()
{
    if (at_ < 0)
        return;
    setEditMode(true);
    adding_ = false;
    setRecordFieldsEnabled(true);
    txtNumber->setFocus();
    const QString mine = value(kRegisterNumber).trimmed();
    // The mark can be changed only if the station has no register yet or this record is its
    // register. For a station on "2", editing record "1" shows the box disabled.
    chkCurrent->setEnabled(mine.isEmpty() || txtNumber->text().trimmed() == mine);
}

void frmRegisters::cmdUpdate_Click()
{
    if (!editing_)
        return;
    Registers::Update u;
    // An empty id stands for a new record. For an edit it is the number before the change, so
    // renumbering 3 to 5 sends "3" as originalId and "5" in the record.
    u.originalId = adding_ || at_ < 0 ? QString() : rows_[size_t(at_)].IDNumber;
    u.record.IDNumber = txtNumber->text().trimmed();
    u.record.Description = txtName->text();
    // Taken from the station's option further down the tab; the record fields have no box of their
    // own for it.
    u.record.LogOn = chkLogOn->isChecked();
    u.currentChecked = chkCurrent->isChecked();
    u.currentEnabled = chkCurrent->isEnabled();
    u.cashierId = session().gCashierID;
    QString error;
    // Both refusals return before the fields are touched, so the typed values stay and the person
    // can correct them and press Update again.
    switch (Registers::save(u, &error)) {
    case Registers::Outcome::HeldByAnotherStation:
        Ui::msgBox("This register number has already been assigned to another terminal.", Ui::Buttons::Ok,
                   Ui::Icon::Information, "Can't assign...", this);
        return; // stays in edit mode
    case Registers::Outcome::Failed:
        Ui::msgBox(error, Ui::Buttons::Ok, Ui::Icon::Critical, "Registers...", this);
        return;
    case Registers::Outcome::Saved:
        break;
    }
    const QString number = u.record.IDNumber;
    if (auto rows = readRegisters("The register was saved, but the registers could not be read again.", this))
        rows_ = std::move(*rows);
    else if (adding_ || at_ < 0)
        rows_.push_back(u.record); // the list as it was, with the record as saved
    else
        rows_[size_t(at_)] = u.record;
    // The place of the record may differ in the list just read, so it is looked up by its number.
    // If the number is not there, at_ stays -1 and display() blanks the fields.
    at_ = -1;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].IDNumber == number)
            at_ = int(i);
    adding_ = false;
    setRecordFieldsEnabled(false);
    display();
    showStationNumber();
}

// Drops the typed values by showing a stored record again. It goes to the first record, not back
// to the one that was being edited.
void frmRegisters::cmdCancel_Click()
{
    setRecordFieldsEnabled(false);
    adding_ = false;
    at_ = rows_.empty() ? -1 : 0;
    display();
}

void frmRegisters::cmdRemove_Click()
{
    if (at_ < 0)
        return;
    if (Ui::msgBox("Are you sure you want to delete current record?", Ui::Buttons::YesNo, Ui::Icon::Question,
                   "Delete...", this) != Ui::Answer::Yes)
        return;
    QString error;
    if (!Registers::remove(rows_[size_t(at_)].IDNumber, &error)) {
        Ui::msgBox(error, Ui::Buttons::Ok, Ui::Icon::Critical, "Delete...", this);
        return;
    }
    // The removed row's index no longer holds, so the list is read again and the first record
    // shown.
    reload();
    showStationNumber();
}

// ---- Receipts -------------------------------------------------------------

void frmRegisters::cmdConfigure_Click()
{
    const int i = cboTypeTransaction->currentIndex();
    // The index is -1 when the box has no selection.
    if (i < 0 || i >= int(receiptKinds().size()))
        return;
    const auto &k = receiptKinds()[size_t(i)];
    receiptKind_ = k.name;
    fraBeforeEnter->hide();
    fraEnter->setTitle(k.caption);
    fraEnter->show();
    cboPrinterNames->setCurrentText(value(k.printer));
    // Filled even when the box is about to be hidden, because OK stores it for every kind.
    // Otherwise configuring Cash with 2 copies and then WIC Slip would store 2 for the slip as
    // well.
    txtCopies->setText(value(k.copies));
    txtCopies->setVisible(k.copiesShown);
    lblCopies->setVisible(k.copiesShown);
    cboPrinterNames->setFocus();
}

// Finds the kind by the name that cmdConfigure_Click remembered and stores its printer and copies.
// With no kind remembered nothing matches and nothing is written.
void frmRegisters::cmdReceiptOK_Click()
{
    for (const auto &k : receiptKinds())
        if (k.name == receiptKind_) {
            set(k.printer, cboPrinterNames->currentText().trimmed());
            set(k.copies, txtCopies->text().trimmed()); // also when the box is hidden
        }
    // Leaves the frame the same way Cancel does; the values have been stored by now.
    cmdReceiptCancel_Click();
}

void frmRegisters::cmdReceiptCancel_Click()
{
    receiptKind_.clear();
    fraEnter->hide();
    fraBeforeEnter->show();
}

// ---- Devices --------------------------------------------------------------

void frmRegisters::paintIndicator(QFrame *f, const QColor &c)
{
    QPalette p = f->palette();
    p.setColor(QPalette::Window, c);
    f->setPalette(p);
}

void frmRegisters::toggleIndicator(QFrame *f)
{
    // Blue, red or grey turns white, and white turns grey. The first tick after a start therefore
    // gives white, and the next ones alternate.
    paintIndicator(f, f->palette().color(QPalette::Window) == Qt::white ? QColor(128, 128, 128) : QColor(Qt::white));
}

bool frmRegisters::takeScannedCode(const QString &) { return true; } // shown in txtRecScanner already

void frmRegisters::cmdTestScanner_Click()
{
    // The test uses what stands in the boxes now, so a port can be tried before it is stored.
    DeviceHost::startScannerOn(cmbComScanner->currentText().trimmed(), txt_0->text().trimmed());
}

void frmRegisters::cmdTestScale_Click()
{
    DeviceHost::testScale(cboComScale->currentText().trimmed(), txt_1->text().trimmed(), txtQtyChar->text());
}

void frmRegisters::cmdTestDrawer_Click() { OpenSerialDrawer(cboCommPort->currentText().trimmed()); }

bool frmRegisters::OpenPort() { return drawer_.open(Combo1->currentText().trimmed()); }

// Sends the five byte boxes and the count from Text6 as one command. If drawerCommand returns
// nothing for these texts, nothing is written and the result is false.
bool frmRegisters::WritePort()
{
    QStringList boxes;
    for (QLineEdit *t : Txt)
        boxes << t->text();
    const auto cmd = DeviceFormats::drawerCommand(boxes, Text6->text());
    return cmd && drawer_.write(*cmd);
}

// Opens the port, writes the command and closes it again, with a pause of 50 ms on each side of
// the write. The sleeps run on the window's own thread, so the dialog stands still for about 100
// ms.
void frmRegisters::Command2_Click()
{
    OpenPort();
    QThread::msleep(50);
    WritePort();
    QThread::msleep(50);
    drawer_.close();
}

// Closes the drawer's port and not the dialog, although its button reads "Exit". cmdClose_Click
// relies on it too.
void frmRegisters::Command3_Click() { drawer_.close(); }

// ---- Keys -----------------------------------------------------------------

void frmRegisters::keyPressEvent(QKeyEvent *e)
{
    const int tab = sstRegisters->currentIndex();
    const int k = e->key();
    // click() would work on a hidden button too, so F4 and F5 must check that Update and Cancel
    // are not hidden outside editing. The key is accepted even if nothing was clicked, so it goes
    // no further.
    auto run = [&](QPushButton *b) {
        if (b->isEnabled() && !b->isHidden())
            b->click();
        e->accept();
    };
    // The same key means different things on different tabs: F7 goes to the first record on tab 0
    // and tests the scale on tab 1.
    if (tab == 0) {
        switch (k) {
        case Qt::Key_F2: return run(cmdNew);
        case Qt::Key_F3: return run(cmdEdit);
        case Qt::Key_F4: return run(cmdUpdate);
        case Qt::Key_F5: return run(cmdCancel);
        case Qt::Key_F6: return run(cmdRemove);
        case Qt::Key_F7: return run(cmdFirst);
        case Qt::Key_F8: return run(cmdPrevious);
        case Qt::Key_F9: return run(cmdNext);
        case Qt::Key_F10: return run(cmdLast);
        case Qt::Key_F11:
        case Qt::Key_Escape: cmdClose_Click(); return;
        default: break;
        }
    } else if (tab == 1) {
        if (k == Qt::Key_F5) return run(cmdTestDrawer);
        if (k == Qt::Key_F7) return run(cmdTestScale);
    } else if (tab == 2) {
        if (k == Qt::Key_F9 && fraBeforeEnter->isVisible()) return run(cmdConfigure);
        if (k == Qt::Key_F2 && fraEnter->isVisible()) return run(cmdReceiptOK);
        if (k == Qt::Key_F3 && fraEnter->isVisible()) return run(cmdReceiptCancel);
    }
    // QDialog would answer Escape with reject(), which closes this dialog, so the key is taken
    // here before the base class sees it.
    if (k == Qt::Key_Escape) { // Escape closes only from the first tab
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Serves two purposes: it watches Text1 for focus, and during a tour it sees the events of the
// whole application.
bool frmRegisters::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == Text1 && e->type() == QEvent::FocusIn) {
        // The selection waits until the current event is done; a mouse click that gives the focus
        // would otherwise place the cursor and clear it.
        QTimer::singleShot(0, Text1, &QLineEdit::selectAll);
        return false;
    }
    if (touring()) { // the tour takes no other input
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            // Only input to this dialog and the widgets inside it is swallowed. Other windows, and
            // events such as timers and painting, carry on.
            if (auto *w = qobject_cast<QWidget *>(watched); w && (w == this || isAncestorOf(w)))
                return true;
            break;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// ---- Help tour ------------------------------------------------------------

void frmRegisters::startTour()
{
    // A second tour must not start over a running one, and the assistant may have gone during the
    // delay since New was pressed.
    if (touring() || !Assistant::shown())
        return;
    tourStep_ = 0;
    // The filter goes on the application because key and mouse events are delivered straight to
    // the child widgets, where a filter on the dialog would not see them.
    qApp->installEventFilter(this);
    runTourStep();
}

void frmRegisters::runTourStep()
{
    // Looked up anew at each step, because the assistant can be closed between two timers and a
    // kept pointer would then be stale.
    Assistant *a = Assistant::shown();
    if (!a) { // the assistant went away: the tour ends
        tourStep_ = -1;
        qApp->removeEventFilter(this);
        return;
    }
    auto yellow = [](QWidget *w, bool on) { w->setStyleSheet(on ? "background: yellow;" : QString()); };
    int wait = 1500;
    switch (tourStep_) {
    case 0: wait = 3000; break;
    case 1: a->moveBy(-100, -350); break;
    case 2: a->play("GestureLeft"); break;
    case 3: a->speak("Register Number: Here you can assign a registers number to the Pos Station."); break;
    case 4: a->speak("Current checkbox: Make the current record of registers the assigned POS # for your station."); break;
    case 5: txtNumber->setText("1"); wait = 2500; break;
    // This step and the one before it change the real fields of the new record. Nothing is stored
    // by them; that still takes Update after the tour.
    case 6: chkCurrent->setChecked(true); break;
    case 7: a->moveBy(0, 35); break;
    case 8: a->play("GestureLeft"); break;
    case 9: a->speak("Description: Enter a description of the POS station."); break;
    case 10: txtName->setFocus(); break;
    case 11: a->play("Explain"); break;
    case 12:
        a->speak("There are many things that you can do through this form, including enabling on screen keyboard");
        wait = 8000;
        break;
    case 13:
        yellow(chkTouKeyboard, true);
        a->speak("Make Food stamp total visible on invoice entry screens.");
        yellow(chkFS, true);
        wait = 12000;
        break;
    case 14:
        a->moveBy(0, 100);
        a->speak("Choose whether you want initial form to be Invoice entry screen or Pos Manager.");
        wait = 6000;
        break;
    // Reached as step 15. Setting tourStep_ to -1 and removing the filter ends the tour and gives
    // the dialog its input back; no further timer is set.
    default:
        yellow(chkFS, false);
        yellow(chkTouKeyboard, false);
        optPOS->setFocus();
        optBackOffice->setStyleSheet("background: yellow;");
        optPOS->setStyleSheet("background: red;");
        tourStep_ = -1;
        qApp->removeEventFilter(this);
        return;
    }
    // Advanced before the timer is set, so the next call finds the new step.
    ++tourStep_;
    QTimer::singleShot(int(wait * tourPace), this, &frmRegisters::runTourStep);
}

} // namespace pos
