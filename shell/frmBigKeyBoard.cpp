/*
 * Builds the letter keyboard as a single shared window and turns its key presses into input for a
 * dialog's edit box. showFor tests the station setting, the target and the cashier's access, then
 * loads or reuses the window, ties it to the dialog with serve and sets the space bar. A press
 * arrives as a key index; the box is looked up again for each press, because the dialog's active
 * field can change. Ordinary keys, backspace and Enter go through sendKey, while space is appended
 * directly.
 */
#include "frmBigKeyBoard.h"

#include "security.h"
#include "singlewindow.h"
#include "stationsettings.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace pos {

namespace {
SingleWindow<frmBigKeyBoard> theKeyboard("big on-screen keyboard", OnReset::Delete);

// Key size in twips, the unit makeKey is given; tw() converts wherever pixels are needed.
constexpr int kKeyW = 960, kKeyH = 690;

} // namespace

frmBigKeyBoard *frmBigKeyBoard::instance() { return theKeyboard.get(); }

// With no keyboard loaded this deletes a null pointer, which does nothing. Otherwise pointers got
// earlier from instance() or showFor dangle afterwards.
void frmBigKeyBoard::unload() { delete theKeyboard.get(); }

frmBigKeyBoard::frmBigKeyBoard()
{
    setObjectName("frmBigKeyBoard");
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *border = new QFrame(this);
    border->setFrameShape(QFrame::Panel);
    border->setFrameShadow(QFrame::Raised);
    border->setLineWidth(2);
    outer->addWidget(border);
    auto *all = new QHBoxLayout(border);
    all->setContentsMargins(6, 6, 6, 6);
    all->setSpacing(8);

    // Makes one line of keys from index and caption pairs. The index identifies the key, not its
    // place in the line: "/" is 26 yet stands before Z, which is 19. The closing stretch keeps a
    // short line packed to the left.
    auto row = [this](std::initializer_list<std::pair<int, const char *>> keys) {
        auto *h = new QHBoxLayout;
        h->setSpacing(2);
        for (const auto &[index, caption] : keys)
            h->addWidget(makeKey(index, QString::fromLatin1(caption), kKeyW, kKeyH));
        h->addStretch();
        return h;
    };
    auto *letters = new QVBoxLayout;
    letters->setSpacing(2);
    letters->addLayout(row({{0, "Q"}, {1, "W"}, {2, "E"}, {3, "R"}, {4, "T"}, {5, "Y"}, {6, "U"}, {7, "I"}, {8, "O"},
                            {9, "P"}}));
    QHBoxLayout *second =
        row({{10, "A"}, {11, "S"}, {12, "D"}, {13, "F"}, {14, "G"}, {15, "H"}, {16, "J"}, {17, "K"}, {18, "L"}});
    // Indents the second line by half a key, 960 / 2 = 480 twips, so that A stands between Q and
    // W.
    second->insertSpacing(0, tw(kKeyW / 2));
    letters->addLayout(second);

    auto *lower = new QHBoxLayout;
    lower->setSpacing(2);
    auto *lowerRows = new QVBoxLayout;
    lowerRows->setSpacing(2);
    lowerRows->addLayout(
        row({{26, "/"}, {19, "Z"}, {20, "X"}, {21, "C"}, {22, "V"}, {23, "B"}, {24, "N"}, {25, "M"}}));
    auto *fourth = new QHBoxLayout;
    fourth->setSpacing(2);
    fourth->addWidget(makeKey(27, ".", kKeyW, kKeyH));
    fourth->addWidget(makeKey(28, "#", kKeyW, kKeyH));
    fourth->addWidget(makeKey(kSpace, "SPACE BAR", 3615, kKeyH));
    fourth->addWidget(makeKey(30, ",", kKeyW, kKeyH));
    fourth->addWidget(makeBackspaceKey(1125, kKeyH));
    fourth->addStretch();
    lowerRows->addLayout(fourth);
    lower->addLayout(lowerRows);
    QPushButton *enter = makeKey(kEnter, "Enter", kKeyW + kKeyW / 2, kKeyH);
    // Two key heights plus the 2 pixels of spacing between the lines, so Enter ends level with the
    // space bar's line. At 15 twips to the pixel a key is 46 pixels high and Enter 94.
    enter->setFixedHeight(2 * tw(kKeyH) + 2);
    lower->addWidget(enter, 0, Qt::AlignTop);
    letters->addLayout(lower);

    chkCapsLock = new QCheckBox("Caps Lock", border);
    chkCapsLock->setObjectName("chkCapsLock");
    // Ticking the box must not take the focus from the field being typed into; the customer search
    // may fall back on the focused box.
    chkCapsLock->setFocusPolicy(Qt::NoFocus);
    QFont big = chkCapsLock->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    chkCapsLock->setFont(big);
    letters->addWidget(chkCapsLock, 0, Qt::AlignLeft);
    all->addLayout(letters);

    fraBackNumb = new QFrame(border);
    fraBackNumb->setObjectName("fraBackNumb");
    fraBackNumb->setFixedWidth(tw(3840));
    auto *pad = new QGridLayout(fraBackNumb);
    pad->setContentsMargins(0, 0, 0, 0);
    pad->setSpacing(2);
    const std::pair<int, const char *> padKeys[] = {{33, "7"}, {34, "8"}, {35, "9"}, {36, "."}, {37, "4"}, {38, "5"},
                                                    {39, "6"}, {40, ","}, {41, "1"}, {42, "2"}, {43, "3"}, {44, "#"}};
    int at = 0;
    // Four keys to a row: "5" is the sixth pair, at = 5, so it lands in row 5 / 4 = 1, column 5 %
    // 4 = 1. The twelve pairs fill rows 0 to 2 and leave row 3 to the wide zero.
    for (const auto &[index, caption] : padKeys) {
        pad->addWidget(makeKey(index, QString::fromLatin1(caption), kKeyW - 30, kKeyH), at / 4, at % 4);
        ++at;
    }
    pad->addWidget(makeKey(45, "0", 3795, kKeyH), 3, 0, 1, 4);
    all->addWidget(fraBackNumb, 0, Qt::AlignTop);
}

