/*
 * Turns a few parameters into a browse screen and its inquiry, update, insert and delete screens,
 * and supplies the ones for departments, categories and item messages. A family object describes
 * the table and carries the factory that its buttons call; a mode screen built by it adds its
 * boxes, calls finish, and then runs on FindByNumber and Save. Save tests the typed number,
 * collects the fields, asks checkSave and only then writes. Browse screens are kept by name
 * between openings, and frmDeptCat opens two of them.
 */
#include "keybox.h"

#include "dbfailure.h"
#include "dialogs.h"
#include "general.h"
#include "programstate.h"
#include "security.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>

namespace pos {

KeyBoxFamily keyBoxFamily(const QString &prefix, const QString &table, const QString &keyBox,
                          const std::vector<BrowseColumn> &more, const QString &formName,
                          std::function<MaintenanceModeScreen *(ModeKind, QWidget *)> make,
                          const QString &key)
{
    KeyBoxFamily k;
    k.prefix = prefix;
    k.keyBox = keyBox;
    k.formName = formName;
    MaintenanceFamily &f = k.family;
    f.browseName = "frm" + prefix + "Main";
    f.pickerName = "frm" + prefix + "List";
    f.table = table;
    f.key = key;
    // The column number in an index entry is its position in f.columns, with the key at 0.
    // Departments, with Name and Age as further columns, get "Indexed by No.:", "Indexed by Name:"
    // and "Indexed by Age:" for columns 0, 1 and 2.
    f.rowFilter = MaintenanceFamily::keyNotBlank(key);
    f.columns = {{"No", Database::quote(key), BrowseColumn::Shown::Text, Qt::AlignRight, 20}};
    f.columns.insert(f.columns.end(), more.begin(), more.end());
    f.indexes = {{0, "Indexed by No.:"}};
    for (size_t i = 1; i < f.columns.size(); ++i)
        f.indexes.push_back({int(i), "Indexed by " + f.columns[i].header + ":"});
    f.openingLabel = "Indexed by No. :";
    using A = BrowseButton::Action;
    // The factory is captured by value here and again in each button, because the buttons outlive
    // the parameter `make`.
    auto mode = [make](const char *caption, ModeKind kind) {
        return BrowseButton{caption, A::OpenMode, kind, {}, [make, kind](QWidget *p) { return make(kind, p); }};
    };
    f.buttons = {mode("In&Quiry", ModeKind::Inquiry), mode("&Update", ModeKind::Update),
                 mode("&Insert", ModeKind::Insert),   mode("de&Lete", ModeKind::Delete),
                 BrowseButton{"Inde&X", A::Index, ModeKind::Other, {}, {}},
                 BrowseButton{"E&xit", A::Close, ModeKind::Other, {}, {}}};
    f.enterSearches = true;
    f.closeHides = true;
    f.closeCaption = "E&xit";
    return k;
}

// --- KeyBoxModeScreen ---------------------------------------------------------------

namespace {
const char *modeName(ModeKind kind)
{
    switch (kind) {
    case ModeKind::Inquiry: return "Inquiry";
    case ModeKind::Update: return "Update";
    case ModeKind::Insert: return "Insert";
    case ModeKind::Delete: return "Delete";
    case ModeKind::Other: break;
    }
    return "";
}
} // namespace

// The family is kept by reference in keyFamily_, so it must outlive the screen; the families in
// this code are function statics, which do. The key box takes grid row 0, and rows_ then stands at
// the next free row.
KeyBoxModeScreen::KeyBoxModeScreen(const KeyBoxFamily &family, ModeKind kind, QWidget *parent)
    : MaintenanceModeScreen(family.family, kind, "frm" + family.prefix + modeName(kind),
                            QString(modeName(kind)) + " Mode", parent),
      keyFamily_(family)
{
    grid_ = new QGridLayout;
    keyBox = new QLineEdit(this);
    keyBox->setObjectName(family.keyBox);
    grid_->addWidget(new QLabel(family.keyLabel, this), rows_, 0);
    grid_->addWidget(keyBox, rows_++, 1);
}

// Puts a box on the next grid row and binds it to its column. The index names the box and is its
// key in txtFields, so an index used twice would replace the earlier entry. The label is numbered
// by row instead: the first one is lblLabels_1, as row 0 belongs to the key box. The last flag is
// set for inquiry and delete, where Save writes no typed fields.
QLineEdit *KeyBoxModeScreen::addText(int index, const QString &column, const QString &label)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("txtFields_%1").arg(index));
    txtFields[index] = e;
    auto *l = new QLabel(label, this);
    l->setObjectName(QStringLiteral("lblLabels_%1").arg(rows_));
    grid_->addWidget(l, rows_, 0);
    grid_->addWidget(e, rows_++, 1);
    addField({column, e, Field::Kind::Text, kind_ == ModeKind::Delete || kind_ == ModeKind::Inquiry});
    return e;
}

