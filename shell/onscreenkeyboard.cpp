/*
 * Gives the on-screen keyboards their common base: making keys, following the dialog they serve
 * and finding and filling its line edits. serve() takes a dialog over, and from then on the event
 * filter moves, hides, brings back or releases the keyboard along with it. A click runs the
 * derived class's cmdBtnLetter_Click, which can look up a box and type with sendKey or append. The
 * lookups give nullptr when the dialog is gone or not shown, and both ways of typing accept
 * nullptr and do nothing.
 */
#include "onscreenkeyboard.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace pos {

QString keyboardTargetName(KeyboardTarget target)
{
    // Without a default, a compiler can warn when a new target has no case here; a value outside
    // the list gives an empty string.
    switch (target) {
    case KeyboardTarget::Login: return QStringLiteral("Login");
    case KeyboardTarget::CheckPrice: return QStringLiteral("CheckPrice");
    case KeyboardTarget::Paused: return QStringLiteral("Paused");
    case KeyboardTarget::Customers: return QStringLiteral("Customers");
    case KeyboardTarget::ItemQty: return QStringLiteral("ItemQty");
    case KeyboardTarget::ItemPrice: return QStringLiteral("ItemPrice");
    case KeyboardTarget::TenderRoa: return QStringLiteral("TenderRoa");
    case KeyboardTarget::Adjustment: return QStringLiteral("Adjustment");
    case KeyboardTarget::ReceiveQty: return QStringLiteral("ReceiveQty");
    }
    return QString();
}

namespace {
// A control of the dialog itself, not of a window it owns (such as the
// keyboard).
template <class T> T *ownControl(QWidget *dialog, const char *name)
{
    if (!dialog)
        return nullptr;
    // findChildren also goes down into windows the dialog owns, and serve() makes the keyboard one
    // of them; comparing window() leaves their controls out.
    for (T *c : dialog->findChildren<T *>(QString::fromLatin1(name)))
        if (c->window() == dialog->window())
            return c;
    return nullptr;
}
} // namespace

OnScreenKeyboard::OnScreenKeyboard(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    // Touching a key leaves the dialog active, with its caret where it was.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

// index must lie in 0 to kKeys - 1, as it goes straight into the array. The pixel size is worked
// out now, for the screen known at this moment.
QPushButton *OnScreenKeyboard::makeKey(int index, const QString &caption, int widthTwips, int heightTwips)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QStringLiteral("cmdBtnLetter_%1").arg(index));
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(tw(widthTwips), tw(heightTwips));
    QFont f = b->font();
    f.setPointSize(f.pointSize() + 3);
    f.setBold(true);
    b->setFont(f);
    connect(b, &QPushButton::clicked, this, [this, index] { cmdBtnLetter_Click(index); });
    cmdBtnLetter[size_t(index)] = b;
    return b;
}

