/*
 * Asks for a from and a to date in one modal dialog that is kept between uses. DateRange() fetches
 * it, shows it and returns range(), which accept() fills once IsValid() passes and reject()
 * empties. The saved dates are loaded in the constructor only; later openings show what the fields
 * still hold.
 */
#include "frmDtRang.h"

#include "reportingcommon.h"
#include "singlewindow.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace pos {

namespace {
SingleWindow<frmDtRang> theDialog("date-range dialog", OnReset::Delete);
} // namespace

frmDtRang *frmDtRang::instance()
{
    return theDialog.load([] { return new frmDtRang; });
}

frmDtRang::frmDtRang() : QDialog(nullptr)
{
    setObjectName("frmDtRang");
    setModal(true);
    auto *lay = new QVBoxLayout(this);
    auto *frame = new QGroupBox("[ Date Range ] ", this);
    auto *grid = new QGridLayout(frame);
    msk1 = new QDateEdit(frame);
    msk1->setObjectName("msk1");
    msk2 = new QDateEdit(frame);
    msk2->setObjectName("msk2");
    for (QDateEdit *e : {msk1, msk2}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat("MM/dd/yyyy");
        e->installEventFilter(this);
    }
    grid->addWidget(new QLabel("From Date:", frame), 0, 0);
    grid->addWidget(msk1, 0, 1);
    grid->addWidget(new QLabel("To Date:", frame), 1, 0);
    grid->addWidget(msk2, 1, 1);
    lay->addWidget(frame);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName("lblMsg");
    lay->addWidget(lblMsg);
    auto *picBott = new QWidget(this);
    picBott->setObjectName("picBott");
    auto *bott = new QHBoxLayout(picBott);
    cmd[0] = new QPushButton("&OK", picBott);
    cmd[0]->setObjectName("cmd_0");
    cmd[1] = new QPushButton("&Cancel", picBott);
    cmd[1]->setObjectName("cmd_1");
    for (QPushButton *b : cmd) {
        b->setAutoDefault(false);
        // The buttons get the filter too, so Enter on OK or Cancel moves the focus on and does not
        // press it.
        b->installEventFilter(this);
        bott->addWidget(b);
    }
    lay->addWidget(picBott);
    connect(cmd[0], &QPushButton::clicked, this, &frmDtRang::accept);
    connect(cmd[1], &QPushButton::clicked, this, &frmDtRang::reject);

    ApplyFormLook(this);
    const DateSpan saved = LoadDateRange();
    msk1->setDate(saved.from);
    msk2->setDate(saved.to);
}

void frmDtRang::Mess(const QString &text) { lblMsg->setText(text); }

// Checks From, then To, then their order, and stops at the first fault with the focus on the field
// to correct. Equal dates pass, so 03/05 to 03/05 is a range of one day.
bool frmDtRang::IsValid()
{
    if (!msk1->date().isValid()) {
        dtMsg(this);
        msk1->setFocus();
        return false;
    }
    if (!msk2->date().isValid()) {
        dtMsg(this);
        msk2->setFocus();
        return false;
    }
    if (msk2->date() < msk1->date()) {
        genMsg(kSecondDateLower, QString(), this);
        msk2->setFocus();
        return false;
    }
    return true;
}

void frmDtRang::accept()
{
    if (!IsValid())
        return;
    // Set before QDialog::accept() closes the dialog, since DateRange() reads it afterwards.
    range_ = DateSpan{msk1->date(), msk2->date()};
    SaveDateRange(*range_);
    QDialog::accept();
}

void frmDtRang::reject()
{
    // The dialog outlives each use, so without this a Cancel would hand back the range of an
    // earlier OK. The date fields keep what was entered.
    range_.reset();
    QDialog::reject();
}

bool frmDtRang::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild(); // Enter moves on, as Tab does
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (watched == msk1)
            Mess("Enter From Date");
        else if (watched == msk2)
            Mess("Enter To Date");
        else
            Mess(QString());
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<DateSpan> DateRange(const QString &caption, QWidget *parent)
{
    frmDtRang *d = frmDtRang::instance();
    // A blank caption leaves the title as it is, which may be that of an earlier use.
    if (!caption.trimmed().isEmpty())
        d->setWindowTitle(caption);
    Q_UNUSED(parent);
    ShowFormModal(d);
    return d->range();
}

} // namespace pos