QCheckBox *KeyBoxModeScreen::addCheck(int index, const QString &column, const QString &label)
{
    auto *c = new QCheckBox(this);
    c->setObjectName(QStringLiteral("chkFields_%1").arg(index));
    chkFields[index] = c;
    grid_->addWidget(new QLabel(label, this), rows_, 0);
    grid_->addWidget(c, rows_++, 1);
    addField({column, c, Field::Kind::Check, kind_ == ModeKind::Delete || kind_ == ModeKind::Inquiry});
    return c;
}

void KeyBoxModeScreen::digitsOnly(QLineEdit *box) { digitBoxes_.push_back(box); }

// Must run after the last addText or addCheck: the arrows span the rows counted so far, and grid_
// has no parent layout until it is added here.
void KeyBoxModeScreen::finish()
{
    addButtons({{ModeAction::Save, "[F2) UPDATE"},
                {ModeAction::Clear, "[F5) CLEAR"},
                {ModeAction::List, "[F8) LIST"},
                {ModeAction::Prev, "[F9) PREV"},
                {ModeAction::Next, "[F10) NEXT"}});
    udScroll = new QWidget(this);
    udScroll->setObjectName("udScroll");
    auto *ud = new QVBoxLayout(udScroll);
    ud->setContentsMargins(0, 0, 0, 0);
    auto *up = new QToolButton(udScroll);
    up->setObjectName("udScroll_up");
    up->setArrowType(Qt::UpArrow);
    auto *down = new QToolButton(udScroll);
    down->setObjectName("udScroll_down");
    down->setArrowType(Qt::DownArrow);
    ud->addWidget(up);
    ud->addWidget(down);
    // The arrows click the PREV and NEXT buttons instead of moving the record themselves, so they
    // share the buttons' handling and do nothing while those are disabled.
    connect(up, &QToolButton::clicked, this, [this] { button(ModeAction::Prev)->click(); });
    connect(down, &QToolButton::clicked, this, [this] { button(ModeAction::Next)->click(); });
    grid_->addWidget(udScroll, 0, 2, rows_, 1);
    auto *buttons = new QHBoxLayout;
    for (const auto &[action, b] : buttons_)
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    auto *v = new QVBoxLayout(this);
    v->addLayout(grid_);
    v->addLayout(buttons);
    keyBox->setFocus();
}

QString KeyBoxModeScreen::shownKey() const { return keyBox->text(); }
void KeyBoxModeScreen::showKeyBox(const QString &key) { keyBox->setText(key); }
void KeyBoxModeScreen::clearKeyBox() { keyBox->clear(); }
QString KeyBoxModeScreen::messageTitle() const { return kind_ == ModeKind::Inquiry ? "Inquiry" : "Update"; }

// Throws DbError when the count cannot be read; callers have to catch it.
bool KeyBoxModeScreen::exists(const QString &key) const
{
    return gConn()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND %3 = ?")
                           .arg(Database::quote(family_.table), family_.rowFilter, Database::quote(family_.key)),
                       {key})
               .toLongLong() > 0;
}

void KeyBoxModeScreen::refuseExisting()
{
    Ui::msgBox("Record already exist!", Ui::Buttons::Ok, Ui::Icon::Information, "Update", this);
    keyBox->setFocus();
    keyBox->selectAll();
}

