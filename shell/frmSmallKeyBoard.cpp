/*
 * Types digits, backspace and signs into the amount and quantity boxes of a dialog from a small
 * on-screen keypad. One shared keypad serves the dialogs in turn: showFor checks the station and
 * the target, sets up the sign column and hands the dialog to the base class through serve(). Each
 * key press then asks targetBox() afresh which box is meant, and cmdBtnLetter_Click decides how
 * the key is delivered. place() works out where the keypad stands beside its dialog.
 */
#include "frmSmallKeyBoard.h"

#include "money.h"
#include "singlewindow.h"
#include "stationsettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

namespace {
SingleWindow<frmSmallKeyBoard> theKeypad("small on-screen keypad", OnReset::Delete);

constexpr int kKeyW = 960, kKeyH = 690;

} // namespace

frmSmallKeyBoard *frmSmallKeyBoard::instance() { return theKeypad.get(); }

// Deleting a null pointer does nothing, so this may be called when no keypad exists.
void frmSmallKeyBoard::unload() { delete theKeypad.get(); }

frmSmallKeyBoard::frmSmallKeyBoard()
{
    setObjectName("frmSmallKeyBoard");
    auto *all = new QHBoxLayout(this);
    all->setContentsMargins(2, 2, 2, 2);
    all->setSpacing(4);
    auto *pad = new QGridLayout;
    pad->setSpacing(2);
    const std::pair<int, const char *> digits[] = {{33, "7"}, {34, "8"}, {35, "9"}, {37, "4"}, {38, "5"},
                                                   {39, "6"}, {41, "1"}, {42, "2"}, {43, "3"}};
    int at = 0;
    for (const auto &[index, caption] : digits) {
        // Fills three columns row by row: "7" at position 0 goes to row 0, column 0, and "1" at
        // position 6 to row 2, column 0. The first number of each pair is the index that
        // cmdBtnLetter_Click receives, not a position.
        pad->addWidget(makeKey(index, QString::fromLatin1(caption), kKeyW, kKeyH), at / 3, at % 3);
        ++at;
    }
    pad->addWidget(makeKey(45, "0", kKeyW, kKeyH), 3, 0);
    pad->addWidget(makeBackspaceKey(1860, kKeyH), 3, 1, 1, 2);
    QPushButton *point = makeKey(36, ".", kKeyW, kKeyH);
    point->hide();
    all->addLayout(pad);

    signColumn = new QWidget(this);
    signColumn->setObjectName("signColumn");
    auto *signs = new QVBoxLayout(signColumn);
    signs->setContentsMargins(0, 0, 0, 0);
    signs->setSpacing(2);
    // Twice the height of a digit key, so that the two signs together match the four rows of the
    // pad: 2 x 1380 = 4 x 690.
    signs->addWidget(makeKey(kMinus, "-", kKeyW, 1380));
    signs->addWidget(makeKey(kPlus, "+", kKeyW, 1380));
    all->addWidget(signColumn, 0, Qt::AlignTop);
    signColumn->hide();
}

frmSmallKeyBoard *frmSmallKeyBoard::showFor(QWidget *dialog, KeyboardTarget target, QLineEdit *box)
{
    if (!dialog || !dialog->isVisible() || !StationSettings::isOn(StationSettings::kOnScreenKeyboard))
        return nullptr;
    switch (target) {
    case KeyboardTarget::ItemQty:
    case KeyboardTarget::ItemPrice:
    case KeyboardTarget::TenderRoa:
    case KeyboardTarget::Adjustment:
    case KeyboardTarget::ReceiveQty: break;
    default: return nullptr; // the big keyboard's targets
    }
    // The constructor is private; the lambda may call it because it is written inside a member of
    // the class.
    frmSmallKeyBoard *k = theKeypad.load([] { return new frmSmallKeyBoard; });
    // Only the adjustment widens the keypad over its sign keys.
    k->signColumn->setVisible(target == KeyboardTarget::Adjustment);
    k->serve(dialog, target, box);
    return k;
}

