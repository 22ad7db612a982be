#pragma once
// The small on-screen keypad for the amount and quantity dialogs (see
// onscreenkeyboard.h for how a dialog shows it and where its keys go).
//
// Keys (cmdBtnLetter index: caption): 33 7  34 8  35 9 / 37 4  38 5  39 6 /
// 41 1  42 2  43 3 / 45 0  31 backspace; 36 "." (hidden); and the sign
// column 0 "-" and 1 "+", shown only for the adjustment, which widens the
// keypad to 3980 twips.
//
// By target:
//   ItemPrice, TenderRoa  a digit reaches the box as that key, so the
//                         dialog's money entry takes it
//   ItemQty               "Qty": a digit is appended at the end of txtQty;
//                         "Price": a digit reaches txtPrice as that key
//   ReceiveQty            a digit is appended at the end of txtQty
//   Adjustment            a digit reaches the box as that key; "-" makes the
//                         number in the box negative and "+" positive,
//                         written plainly (25.00 gives -25, -12.50 gives
//                         12.5); a box without a number is left alone
// Backspace reaches the box as that key. Every key puts the caret at the
// end.
#include "onscreenkeyboard.h"

namespace pos {

class frmSmallKeyBoard : public OnScreenKeyboard {
    Q_OBJECT
public:
    static constexpr int kMinus = 0, kPlus = 1;

    // Shows the keypad beside the dialog, typing for the target (ItemQty,
    // ItemPrice, TenderRoa, Adjustment or ReceiveQty) into the box, when
    // this station has on-screen keyboards. The keypad is not guarded.
    // Returns the keypad shown, or nullptr.
    static frmSmallKeyBoard *showFor(QWidget *dialog, KeyboardTarget target, QLineEdit *box = nullptr);
    static frmSmallKeyBoard *instance();
    static void unload();

    QWidget *signColumn; // the "-" and "+" keys

    QLineEdit *targetBox() const override;
    void cmdBtnLetter_Click(int index) override;

    // The number in the text with its sign set (negative or not), written
    // without currency sign, grouping or trailing zeros; nullopt when the
    // text holds no number.
    static std::optional<QString> withSign(const QString &text, bool negative);

protected:
    void place() override;

private:
    frmSmallKeyBoard();
};

} // namespace pos