void KeyBoxModeScreen::saveFailed(const DbError &error)
{
    const QString key = keyBox->text().trimmed();
    // The number can only be the cause if this save was writing one. When row 7 is updated under
    // its own number and fails for another reason, exists("7") would find that same row and
    // wrongly report a duplicate.
    const bool keyWritten = newRow_ || (kind_ == ModeKind::Update && key != rs_.currentKey());
    bool taken = false;
    try {
        taken = keyWritten && !key.isEmpty() && exists(key);
    } catch (const DbError &e) {
        // If this second read fails too, taken stays false and the original error is reported in
        // the general way.
        LogDbFailure("the numbers of " + family_.table + " were not read", e);
    }
    if (!taken) {
        MaintenanceModeScreen::saveFailed(error);
        return;
    }
    LogDbFailure("a row of " + family_.table + " was not saved", error);
    refuseExisting();
}

void KeyBoxModeScreen::FindByNumber()
{
    const int remembered = rs_.position();
    const bool wasNew = newRow_;
    const int at = rs_.find(keyBox->text().trimmed());
    if (at < 0) {
        Ui::msgBox("No record found!", Ui::Buttons::Ok, Ui::Icon::Information, messageTitle(), this);
        // A miss puts back the position and the new-row flag held on entry and never reaches
        // showCurrent, so a later save still applies to the same row.
        rs_.moveTo(remembered);
        newRow_ = wasNew;
        return;
    }
    rs_.moveTo(at);
    showCurrent();
}

// Delete is left to the base class, and inquiry writes nothing: F2 there searches for the typed
// number, as Enter does. Insert and update share the number test and the order of the later steps:
// field values, checkSave, key, computed columns, write, afterSave. A failure at one step returns
// before the next, so afterSave runs only after a successful write.
void KeyBoxModeScreen::Save()
{
    if (kind_ == ModeKind::Delete) {
        MaintenanceModeScreen::Save();
        return;
    }
    if (kind_ == ModeKind::Inquiry) {
        bound_ = true;
        if (!keyBox->text().trimmed().isEmpty())
            FindByNumber();
        return;
    }
    const QString key = keyBox->text().trimmed();
    bool ok = false;
    bool taken = false;
    try {
        // Read once for both modes. In update it is also true for the shown row's own number,
        // which is why that branch compares the key with currentKey as well.
        taken = !key.isEmpty() && exists(key);
    } catch (const DbError &e) {
        saveFailed(e);
        return;
    }
    bound_ = true;
    if (kind_ == ModeKind::Insert) {
        // A blank number ends the insert silently, with nothing written.
        if (key.isEmpty())
            return;
        if (newRow_ && taken) {
            refuseExisting();
            // The refused entry still counts as changed, since what was typed has not been saved.
            IsDataChanged = true;
            return;
        }
        Row values = fieldValues(&ok);
        if (!ok || !checkSave())
            return;
        // The number is written only for a new row. If the insert screen stands on an existing
        // row, its fields are saved and its number is left alone.
        if (newRow_)
            values.insert(values.begin(), {family_.key, key});
        computedColumns(values);
        if (!writeRow(values))
            return;
        afterSave();
        // The next new row is started before the key box is emptied and focused, leaving the
        // screen ready for another number.
        startNewRow();
        keyBox->clear();
        keyBox->setFocus();
        IsDataChanged = true;
        return;
    }
    // Update: the shown row, renumbered when the key box holds a free number.
    if (key.isEmpty()) {
        IsDataChanged = true;
        return;
    }
    if (!rs_.hasRow())
        return;
    // With row 5 shown, typing 5 saves it in place, typing 8 is refused if another row has 8, and
    // typing a free 9 adds the key to the values below and renumbers the row.
    if (key != rs_.currentKey() && taken) {
        refuseExisting();
        IsDataChanged = true;
        return;
    }
    Row values = fieldValues(&ok);
    if (!ok || !checkSave())
        return;
    if (key != rs_.currentKey())
        values.insert(values.begin(), {family_.key, key});
    // Runs after the key has been added, so an override sees the full set of values about to be
    // written.
    computedColumns(values);
    if (!writeRow(values))
        return;
    afterSave();
    IsDataChanged = true;
    showCurrent();
}