QPushButton *OnScreenKeyboard::makeBackspaceKey(int widthTwips, int heightTwips)
{
    // An arrow pointing left into a key cap with a cross.
    QPixmap pm(40, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    const QPointF outline[] = {{2, 12}, {12, 2}, {38, 2}, {38, 22}, {12, 22}};
    p.drawPolygon(outline, 5);
    p.drawLine(18, 7, 28, 17);
    p.drawLine(28, 7, 18, 17);
    // The painter has to let go of the pixmap before it is copied into the icon.
    p.end();
    QPushButton *b = makeKey(kBackspace, QString(), widthTwips, heightTwips);
    b->setIcon(QIcon(pm));
    b->setIconSize(pm.size());
    // Stands in for the caption, which this key lacks.
    b->setAccessibleName("Backspace");
    return b;
}

int OnScreenKeyboard::tw(int twips) const
{
    const QScreen *s = dialog_ ? dialog_->screen() : screen();
    const double dpi = s ? s->logicalDotsPerInchY() : 96.0;
    // An inch has 1440 twips: at 96 dpi 480 twips give 32 pixels, at 144 dpi 48.
    return qRound(twips * dpi / 1440.0);
}

QRect OnScreenKeyboard::dialogScreenArea() const
{
    const QScreen *s = dialog_ ? dialog_->screen() : screen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// dialog must not be nullptr; box may be, and is then looked up at each key. A second call for the
// same dialog changes only the target and the box.
void OnScreenKeyboard::serve(QWidget *dialog, KeyboardTarget target, QLineEdit *box)
{
    if (dialog_ != dialog) {
        forget();
        // The flags are passed again because setParent without them would turn the keyboard into a
        // plain child inside the dialog. Changing the parent also hides it, hence the show()
        // below.
        setParent(dialog, windowFlags()); // owned: in front of the dialog, gone with it
        dialog->installEventFilter(this);
    }
    dialog_ = dialog;
    target_ = target;
    box_ = box;
    awayWithDialog_ = false;
    // Placed before it is shown, so that it does not appear at its old position first.
    place();
    show();
    raise();
    // The cashier goes on in the dialog, whatever the window system made
    // of the keyboard's showing.
    dialog->window()->activateWindow();
}

// Does not hide the keyboard; the event filter does that itself, and serve() goes on to show it
// for the next dialog.
void OnScreenKeyboard::forget()
{
    if (dialog_)
        dialog_->removeEventFilter(this);
    dialog_.clear();
    box_.clear();
    target_.reset();
    awayWithDialog_ = false;
}

bool OnScreenKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dialog_.data()) {
        switch (event->type()) {
        case QEvent::Hide:
            if (event->spontaneous()) { // minimised: back with the dialog
                // Read before hide(), so a keyboard that was not showing does not come up when the
                // dialog is restored.
                awayWithDialog_ = isVisible();
                hide();
            } else { // hidden or closed: this dialog is done with the keyboard
                forget();
                hide();
            }
            break;
        case QEvent::Show:
            // Any other showing of the dialog leaves the keyboard alone; it then comes back
            // through serve().
            if (awayWithDialog_) {
                awayWithDialog_ = false;
                place();
                show();
            }
            break;
        case QEvent::Resize:
        case QEvent::Move:
            if (isVisible())
                place();
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QLineEdit *OnScreenKeyboard::givenBox(const char *usualName) const
{
    if (!dialog_ || !dialog_->isVisible())
        return nullptr;
    // A given box that now sits in another window yields nullptr, with no search by name. A box
    // deleted since serve() reads as nullptr here and is searched for like one never given.
    if (box_)
        return box_->window() == dialog_->window() ? box_.data() : nullptr;
    return ownControl<QLineEdit>(dialog_, usualName);
}

QLineEdit *OnScreenKeyboard::boxNamedBy(const char *labelName,
                                        std::initializer_list<std::pair<const char *, const char *>> names) const
{
    if (!dialog_ || !dialog_->isVisible())
        return nullptr;
    const QLabel *label = ownControl<QLabel>(dialog_, labelName);
    if (!label)
        return nullptr;
    // The label is read afresh at each call, so the box follows the cashier. The whole text must
    // match, case included: with the pair "Qty", "txtQty" the label "Qty" finds txtQty, while
    // "qty" finds nothing.
    for (const auto &[text, box] : names)
        if (label->text() == QLatin1String(text))
            return ownControl<QLineEdit>(dialog_, box);
    return nullptr;
}

QLineEdit *OnScreenKeyboard::focusedBox() const
{
    if (!dialog_ || !dialog_->isVisible())
        return nullptr;
    // The window remembers its focus widget even while it is not the active one. The cast gives
    // nullptr when that widget is no line edit.
    auto *box = qobject_cast<QLineEdit *>(dialog_->window()->focusWidget());
    return box && box->window() == dialog_->window() ? box : nullptr;
}

void OnScreenKeyboard::sendKey(QLineEdit *box, int key, const QString &text)
{
    if (!box)
        return;
    // sendEvent runs the dialog's key handling before it returns, and a key such as Enter may
    // close the dialog and delete the box; the release is then left out.
    QPointer<QLineEdit> alive(box);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
    if (!alive)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(box, &release);
}

void OnScreenKeyboard::append(QLineEdit *box, const QString &text)
{
    if (!editable(box))
        return;
    // Dropping the selection keeps insert() from replacing it: with "12" selected, a 5 gives "125"
    // and not "5".
    box->end(false); // at the end, whatever is selected
    box->insert(text);
}

bool OnScreenKeyboard::editable(const QLineEdit *box) { return box && box->isEnabled() && !box->isReadOnly(); }

} // namespace pos