// QRect's right() is the last pixel inside, hence the +1 and -1. A dialog from 100 to 499 puts the
// keypad at 500. If it is 350 wide and the area ends at 799, it would reach 849, so it moves left
// to end at 99; that starts at -250, and the clamp brings it to the area's left edge. The size is
// adjusted first because the sign column changes the width.
void frmSmallKeyBoard::place()
{
    adjustSize();
    const QRect area = dialogScreenArea();
    QRect beside(QPoint(), size());
    if (QWidget *d = dialog()) {
        const QRect frame = d->frameGeometry();
        beside.moveTopLeft(QPoint(frame.right() + 1, frame.top()));
        if (beside.right() > area.right()) // no room at the right: at the left
            beside.moveRight(frame.left() - 1);
    }
    // The inner max keeps the upper bound from falling below the lower one when the keypad is
    // larger than the area; std::clamp is undefined for such bounds.
    beside.moveLeft(std::clamp(beside.left(), area.left(), std::max(area.left(), area.right() + 1 - width())));
    beside.moveTop(std::clamp(beside.top(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
    move(beside.topLeft());
}

QLineEdit *frmSmallKeyBoard::targetBox() const
{
    if (!target())
        return nullptr;
    switch (*target()) {
    case KeyboardTarget::ItemPrice:
    case KeyboardTarget::Adjustment: return givenBox("txtDollarAmount");
    case KeyboardTarget::ReceiveQty: return givenBox("txtQty");
    case KeyboardTarget::TenderRoa:
        return boxNamedBy("Label6",
                          {{"Check", "txtCheck"}, {"Cash", "txtCash"}, {"DebitCard", "txtDebitCard"},
                           {"CreditCard", "txtCreditCard"}});
    case KeyboardTarget::ItemQty: return boxNamedBy("Label1", {{"Qty", "txtQty"}, {"Price", "txtPrice"}});
    default: return nullptr;
    }
}

// abs() comes first so that the sign is set, not flipped: "-" on -25 gives -25 again.
std::optional<QString> frmSmallKeyBoard::withSign(const QString &text, bool negative)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<Money> number = Money::fromText(text);
    if (!number)
        return std::nullopt;
    const Money signedNumber = negative ? -number->abs() : number->abs();
    return signedNumber.toShortest();
}

void frmSmallKeyBoard::cmdBtnLetter_Click(int index)
{
    if (index < 0 || index >= kKeys || !cmdBtnLetter[size_t(index)] || !target())
        return;
    // Focus changes and key presses run the dialog's own handlers, which may delete the box.
    // QPointer then turns null, which is why the box is tested again before the caret is moved.
    QPointer<QLineEdit> box = targetBox();
    if (index == kBackspace) {
        // With no box named, the dialog's own box that has the focus.
        if (!box)
            box = focusedBox();
        if (!box)
            return;
        box->setFocus(Qt::OtherFocusReason);
        sendKey(box, Qt::Key_Backspace, "\b");
        if (box)
            box->end(false);
        return;
    }
    if (!box)
        return;
    box->setFocus(Qt::OtherFocusReason);
    if (index == kMinus || index == kPlus) {
        // Signs count only for the adjustment and only in a box that can be edited, since setText
        // would also write into a read-only one.
        if (target() != KeyboardTarget::Adjustment || !editable(box))
            return;
        if (const auto text = withSign(box->text(), index == kMinus))
            box->setText(*text);
    } else {
        const QString caption = cmdBtnLetter[size_t(index)]->text();
        // A quantity box takes the digit at its end, wherever the caret is;
        // an amount box takes it as a key, through its money entry.
        const bool quantity = target() == KeyboardTarget::ReceiveQty ||
                              (target() == KeyboardTarget::ItemQty && box->objectName() == "txtQty");
        if (quantity)
            append(box, caption);
        else
            sendKey(box, caption.at(0).unicode(), caption);
    }
    if (box)
        box->end(false);
}

} // namespace pos
