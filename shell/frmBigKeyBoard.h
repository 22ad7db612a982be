#pragma once
// The big on-screen keyboard: letters, a few signs, space, backspace,
// Enter and a numeric pad, for the login, the price check, the pause
// screen and the customer search (see onscreenkeyboard.h for how a dialog
// shows it and where its keys go).
//
// Keys (cmdBtnLetter index: caption):
//   0..9 Q W E R T Y U I O P       10..18 A S D F G H J K L
//   26 /  19..25 Z X C V B N M     32 Enter (two rows high)
//   27 .  28 #  29 SPACE BAR  30 ,  31 backspace
//   numeric pad: 33 7  34 8  35 9  36 .  37 4  38 5  39 6  40 ,
//                41 1  42 2  43 3  44 #  45 0
// A letter types in capitals while chkCapsLock is ticked and in small
// letters while it is cleared; the keyboard keeps that state itself and
// leaves the physical keyboard's Caps Lock alone. Space appends a blank at
// the end of the box; backspace and Enter reach the box as those keys, so
// Enter runs the dialog's own Enter handling; every key then puts the caret
// at the end. The space bar is off for the login and on for the customer
// search.
#include "onscreenkeyboard.h"

#include <optional>

class QCheckBox;
class QFrame;

namespace pos {

class frmBigKeyBoard : public OnScreenKeyboard {
    Q_OBJECT
public:
    // Shows the keyboard for the dialog, typing for the target (Login,
    // CheckPrice, Paused or Customers) into the box, when this station has
    // on-screen keyboards. Every target but Login first asks the access
    // check for "Big Keyboard" for the signed-on cashier (with its
    // supervisor override); when it is refused the keyboard is unloaded and
    // none is shown. topTwips is the keyboard's top on the screen (the login
    // 6700, the price check 2500, the customer search 500); without it the
    // keyboard stands at the foot of the screen. Returns the keyboard shown,
    // or nullptr.
    static frmBigKeyBoard *showFor(QWidget *dialog, KeyboardTarget target, QLineEdit *box = nullptr,
                                   std::optional<int> topTwips = std::nullopt);
    // The loaded keyboard, or nullptr.
    static frmBigKeyBoard *instance();
    static void unload();

    QCheckBox *chkCapsLock;
    QFrame *fraBackNumb;

    QLineEdit *targetBox() const override;
    void cmdBtnLetter_Click(int index) override;

protected:
    void place() override;

private:
    frmBigKeyBoard();
    void prepareTarget();
    std::optional<int> top_;
};

} // namespace pos
