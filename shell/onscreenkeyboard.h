#pragma once
// The on-screen keyboards of touch stations: the big keyboard
// (frmBigKeyBoard: letters, signs, space, backspace, Enter and a numeric
// pad) and the small keypad (frmSmallKeyBoard: digits, backspace and the
// adjustment's sign keys).
//
// How a dialog plugs in
// ---------------------
// When it is shown, the dialog opens the keyboard by its name with itself
// as the caller, its target and the box the keys go to (a dialog of the
// shell may call showFor directly, with the same values):
//
//     Screens::tryOpen(Screens::kBigKeyBoard, this, KeyboardFor{KeyboardTarget::CheckPrice, txtPriceCheck, 2500});
//     Screens::tryOpen(Screens::kSmallKeyBoard, this, KeyboardFor{KeyboardTarget::ReceiveQty, txtQty});
//
// showFor does the rest: it shows nothing unless the station has on-screen
// keyboards (Keyboard/OnScreen "True"); for the big keyboard's guarded
// targets it asks the access check; it shows the keyboard as a window owned
// by the dialog (so it stays in front of it) and keeps it in its place when
// the dialog is resized or moved.
//
// Which box a key goes to
// -----------------------
// Only ever a box of that dialog, by a direct edit or by a key event sent
// to that box; never a keystroke to whatever window is active. A dialog
// whose box depends on where its cashier is passes nullptr as the box and
// keeps the name of that box in its hidden label, as its Part describes;
// the keyboard reads the label and finds the box among the dialog's own
// controls by their object names:
//
//   Customers  Label1: "Number" txtNumber, "Id" txtID, "FirstName"
//              txtFirstName, "LastName" txtLastName, "CompanyName"
//              txtCompanyName
//   ItemQty    Label1: "Qty" txtQty, "Price" txtPrice
//   TenderRoa  Label6: "Check" txtCheck, "Cash" txtCash, "DebitCard"
//              txtDebitCard, "CreditCard" txtCreditCard
//
// A single-box target given nullptr finds its box by its usual name
// (txtPassword, txtPriceCheck, txtDollarAmount, txtQty).
//
// Lifetime
// --------
// Each keyboard is one window at a time. A dialog that shows it takes it
// over from the dialog it served before. It hides and forgets its dialog
// when that dialog is hidden or closed (a window minimised by the window
// system takes its keyboard along and brings it back), and it is deleted
// together with the dialog that owns it. A keyboard that serves no dialog,
// or whose dialog is not shown, types nowhere.
#include "screencontracts.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QLineEdit;
class QPushButton;

namespace pos {

// The target's name: "Login", "CheckPrice" ... "ReceiveQty".
QString keyboardTargetName(KeyboardTarget target);

// What the two keyboards share: the dialog and box they serve, and the
// ways a key reaches the box.
class OnScreenKeyboard : public QWidget {
    Q_OBJECT
public:
    // The keys by index (cmdBtnLetter(0..45)); the indexes a keyboard does
    // not have are nullptr. 29 space, 31 backspace, 32 Enter.
    static constexpr int kKeys = 46;
    static constexpr int kSpace = 29, kBackspace = 31, kEnter = 32;
    std::array<QPushButton *, kKeys> cmdBtnLetter{};

    // The dialog served and its target; nullptr / nullopt when none.
    QWidget *dialog() const { return dialog_.data(); }
    std::optional<KeyboardTarget> target() const { return target_; }
    // The target's name ("" when it serves nobody).
    QString gKeyboardTarget() const { return target_ ? keyboardTargetName(*target_) : QString(); }
    // The box the next key goes to; nullptr when it would go nowhere.
    virtual QLineEdit *targetBox() const = 0;

    // A key pressed, by its index (what a click on cmdBtnLetter(index) does).
    virtual void cmdBtnLetter_Click(int index) = 0;

protected:
    explicit OnScreenKeyboard(QWidget *parent = nullptr);
    QPushButton *makeKey(int index, const QString &caption, int widthTwips, int heightTwips);
    // Backspace (31): a picture, no caption.
    QPushButton *makeBackspaceKey(int widthTwips, int heightTwips);
    // Takes the dialog over: owned by it, in front of it, typing for it.
    void serve(QWidget *dialog, KeyboardTarget target, QLineEdit *box);
    // Puts the keyboard at its place beside or over its dialog.
    virtual void place() = 0;
    // Pixels for twips on the keyboard's screen.
    int tw(int twips) const;
    QRect dialogScreenArea() const;

    // The box given to serve() (or found by its usual name), while the
    // dialog is shown.
    QLineEdit *givenBox(const char *usualName) const;
    // The box that the dialog's label names, by the table given.
    QLineEdit *boxNamedBy(const char *labelName,
                          std::initializer_list<std::pair<const char *, const char *>> names) const;
    // The dialog's own box that has the focus there.
    QLineEdit *focusedBox() const;

    // What reaches the box: a key event sent to it (the dialog's own key
    // handling runs, as for a physical key), or a direct edit.
    static void sendKey(QLineEdit *box, int key, const QString &text = QString());
    static void append(QLineEdit *box, const QString &text);
    static bool editable(const QLineEdit *box);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void forget();
    QPointer<QWidget> dialog_;
    QPointer<QLineEdit> box_;
    std::optional<KeyboardTarget> target_;
    bool awayWithDialog_ = false; // hidden because its dialog was minimised
};

} // namespace pos
