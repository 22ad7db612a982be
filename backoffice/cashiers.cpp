// The cashiers on the key-box mode screens.
//
// A password is a cashier's identity (the login finds the cashier by it
// alone), so the screens never show the stored value, store only its store
// key, and refuse an empty password on a new cashier and one that another
// cashier already has, in words that name no cashier. The two dates may be
// empty: their pickers have a "no date" state, and today is stored only
// when it was chosen. The signed-on cashier's own row and the last
// supervisor cannot be deleted: no screen can make a supervisor again.
#include "cashierlookup.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "keybox.h"
#include "session.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlRecord>

namespace pos {

namespace {

// One text for both ways of finding the password taken: the check before the save and the
// PasswordRefused thrown during it.
const QString kPasswordRefused =
    QStringLiteral("This password cannot be used: every cashier needs a password of their own. Please choose another.");
const QString kPasswordEmpty = QStringLiteral("Please type a password for the new cashier.");

// Another cashier took the password between the check and the store (at
// another station): the save is undone and refused as the check refuses.
class PasswordRefused : public DbError {
public:
    PasswordRefused() : DbError(kPasswordRefused) {}
};

// A date picker that may hold no date: its lowest date stands for none and
// shows as "no date".
class OptionalDate : public QDateEdit {
public:
    static inline const QDate kNone{1900, 1, 1};
    explicit OptionalDate(QWidget *parent) : QDateEdit(parent)
    {
        setCalendarPopup(true);
        setMinimumDate(kNone);
        setSpecialValueText("no date");
        setDisplayFormat("M/d/yyyy");
        setNone();
    }
    void setNone() { setDate(kNone); }
    // An invalid date, and any date not after kNone, becomes "no date". So 1/1/1900 itself cannot
    // be held as a real date, while 1/2/1900 can.
    void setValue(const QDate &d) { d.isValid() && d > kNone ? setDate(d) : setNone(); }
    // "No date" comes out as a null variant of type QDate, so the column is written as null and
    // never as 1/1/1900.
    QVariant value() const
    {
        return date() > kNone ? QVariant(date()) : QVariant(QMetaType::fromType<QDate>());
    }
};

// The cashier's screen for every mode. The base class handles the key box and the fields made with
// addText; this class adds the dates, remarks, level and password, which need widgets or rules of
// their own. Fields are numbered in txtFields: 3 and 4 are the dates, 6 the level and 7 the
// password.
class CashierScreen : public KeyBoxModeScreen {
public:
    CashierScreen(ModeKind kind, QWidget *parent) : KeyBoxModeScreen(cashierFamily(), kind, parent)
    {
        // Only Insert and Update make fields that can be changed. The date pickers exist in these
        // two modes alone, so other code must test dtDatePicker for null or run only when saving.
        const bool editing = kind == ModeKind::Insert || kind == ModeKind::Update;
        addText(0, "Name", "Name:");
        addText(1, "Adress", "Address:");
        addText(2, "Telephone Number", "Tel. Number:");
        const char *dateLabels[] = {"Date of birth:", "Date (start):"};
        for (int i = 0; i < 2; ++i) {
            auto *box = new QLineEdit(this);
            box->setObjectName(QStringLiteral("txtFields_%1").arg(3 + i));
            box->setReadOnly(true);
            // The read-only box is made in every mode, hidden when a picker takes its place, so
            // rowShown and clearExtras can write to it without asking for the mode.
            txtFields[3 + i] = box;
            grid_->addWidget(new QLabel(dateLabels[i], this), rows_, 0);
            if (editing) {
                box->hide();
                dtDatePicker[i] = new OptionalDate(this);
                dtDatePicker[i]->setObjectName(QStringLiteral("dtDatePicker_%1").arg(i));
                grid_->addWidget(dtDatePicker[i], rows_++, 1);
            } else {
                grid_->addWidget(box, rows_++, 1);
            }
        }
        txtRemarks = new QPlainTextEdit(this);
        txtRemarks->setObjectName("txtFields_5");
        txtRemarks->setReadOnly(!editing);
        txtRemarks->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        txtRemarks->setTabChangesFocus(true);
        txtRemarks->setMaximumHeight(80);
        grid_->addWidget(new QLabel("Remarks:", this), rows_, 0);
        grid_->addWidget(txtRemarks, rows_++, 1);

        // The level: a hidden box written by the options.
        if (kind != ModeKind::Inquiry) {
            QLineEdit *level = addText(6, "Level", "");
            level->setReadOnly(true);
            level->hide();
            // addText has already moved rows_ on, so the level's label stands in row rows_ - 1. It
            // is hidden along with its box.
            grid_->itemAtPosition(rows_ - 1, 0)->widget()->hide();
        }
        txtPassword = new QLineEdit(this);
        txtPassword->setObjectName("txtFields_7");
        txtPassword->setEchoMode(QLineEdit::Password);
        txtPassword->setReadOnly(!editing);
        txtFields[7] = txtPassword;
        grid_->addWidget(new QLabel("Password:", this), rows_, 0);
        grid_->addWidget(txtPassword, rows_++, 1);

        auto *levels = new QWidget(this);
        auto *h = new QHBoxLayout(levels);
        h->setContentsMargins(0, 0, 0, 0);
        group_ = new QButtonGroup(this);
        for (int i = 0; i < 8; ++i) {
            optLevel[i] = new QRadioButton(QString::number(i + 1), levels);
            optLevel[i]->setObjectName(QStringLiteral("optLevel_%1").arg(i));
            optLevel[i]->setEnabled(editing);
            group_->addButton(optLevel[i], i);
            h->addWidget(optLevel[i]);
            // clicked comes only from the user, not from setChecked, so showing a row through
            // showLevel does not write to the level box. Button ids start at 0 and levels at 1:
            // the option with index 2 writes "3". The lookup is needed because the inquiry screen
            // has no box 6.
            connect(optLevel[i], &QRadioButton::clicked, this, [this, i] {
                if (auto it = txtFields.find(6); it != txtFields.end())
                    it->second->setText(QString::number(i + 1));
            });
        }
        grid_->addWidget(new QLabel("Privileges assigned for SALES mode:", this), rows_, 0);
        grid_->addWidget(levels, rows_++, 1);
        finish();
    }