frmBigKeyBoard *frmBigKeyBoard::showFor(QWidget *dialog, KeyboardTarget target, QLineEdit *box,
                                        std::optional<int> topTwips)
{
    if (!dialog || !StationSettings::isOn(StationSettings::kOnScreenKeyboard))
        return nullptr;
    // Targets that this keyboard does not serve leave here, before the cashier is asked for any
    // access.
    switch (target) {
    case KeyboardTarget::Login:
    case KeyboardTarget::CheckPrice:
    case KeyboardTarget::Paused:
    case KeyboardTarget::Customers: break;
    default: return nullptr; // the small keypad's targets
    }
    // Nobody is signed on at the login; the other screens may be refused it.
    QPointer<QWidget> alive(dialog);
    if (target != KeyboardTarget::Login && !AccessAllowed("Big Keyboard")) {
        unload();
        return nullptr;
    }
    // The access check can bring up its supervisor override, and the dialog may be closed or
    // destroyed before it returns. The QPointer then reads null, and a hidden dialog gets no
    // keyboard either.
    if (!alive || !alive->isVisible())
        return nullptr;
    frmBigKeyBoard *k = theKeyboard.load([] { return new frmBigKeyBoard; });
    // Set ahead of serve() so that a reused window does not keep the top of the dialog it served
    // before; an empty value puts it back at the foot.
    k->top_ = topTwips;
    k->serve(dialog, target, box);
    k->prepareTarget();
    return k;
}

// Runs at each showing and again before each key press, so the space bar's state is settled before
// a press on it is judged. The price check and the pause screen leave the bar as it is.
void frmBigKeyBoard::prepareTarget()
{
    if (target() == KeyboardTarget::Login)
        cmdBtnLetter[kSpace]->setEnabled(false); // no blanks in a password
    else if (target() == KeyboardTarget::Customers)
        cmdBtnLetter[kSpace]->setEnabled(true); // names have them
}

void frmBigKeyBoard::place()
{
    // The position below is worked out from width() and height(), so the size has to be settled
    // first.
    adjustSize();
    QRect area = dialogScreenArea();
    const QScreen *s = dialog() ? dialog()->screen() : screen();
    const QRect whole = s ? s->geometry() : area;
    int x = area.x() + (area.width() - width()) / 2;
    // A given top counts from the edge of the whole screen, while the limits below come from the
    // usable area. For an area from 0 with height 1040, bottom() is 1039, so a keyboard 300 high
    // without a given top starts at 1039 + 1 - 300 = 740.
    int y = top_ ? whole.y() + tw(*top_) : area.bottom() + 1 - height();
    x = std::max(area.x(), x);
    // The upper limit is applied last: a keyboard taller than the area keeps its top edge in view
    // and runs over at the bottom.
    y = std::max(area.y(), std::min(y, area.bottom() + 1 - height()));
    move(x, y);
}

QLineEdit *frmBigKeyBoard::targetBox() const
{
    if (!target())
        return nullptr;
    switch (*target()) {
    case KeyboardTarget::Login: return givenBox("txtPassword");
    case KeyboardTarget::CheckPrice: return givenBox("txtPriceCheck");
    case KeyboardTarget::Paused: return givenBox("txtPassword");
    case KeyboardTarget::Customers:
        // The customer search has several fields, so Label1 is consulted for the one in use; the
        // focused box serves when that gives none.
        if (QLineEdit *b = boxNamedBy("Label1", {{"Number", "txtNumber"},
                                                 {"Id", "txtID"},
                                                 {"FirstName", "txtFirstName"},
                                                 {"LastName", "txtLastName"},
                                                 {"CompanyName", "txtCompanyName"}}))
            return b;
        return focusedBox();
    default: return nullptr;
    }
}

void frmBigKeyBoard::cmdBtnLetter_Click(int index)
{
    if (index < 0 || index >= kKeys || !cmdBtnLetter[size_t(index)])
        return;
    prepareTarget();
    // Held in a QPointer because Enter runs the dialog's own handling, which may destroy the box
    // before the caret is moved at the end.
    QPointer<QLineEdit> box = targetBox();
    if (!box)
        return;
    box->setFocus(Qt::OtherFocusReason);
    switch (index) {
    case kSpace:
        // This method can be called without a click, so the disabled state has to be tested here
        // as well.
        if (cmdBtnLetter[kSpace]->isEnabled())
            append(box, " ");
        break;
    case kBackspace: sendKey(box, Qt::Key_Backspace, "\b"); break;
    case kEnter: sendKey(box, Qt::Key_Return, "\r"); break;
    default: {
        const QString caption = cmdBtnLetter[size_t(index)]->text();
        // Digits and signs have no case and pass through unchanged.
        const QString text = chkCapsLock->isChecked() ? caption.toUpper() : caption.toLower();
        const QChar c = text.at(0);
        // Qt's codes for A to Z run in sequence and those for digits and ASCII signs equal the
        // characters. "q" gives Key_A + 16, which is Key_Q, and "7" gives 0x37, which is Key_7.
        // The case travels only in the text.
        const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
        sendKey(box, key, text);
    }
    }
    if (box)
        box->end(false);
}

} // namespace pos