bool KeyBoxModeScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int k = key->key();
        // This comes before the digit test because Enter carries text of its own and would only
        // beep in a key box limited to digits. Returning true also keeps Enter from the dialog.
        if (watched == keyBox && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
            FindByNumber();
            return true;
        }
        auto *box = qobject_cast<QLineEdit *>(watched);
        const bool digits = std::find(digitBoxes_.begin(), digitBoxes_.end(), box) != digitBoxes_.end();
        // Keys without text, such as the arrows, pass, as do digits, Backspace, Escape and F1 to
        // F12. Read-only boxes are not filtered. For a watched object that is no line edit, box is
        // null and is not found in the list, so it is never dereferenced.
        if (digits && !box->isReadOnly() && !key->text().isEmpty() && k != Qt::Key_Backspace &&
            !(key->text().size() == 1 && key->text()[0].isDigit()) && k != Qt::Key_Escape &&
            !(k >= Qt::Key_F1 && k <= Qt::Key_F12)) {
            Beep();
            return true;
        }
    }
    return MaintenanceModeScreen::eventFilter(watched, event);
}

// --- The families -----------------------------------------------------------------

namespace {

// Departments: Name, Age (digits), AgeVerify. A renamed department may
// carry its products along: the counters find the age rule by the name.
class DeptScreen : public KeyBoxModeScreen {
public:
    DeptScreen(ModeKind kind, QWidget *parent) : KeyBoxModeScreen(departmentFamily(), kind, parent)
    {
        addText(0, "Name", "Name:");
        digitsOnly(addText(1, "Age", "Age:"));
        addCheck(0, "AgeVerify", "Age Verify:");
        finish();
    }

protected:
    // Decides about the products but never stops the save: it returns true on every path. The old
    // name must be taken here, before the row is written. The comparison is case-sensitive, so
    // changing "Beer" to "BEER" also leads to the question if products carry the name. The choice
    // is reset first, so that a Yes from one save cannot carry over to the next.
    bool checkSave() override
    {
        carryProducts_ = false;
        if (newRow_ || kind_ != ModeKind::Update)
            return true;
        oldName_ = rs_.value("Name").toString();
        const QString name = txtFields[0]->text();
        if (oldName_.isEmpty() || name == oldName_)
            return true;
        try {
            const qlonglong products =
                gConn()
                    .scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "Inventory" WHERE %1)").arg(Database::ciEquals(R"("DeparmentID")")),
                            {oldName_})
                    .toLongLong();
            if (products == 0)
                return true;
            carryProducts_ = Ui::msgBox(QStringLiteral("%1 products carry the department name \"%2\". Give them the "
                                                       "new name \"%3\"?")
                                            .arg(products)
                                            .arg(oldName_, name),
                                        Ui::Buttons::YesNo, Ui::Icon::Question, "Update", this) == Ui::Answer::Yes;
        } catch (const DbError &e) {
            // Without a count no question is asked, and the department is saved without touching
            // its products.
            LogDbFailure("the products of a department were not counted", e);
        }
        return true;
    }
    // Relies on checkSave having run for the same save. Products are matched on the old name
    // regardless of case, since DeparmentID holds the department's name and not its number.
    void alsoWrite(const Row &) override
    {
        if (carryProducts_)
            gConn().exec(QStringLiteral(R"(UPDATE "Inventory" SET "DeparmentID" = ? WHERE %1)")
                             .arg(Database::ciEquals(R"("DeparmentID")")),
                         {txtFields[0]->text(), oldName_});
    }

private:
    bool carryProducts_ = false;
    QString oldName_;
};

// Categories and item messages: one field, Name. The category number is a
// whole number (the products carry it as such): its key box takes digits.
class NameScreen : public KeyBoxModeScreen {
public:
    NameScreen(const KeyBoxFamily &family, ModeKind kind, bool digitKey, QWidget *parent)
        : KeyBoxModeScreen(family, kind, parent)
    {
        addText(0, "Name", "Name:");
        if (digitKey)
            digitsOnly(keyBox);
        finish();
    }
};

} // namespace

const KeyBoxFamily &departmentFamily()
{
    static const KeyBoxFamily f = keyBoxFamily(
        "Depts", "Depts", "txtDeptsID",
        {{"Name", R"("Name")", BrowseColumn::Shown::Text, Qt::AlignLeft, 45},
         {"Age", R"("Age")", BrowseColumn::Shown::Text, Qt::AlignLeft, 30}},
        "Departments", [](ModeKind kind, QWidget *parent) { return new DeptScreen(kind, parent); });
    return f;
}