    OptionalDate *dtDatePicker[2] = {nullptr, nullptr};
    QPlainTextEdit *txtRemarks = nullptr;
    QLineEdit *txtPassword = nullptr;
    QRadioButton *optLevel[8] = {};

protected:
    // Fills what this class added from the current row. A new row, or no row at all, gives empty
    // dates, remarks and level.
    void rowShown() override
    {
        const bool row = !newRow_ && rs_.hasRow();
        const QString dateColumns[] = {"Date of birth", "Date Hired"};
        for (int i = 0; i < 2; ++i) {
            const QDate d = row ? rs_.value(dateColumns[i]).toDate() : QDate();
            txtFields[3 + i]->setText(d.isValid() ? d.toString("M/d/yyyy") : QString());
            if (dtDatePicker[i])
                dtDatePicker[i]->setValue(d);
        }
        txtRemarks->setPlainText(row ? rs_.value("Remarks").toString() : QString());
        // The box is left empty even when a password is stored: checkSave and alsoWrite read an
        // empty box on an existing cashier as "keep the password".
        txtPassword->clear();
        showLevel(row ? rs_.value("Level").toString().trimmed() : QString());
    }
    void clearExtras() override
    {
        for (int i = 0; i < 2; ++i) {
            txtFields[3 + i]->clear();
            if (dtDatePicker[i])
                dtDatePicker[i]->setNone();
        }
        txtRemarks->clear();
        txtPassword->clear();
        showLevel(QString());
    }
    // Adds the columns whose widgets are not line edits. It uses the date pickers without a null
    // test, so it may run only in the Insert and Update modes. The password is left out on purpose
    // of this list; alsoWrite stores it.
    void computedColumns(Row &values) override
    {
        values.push_back({"Date of birth", dtDatePicker[0]->value()});
        values.push_back({"Date Hired", dtDatePicker[1]->value()});
        values.push_back({"Remarks", txtRemarks->toPlainText()});
    }
    bool checkSave() override
    {
        const QString typed = txtPassword->text();
        if (typed.isEmpty()) {
            if (!newRow_)
                return true; // the stored password stays
            Ui::msgBox(kPasswordEmpty, Ui::Buttons::Ok, Ui::Icon::Information, "Update", this);
            txtPassword->setFocus();
            return false;
        }
        bool taken = false;
        try {
            // The cashier being saved is named so that typing one's own present password again is
            // no clash. A new row has no stored key yet, so the number in the key box is used.
            taken = CashierLookup::heldByAnother(typed, newRow_ ? keyBox->text().trimmed() : rs_.currentKey());
        } catch (const DbError &e) {
            // A check that could not be made counts as a refusal: the failure is shown and nothing
            // is saved.
            saveFailed(e);
            return false;
        }
        if (taken) {
            refusePassword();
            return false;
        }
        return true;
    }
    // Stores the password after the row, because setPassword needs a cashier that exists. Every
    // outcome but Stored throws, so a row is not kept without the password typed for it.
    void alsoWrite(const Row &) override
    {
        const QString typed = txtPassword->text();
        if (typed.isEmpty())
            return;
        // The row just written, whatever the key box holds: outside the
        // insert screen's new row that is the row shown, not the number typed.
        switch (CashierLookup::setPassword(rs_.currentKey(), typed)) {
        case CashierLookup::PasswordChange::Stored: return;
        case CashierLookup::PasswordChange::HeldByAnother: throw PasswordRefused();
        case CashierLookup::PasswordChange::Empty:
        case CashierLookup::PasswordChange::NoCashier: throw DbError("The cashier's password could not be stored.");
        }
    }
    // The refusal is told apart by its type, so the error must arrive by reference; copied as a
    // plain DbError it would get the general failure message.
    void saveFailed(const DbError &error) override
    {
        if (dynamic_cast<const PasswordRefused *>(&error))
            refusePassword();
        else
            KeyBoxModeScreen::saveFailed(error);
    }
    // The signed-on cashier is tested first, and the count is made only for a supervisor's row. It
    // counts the supervisors other than this one: with supervisors 1 and 2, deleting 2 counts one
    // and may go on; if 2 is the only one, the count is 0 and the delete is refused. A failed
    // query also stops the delete.
    bool checkDelete() override
    {
        const QString id = rs_.currentKey();
        QString refusal;
        try {
            if (id == session().gCashierID)
                refusal = "You cannot delete the cashier who is signed on.";
            else if (rs_.value("Supervisor").toBool() &&
                     gConn()
                             .scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "Checkers" WHERE "Supervisor" = TRUE AND %1 AND "IDNumber" <> ?)")
                                         .arg(family_.rowFilter),
                                     {id})
                             .toLongLong() == 0)
                refusal = "This is the last supervisor: the store needs one. It cannot be deleted.";
        } catch (const DbError &e) {
            ShowDbFailure("The record could not be deleted.", e, this, Ui::kProgramTitle, Ui::Icon::None);
            return false;
        }
        if (refusal.isEmpty())
            return true;
        Ui::msgBox(refusal, Ui::Buttons::Ok, Ui::Icon::Information, "Delete", this);
        return false;
    }

private:
    void refusePassword()
    {
        Ui::msgBox(kPasswordRefused, Ui::Buttons::Ok, Ui::Icon::Information, "Update", this);
        txtPassword->setFocus();
        txtPassword->selectAll();
    }
    void showLevel(const QString &level)
    {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while all eight are cleared. Without this the last row's level would stay marked
        // on a row that has none.
        group_->setExclusive(false);
        for (QRadioButton *o : optLevel)
            o->setChecked(false);
        group_->setExclusive(true);
        bool numeric = false;
        const int n = level.toInt(&numeric);
        // Only a single digit from 1 to 8 marks an option: "3" checks optLevel[2], while "9", "03"
        // or an empty text leaves all of them unmarked.
        if (numeric && level.size() == 1 && n >= 1 && n <= 8)
            optLevel[n - 1]->setChecked(true);
    }
    QButtonGroup *group_ = nullptr;
};

} // namespace

const KeyBoxFamily &cashierFamily()
{
    // Built on the first call and kept for the whole run, so the reference stays valid. The lambda
    // that makes the screen may run only after f is complete: CashierScreen's constructor calls
    // cashierFamily() again, and entering a static's initialisation twice is undefined.
    static const KeyBoxFamily f = [] {
        KeyBoxFamily k = keyBoxFamily(
            "Cashier", "Checkers", "txtCashierID",
            {{"Cashier Name", R"("Name")", BrowseColumn::Shown::Text, Qt::AlignLeft, 45},
             {"Telephone Number", R"("Telephone Number")", BrowseColumn::Shown::Text, Qt::AlignLeft, 30}},
            "Cashiers", [](ModeKind kind, QWidget *parent) { return new CashierScreen(kind, parent); });
        k.keyLabel = "Cashier Number:";
        k.family.indexes = {{0, "Indexed by No.:"}, {1, "Indexed by Name:"}, {2, "Indexed by Phone:"}};
        k.family.fillFailureTitle = "Customers";
        return k;
    }();
    return f;
}

} // namespace pos