const KeyBoxFamily &categoryFamily()
{
    static const KeyBoxFamily f = keyBoxFamily(
        "Category", "Categories", "txtCategoryID", {{"Name", R"("Name")", BrowseColumn::Shown::Text, Qt::AlignLeft, 70}},
        "Categories", [](ModeKind kind, QWidget *parent) { return new NameScreen(categoryFamily(), kind, true, parent); });
    return f;
}

const KeyBoxFamily &itemMessageFamily()
{
    static const KeyBoxFamily f = keyBoxFamily(
        "ItemMessages", "ItemMessages", "txtItemMessagesID",
        {{"Name", R"("Name")", BrowseColumn::Shown::Text, Qt::AlignLeft, 70}}, "Messages",
        [](ModeKind kind, QWidget *parent) { return new NameScreen(itemMessageFamily(), kind, false, parent); });
    return f;
}

// --- Browse screens and the chooser ------------------------------------------------

namespace {
// Browse screens by their name. The QPointer turns null when a screen is destroyed, for instance
// along with its parent window, so a stale entry is noticed instead of used.
std::map<QString, QPointer<MaintenanceBrowse>> &kept()
{
    static std::map<QString, QPointer<MaintenanceBrowse>> screens;
    return screens;
}
const ResetStep kResetKept("hidden maintenance browse screens", [] {
    for (auto &[name, b] : kept())
        delete b.data();
    kept().clear();
});
} // namespace

MaintenanceBrowse *keyBoxBrowse(const KeyBoxFamily &family)
{
    // A reference into the map, so the assignment below also stores the new screen.
    QPointer<MaintenanceBrowse> &b = kept()[family.family.browseName];
    if (!b)
        b = new MaintenanceBrowse(family.family, nullptr);
    return b;
}

void OpenKeyBoxBrowse(const KeyBoxFamily &family, QWidget *caller, bool check)
{
    if (check && !AccessAllowed(family.formName)) {
        // A refused user gets no window, and a kept screen is destroyed, so the next permitted
        // opening starts with a new one.
        if (QPointer<MaintenanceBrowse> b = kept()[family.family.browseName])
            delete b.data();
        return;
    }
    MaintenanceBrowse *b = keyBoxBrowse(family);
    // The window flags are passed on because setParent without them would turn the dialog into a
    // plain child widget. A hidden caller is not used as parent.
    b->setParent(caller && caller->isVisible() ? caller->window() : nullptr, b->windowFlags());
    b->exec();
}

frmDeptCat::frmDeptCat(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmDeptCat");
    setWindowTitle("Departments/Category");
    cmdDepartments = new QPushButton("Departments (F2)", this);
    cmdDepartments->setObjectName("cmdDepartments");
    cmdCategories = new QPushButton("Categories (F3)", this);
    cmdCategories->setObjectName("cmdCategories");
    cmdClose = new QPushButton("Close (F11)", this);
    cmdClose->setObjectName("cmdClose");
    auto *v = new QVBoxLayout(this);
    for (QPushButton *b : {cmdDepartments, cmdCategories, cmdClose}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
        v->addWidget(b);
    }
    connect(cmdDepartments, &QPushButton::clicked, this, [this] { open("Departments", departmentFamily()); });
    connect(cmdCategories, &QPushButton::clicked, this, [this] { open("Categories", categoryFamily()); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::hide);
    FitTitle(this);
}

void frmDeptCat::open(const QString &, const KeyBoxFamily &family)
{
    QWidget *owner = parentWidget();
    // The chooser closes before the modal browse screen starts, so its own parent is handed on as
    // the caller.
    accept();
    OpenKeyBoxBrowse(family, owner);
}

// Keys other than these three end here without reaching QDialog, so neither Escape nor Enter gets
// its usual dialog handling.
void frmDeptCat::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2: cmdDepartments->click(); return;
    case Qt::Key_F3: cmdCategories->click(); return;
    case Qt::Key_F11: accept(); return;
    default: return; // Escape is not handled
    }
}

} // namespace pos
