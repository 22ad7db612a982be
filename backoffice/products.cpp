/*
 * Describes the Inventory table to the maintenance screens and builds the insert, update, delete,
 * inquiry and price screens from one class, which varies by kind and by the price flag. build()
 * binds most boxes to columns, but the key box and the selectable category list stay outside that
 * binding. The other overrides therefore handle these two by hand: rowShown selects the category,
 * computedColumns supplies its value for a save, and codeBox reads the code from whichever box the
 * screen has. rowShown also remembers the row's code in readKey_, which the duplicate check needs
 * to tell the row from its rivals. While the sales figures window is open, sales_ points to it so
 * that record moves can refresh it.
 */
#include "products.h"

#include "dbfailure.h"
#include "dialogs.h"
#include "screens.h"
#include "security.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

namespace {

// Runs parallel to kPriceLabels, so both must keep the same order: entry i is price level i + 1
// and becomes box 3 + i in build(). Level 3, for example, is entry 2, "PriceThree", in
// txtFields[5]. CategoryWideUpdate relies on the same numbering.
const char *kPriceColumns[] = {"Price",     "PriceTwo",   "PriceThree", "PriceFour", "PriceFive",
                               "PriceSix",  "PriceSeven", "PriceEight", "PriceNine", "PriceTen"};
const char *kPriceLabels[] = {"Price:",    "PriceTwo:",   "PriceThree:", "PriceFour:", "PriceFive:",
                              "PriceSix:", "PriceSeven:", "PriceEight:", "PriceNine:", "PriceTen:"};
// Keys into txtFields, not positions on the screen. Percent, CategoryWideUpdate and
// LinkedProductPicked find their boxes through these two, and build() creates the boxes under the
// same constants.
constexpr int kCostBox = 17;
constexpr int kLinkedBox = 14;

// Picks the screen class for a browse button. The switch has no default, so a compiler can warn
// when a new ModeKind is not handled; a value outside the enum gives nullptr.
MaintenanceModeScreen *make(ModeKind kind, QWidget *parent)
{
    switch (kind) {
    case ModeKind::Inquiry: return new frmInquiry(parent);
    case ModeKind::Update: return new frmUpdate(parent);
    case ModeKind::Insert: return new frmInsert(parent);
    case ModeKind::Delete: return new frmDelete(parent);
    case ModeKind::Other: return new frmPrice(parent);
    }
    return nullptr;
}

MaintenanceFamily buildFamily()
{
    MaintenanceFamily f;
    f.browseName = "frmMain";
    f.pickerName = "frmList";
    f.table = "Inventory";
    f.key = "UPCCode";
    f.rowFilter = MaintenanceFamily::keyNotNull("UPCCode");
    f.columns = {
        {"UPCCode", R"("UPCCode")", BrowseColumn::Shown::Text, Qt::AlignRight, 20},
        {"ItemDescription", R"("ItemDescription")", BrowseColumn::Shown::Text, Qt::AlignLeft, 45},
        {"DeparmentID", R"("DeparmentID")", BrowseColumn::Shown::Text, Qt::AlignLeft, 15},
        {"Price", R"("Price")", BrowseColumn::Shown::Money, Qt::AlignRight, 15},
    };
    // The numbers follow the order of f.columns above, 0 for UPCCode up to 3 for Price, so a
    // reordered column needs its index entry moved as well.
    f.indexes = {{0, "Indexed by UPCCode:"},
                 {1, "Indexed by ItemDescription:"},
                 {2, "Indexed by DepartmentID:"},
                 {3, "Indexed by Price:"}};
    using A = BrowseButton::Action;
    // The factory captures kind by value because it is stored in the family and runs long after
    // this function has returned. The Index and Close buttons below open no mode screen, so their
    // form name and factory stay empty and their ModeKind is only a filler.
    auto mode = [](const char *caption, ModeKind kind, const char *formName) {
        return BrowseButton{caption, A::OpenMode, kind, formName, [kind](QWidget *p) { return make(kind, p); }};
    };
    f.buttons = {
        mode("In&Quiry", ModeKind::Inquiry, "Inquiry"),
        mode("&Update", ModeKind::Update, "Update Products"),
        mode("&Insert", ModeKind::Insert, "Insert/add products"),
        mode("de&Lete", ModeKind::Delete, "Delete Products"),
        mode("p&Rice", ModeKind::Other, "Product Prices"),
        BrowseButton{"Inde&X", A::Index, ModeKind::Other, {}, {}},
        BrowseButton{"&Close", A::Close, ModeKind::Other, {}, {}},
    };
    f.pickerFormName = "Item List";
    return f;
}

} // namespace

// Built at the first call and kept until the program ends, so every screen can hold a reference to
// the same description.
const MaintenanceFamily &productFamily()
{
    static const MaintenanceFamily f = buildFamily();
    return f;
}

MaintenanceBrowse *makeProductBrowse(QWidget *parent) { return new MaintenanceBrowse(productFamily(), parent); }

// The factor is parsed from text, so it never passes through a binary floating-point literal. A
// cost of 10.00 becomes 14.676.
Money markUp(Money cost) { return cost * Quantity::parse("1.4676"); }


// --- ProductScreen ------------------------------------------------------------

ProductScreen::ProductScreen(ModeKind kind, const QString &name, const QString &caption, bool priceScreen,
                             QWidget *parent)
    : MaintenanceModeScreen(productFamily(), kind, name, caption, parent), price_(priceScreen)
{
    // Must be set before build(), which reads it to decide whether the category box is a list with
    // numbers behind it or a read-only box bound to IDCategory.
    unboundCategory_ = kind == ModeKind::Insert || kind == ModeKind::Update || price_;
    build();
}

// Creates the boxes in display order, and place() gives each the next free cell. The numbers
// passed to text() and check() are fixed map keys that other methods use, so they need not be
// consecutive and must not be renumbered to match the layout.
void ProductScreen::build()
{
    const bool keyBox = kind_ == ModeKind::Inquiry || price_;
    const bool allReadOnly = kind_ == ModeKind::Inquiry || kind_ == ModeKind::Delete;
    auto *grid = new QGridLayout;
    int cell = 0;
    int labelNo = 0;
    // Fills the grid downwards, twelve rows to a column pair: label on the left, box on the right.
    // The fourteenth box has cell 13, so it goes to row 1 with its label in grid column 2 and
    // itself in column 3.
    auto place = [&](const QString &label, QWidget *w) {
        auto *l = new QLabel(label, this);
        l->setObjectName(QStringLiteral("lblLabels_%1").arg(labelNo++));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, cell % 12, (cell / 12) * 2);
        grid->addWidget(w, cell % 12, (cell / 12) * 2 + 1);
        ++cell;
    };
    // On the price screen only money boxes can be edited; inquiry and delete allow no edits at
    // all. check() and the department box pass false, as they hold no money.
    auto editable = [&](bool money) { return !allReadOnly && (!price_ || money); };
    auto text = [&](int n, const QString &column, const QString &label, Field::Kind kind = Field::Kind::Text) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("txtFields_%1").arg(n));
        txtFields[n] = e;
        place(label, e);
        addField({column, e, kind, !editable(kind == Field::Kind::Money)});
        if (kind == Field::Kind::Quantity)
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    };
    auto check = [&](int n, const QString &column, const QString &label) {
        auto *c = new QCheckBox(this);
        c->setObjectName(QStringLiteral("chkFields_%1").arg(n));
        chkFields[n] = c;
        place(label, c);
        addField({column, c, Field::Kind::Check, !editable(false)});
    };
    // The key box is not passed to addField, so it is tied to no column: showKeyBox and
    // clearKeyBox maintain it. The remaining screens bind the code as an ordinary field in
    // txtFields[0].
    if (keyBox) {
        txtUPCCode = new QLineEdit(this);
        txtUPCCode->setObjectName("txtUPCCode");
        txtUPCCode->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        txtUPCCode->setStyleSheet("QLineEdit { background: palette(highlight); color: white; }");
        place("UPCCode:", txtUPCCode);
    } else {
        text(0, "UPCCode", "UPCCode:");
    }
    text(1, "ItemDescription", "ItemDescription:");
    auto *dept = new QComboBox(this);
    dept->setObjectName("cmbFields_2");
    dept->setEditable(true);
    dept->setInsertPolicy(QComboBox::NoInsert);
    cmbFields[2] = dept;
    place("DeparmentID:", dept);
    addField({"DeparmentID", dept, Field::Kind::Combo, !editable(false)});
    for (int i = 0; i < 10; ++i)
        text(3 + i, kPriceColumns[i], kPriceLabels[i], Field::Kind::Money);
    check(13, "Taxed", "Taxed:");
    text(kLinkedBox, "ReturnCode",
         keyBox ? "ReturnCode / CRV:" : kind_ == ModeKind::Delete ? "ReturnCode:" : "ReturnCode / CRV :");
    check(15, "PmtByWIC", "PmtByWIC:");
    check(16, "ManualPrice", "ManualPrice:");
    text(kCostBox, "Cost", "Cost:", Field::Kind::Money);
    text(18, "OnHand", "OnHand:", Field::Kind::Quantity);
    check(19, "FoodStamp", "FoodStamp:");
    const char *texts[][2] = {{"PromDescrip", "PromDescrip:"}, {"Units", "Units:"}, {"DistributerShip", "DistributerShip:"},
                              {"MPC", "MPC:"},                 {"MeasureCode", "MeasureCode:"}, {"SKU", "SKU:"},
                              {"Notes", "Notes:"},             {"MSACatCode", "MSACatCode:"}};
    for (int i = 0; i < 8; ++i)
        text(20 + i, texts[i][0], texts[i][1]);
    auto *category = new QComboBox(this);
    category->setObjectName("cmbFields_0");
    cmbFields[0] = category;
    place("Category:", category);
    // The unbound list is filled with category numbers as item data and is not registered as a
    // field; on the price screen it shows the category but cannot be changed.
    if (unboundCategory_)
        category->setEnabled(!price_);
    else {
        category->setEditable(true);
        addField({"IDCategory", category, Field::Kind::Combo, true});
    }
    text(29, "MessageID", "MessageID:");
    check(30, "TX", "TX:");
    text(31, "Promotion", "Promotion:");
    check(32, "Scale", "Scale:");
    {
        auto *c = new QCheckBox(this);
        c->setObjectName("chkFields_0");
        chkFields[0] = c;
        place("Price Embedded:", c);
        addField({"PriceEmbedded", c, Field::Kind::Check, !editable(false)});
    }
    // Cost2 takes number 0 where the key box exists, because txtFields[0] is then free, and number
    // 2 on insert and update, where 0 is the code. The delete screen has no Cost2 box. Code that
    // wants the product code must therefore test txtUPCCode before using txtFields[0].
    if (keyBox)
        text(0, "Cost2", kind_ == ModeKind::Inquiry ? "Cost 2:" : "Cost2:", Field::Kind::Money);
    else if (kind_ != ModeKind::Delete)
        text(2, "Cost2", "Cost2:", Field::Kind::Money);

    addButtons({{ModeAction::Save, "[F2) UPDATE"},
                {ModeAction::Clear, "[F5) CLEAR"},
                {ModeAction::Extra, "[F6) SALES"},
                {ModeAction::List, "[F8) LIST"},
                {ModeAction::Prev, "[F9) PREV"},
                {ModeAction::Next, "[F10) NEXT"}});
    auto *buttons = new QHBoxLayout;
    for (const auto &[action, b] : buttons_)
        buttons->addWidget(b);
    // The object name "Command1" belongs to this button on the price screen and to the item search
    // button on insert and update. The two never share a screen, so a lookup by name stays
    // unambiguous.
    if (kind_ == ModeKind::Insert || kind_ == ModeKind::Update || price_) {
        cmdPercent = new QPushButton("%", this);
        cmdPercent->setObjectName(kind_ == ModeKind::Insert ? "cmdPercent" : kind_ == ModeKind::Update ? "Command2" : "Command1");
        cmdPercent->setAutoDefault(false);
        buttons->addWidget(cmdPercent);
        connect(cmdPercent, &QPushButton::clicked, this, &ProductScreen::Percent);
    }
    if (kind_ == ModeKind::Insert || kind_ == ModeKind::Update) {
        cmdItemSearch = new QPushButton("...", this);
        cmdItemSearch->setObjectName("Command1");
        cmdItemSearch->setAutoDefault(false);
        buttons->addWidget(cmdItemSearch);
        // Access is asked for at each click, before the search opens. The callback holds a pointer
        // to this screen and passes on only the code; the second argument of the pick is ignored.
        connect(cmdItemSearch, &QPushButton::clicked, this, [this] {
            if (!AccessAllowed("Item Search"))
                return;
            Screens::open(Screens::kItemSearch, this,
                          ItemSearchPick{[this](const QString &code, const QString &) { LinkedProductPicked(code); }});
        });
    }
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    auto *v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addLayout(buttons);
}

// The key box has to be tried first: on the screens that have one, txtFields[0] is Cost2, not the
// code.
QString ProductScreen::codeBox() const { return txtUPCCode ? txtUPCCode->text() : txtFields.at(0)->text(); }

// Reloads both lists. Each query runs before its box is cleared, so a query that throws leaves the
// old entries standing. The department text is saved first and put back at the end, since clear()
// would wipe it and it may be a name that is not in the list. The category selection is not
// restored here; rowShown sets it.
void ProductScreen::fillLists()
{
    QComboBox *dept = cmbFields[2];
    QComboBox *category = cmbFields[0];
    const QString typed = dept->currentText();
    try {
        QSqlQuery d = gConn().exec(R"(SELECT "Name" FROM "Depts" ORDER BY "IDNumber", "Name")");
        dept->clear();
        while (d.next())
            dept->addItem(d.value(0).toString());
        QSqlQuery c = gConn().exec(R"(SELECT "IDNumber", "Name" FROM "Categories" ORDER BY "IDNumber")");
        category->clear();
        // The blank entry carries number 0 and stands for "no category", which differs from having
        // no selection at all; see computedColumns.
        if (unboundCategory_)
            category->addItem(QString(), 0);
        while (c.next()) {
            // The user sees name and number together, such as "Dairy 7", while the item data holds
            // the plain 7 that the other methods compare and save.
            if (unboundCategory_)
                category->addItem(c.value(1).toString() + ' ' + c.value(0).toString(), c.value(0).toString().toInt());
            else
                category->addItem(c.value(1).toString());
        }
    } catch (const DbError &e) {
        ShowDbFailure("The departments and categories could not be read.", e, this, "POS", Ui::Icon::Critical);
    }
    dept->setCurrentText(typed);
}

void ProductScreen::rowShown()
{
    // A null readKey_ means there is no stored row to exclude in codeTaken. The code is kept from
    // the row, not from the box, because the user may edit the box before saving.
    readKey_ = rs_.hasRow() && !newRow_ ? rs_.currentKey() : QString();
    if (!unboundCategory_)
        return;
    QComboBox *category = cmbFields[0];
    const QString stored = newRow_ ? QString() : rs_.value("IDCategory").toString().trimmed();
    // The index stays -1 when the stored value is empty, not a number or not in the list.
    // computedColumns then leaves IDCategory alone, so saving such a row does not lose its value.
    // A stored "7" selects the entry whose data is 7, and a stored "0" selects the blank entry.
    int at = -1;
    bool numeric = false;
    const int number = stored.toInt(&numeric);
    for (int i = 0; numeric && i < category->count(); ++i)
        if (category->itemData(i).toInt() == number) {
            at = i;
            break;
        }
    category->setCurrentIndex(at);
}

// The unbound category box is not a registered field, so it is emptied here. Index -1 means no
// choice was made, unlike the blank entry at index 0.
void ProductScreen::clearExtras()
{
    if (unboundCategory_)
        cmbFields[0]->setCurrentIndex(-1);
}

QString ProductScreen::shownKey() const { return codeBox(); }

void ProductScreen::clearKeyBox()
{
    if (txtUPCCode)
        txtUPCCode->clear();
}

void ProductScreen::showKeyBox(const QString &key)
{
    if (!txtUPCCode)
        return;
    txtUPCCode->setText(key);
    // With the whole code selected, the next typed code replaces it instead of being appended.
    txtUPCCode->selectAll();
}

bool ProductScreen::codeTaken(const QString &code)
{
    // The code is compared without regard to case, but the row's own key is excluded by its exact
    // stored text. Changing "abc" to "ABC" is thus no clash with itself, while another row "Abc"
    // still counts. With no own row an empty, non-null string is bound: in SQL a comparison with
    // NULL is never true, so the count would be 0 and every code would look free.
    const QString own = newRow_ ? QString() : readKey_;
    return gConn()
               .scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "Inventory" WHERE %1 AND "UPCCode" <> ?)")
                           .arg(Database::ciEquals(R"("UPCCode")")),
                       {code.trimmed(), own.isNull() ? QString("") : own})
               .toLongLong() > 0;
}

// A failed read counts as a refusal, so an unchecked code does not get through. In both cases the
// focus returns to the code with its text selected, ready to be retyped.
bool ProductScreen::refuseTakenCode()
{
    try {
        if (!codeTaken(codeBox()))
            return false;
        Ui::msgBox("UPC Code Already Exist", Ui::Buttons::Ok, Ui::Icon::Warning, Ui::kProgramTitle, this);
    } catch (const DbError &e) {
        ShowDbFailure("The product codes could not be read, so this code could not be checked. The product is not "
                      "saved until it can be.",
                      e, this, Ui::kProgramTitle);
    }
    QLineEdit *key = txtUPCCode ? txtUPCCode : txtFields[0];
    key->setFocus();
    key->selectAll();
    return true;
}

// The checks that need no database come first, and the duplicate check last. A department is
// demanded only on insert. Each refusal leaves the focus on the box to correct.
bool ProductScreen::checkSave()
{
    if (kind_ == ModeKind::Insert && cmbFields[2]->currentText().isEmpty()) {
        Ui::msgBox("Please choose a department for this item...", Ui::Buttons::Ok, Ui::Icon::Information, "Department...",
                   this);
        cmbFields[2]->setFocus();
        return false;
    }
    if (codeBox().trimmed().isEmpty()) {
        Ui::msgBox("Please enter UPCCode! ", Ui::Buttons::Ok, Ui::Icon::Information, "POS", this);
        (txtUPCCode ? txtUPCCode : txtFields[0])->setFocus();
        return false;
    }
    // The price screen does not write the code; the others may.
    if (!price_ && refuseTakenCode())
        return false;
    return true;
}

// Supplies the category that the unbound list cannot save through a field. An entry with data 7
// gives "7"; the blank entry, with data 0, gives an empty string. The price screen adds nothing,
// as its category box is disabled.
void ProductScreen::computedColumns(Row &values)
{
    if (!unboundCategory_ || price_)
        return;
    QComboBox *category = cmbFields[0];
    if (category->currentIndex() < 0)
        return; // IDCategory keeps its value
    const int number = category->currentData().toInt();
    values.push_back({"IDCategory", number < 1 ? QString("") : QString::number(number)});
}

// The category-wide offer also comes on the price screen, where rowShown has selected the row's
// category. A new department name is only added to this box's list; nothing here writes it to
// Depts.
void ProductScreen::afterSave()
{
    QComboBox *category = cmbFields[0];
    if (unboundCategory_ && category->currentIndex() >= 0 && category->currentData().toInt() > 0)
        CategoryWideUpdate(category->currentData().toInt());
    QComboBox *dept = cmbFields[2];
    const QString typed = dept->currentText().trimmed();
    if (!typed.isEmpty() && dept->findText(typed, Qt::MatchExactly) < 0)
        dept->addItem(typed);
}

// Copies the amounts now in the boxes, not those of the stored row, to every product of the
// category once the user has agreed. Cost goes along with the ten prices; Cost2 does not.
void ProductScreen::CategoryWideUpdate(int category)
{
    if (Ui::msgBox("Do you wish to update prices for all products on this category?", Ui::Buttons::YesNo,
                   Ui::Icon::None, "Update all...", this) != Ui::Answer::Yes)
        return;
    // A box that yields no amount becomes a NULL with an integer type, so that price is emptied
    // for the whole category rather than left as it was.
    auto amount = [this](int box) {
        const std::optional<Money> m = MoneyBox::read(txtFields[box]);
        return m ? m->toDb() : QVariant(QMetaType::fromType<qlonglong>());
    };
    // The order must match the placeholders below: Price from box 3, then Cost, then PriceTwo to
    // PriceTen from boxes 4 to 12, and the category number last. It is bound as text, the same
    // form computedColumns gives it.
    QVariantList values{amount(3), amount(kCostBox)};
    for (int i = 1; i < 10; ++i)
        values << amount(3 + i);
    values << QString::number(category);
    try {
        Transaction tx;
        gConn().exec(R"(UPDATE "Inventory" SET "Price" = ?, "Cost" = ?, "PriceTwo" = ?, "PriceThree" = ?,
                        "PriceFour" = ?, "PriceFive" = ?, "PriceSix" = ?, "PriceSeven" = ?, "PriceEight" = ?,
                        "PriceNine" = ?, "PriceTen" = ? WHERE "IDCategory" = ?)",
                     values);
        tx.commit();
    } catch (const DbError &e) {
        ShowDbFailure("The prices of the category were not updated; no product of it was changed.", e, this,
                      "Update all...");
        return;
    }
    QCoreApplication::processEvents();
    Ui::msgBox("All price levels(1-10) products of this category where updated.", Ui::Buttons::Ok,
               Ui::Icon::Information, "Updated...", this);
}

void ProductScreen::saveFailed(const DbError &error)
{
    // The table's key refuses a code that another product took meanwhile.
    bool taken = false;
    // checkSave may have passed before another user stored the same code, so the code is looked up
    // again to name the real cause. If that lookup fails too, it is only logged and the original
    // error goes to the base class. The price screen skips it, as it does not write the code.
    try {
        taken = !price_ && codeTaken(codeBox());
    } catch (const DbError &e) {
        LogDbFailure("the product codes were not read", e);
    }
    if (taken) {
        Ui::msgBox("UPC Code Already Exist", Ui::Buttons::Ok, Ui::Icon::Warning, Ui::kProgramTitle, this);
        LogDbFailure("a product was not saved", error);
        return;
    }
    MaintenanceModeScreen::saveFailed(error);
}

// Reads Cost and puts the marked-up amount into Cost2 on the price screen (box 0 there), or back
// into Cost itself on insert and update. Without a readable cost nothing changes.
void ProductScreen::Percent()
{
    const std::optional<Money> cost = MoneyBox::read(txtFields[kCostBox]);
    if (!cost)
        return;
    txtFields[price_ ? 0 : kCostBox]->setText(markUp(*cost).toShortest());
}

// An empty pick leaves the box as it was, so it cannot wipe a code already entered.
void ProductScreen::LinkedProductPicked(const QString &code)
{
    if (!code.isEmpty())
        txtFields[kLinkedBox]->setText(code);
}

void ProductScreen::extraAction()
{
    if (rs_.empty() || !AccessAllowed("Sales"))
        return;
    // The window lives on the stack and exec() blocks until it closes, so sales_ is valid only in
    // between and must be reset afterwards. The figures are filled and reported before exec() so
    // that the window opens with them; a blank code skips the report.
    frmSales window(this);
    sales_ = &window;
    window.UPCCode = codeBox();
    window.Price = Money::fromDb(rs_.value("Price"));
    window.Cost = Money::fromDb(rs_.value("Cost"));
    window.thisForm = this;
    if (!window.UPCCode.trimmed().isEmpty())
        window.Report();
    window.exec();
    sales_ = nullptr;
}

void ProductScreen::PrevRecord() { moveWithSales(ModeAction::Prev); }
void ProductScreen::NextRecord() { moveWithSales(ModeAction::Next); }

void ProductScreen::moveWithSales(ModeAction move)
{
    // Clicking the screen's own button takes the same path as a user's move. A disabled button
    // ignores click(), in which case the window simply reports the current row again.
    button(move)->click();
    if (sales_ && !rs_.empty()) {
        sales_->UPCCode = rs_.currentKey();
        sales_->Price = Money::fromDb(rs_.value("Price"));
        sales_->Cost = Money::fromDb(rs_.value("Cost"));
        sales_->Report();
    }
}

// Completes to the first entry that starts with the typed text, ignoring case, and selects the
// added part so that the next key replaces it. Typing "da" with "Dairy" listed shows "Dairy" with
// three characters selected from position 2. Backspace is excluded because the deleted text would
// come straight back. The combo must be editable, as its line edit is used unchecked.
void ProductScreen::ComboAutoComplete(int keyCode, QComboBox *combo, const QString &typed)
{
    if (keyCode == Qt::Key_Left || keyCode == Qt::Key_Up || keyCode == Qt::Key_Right || keyCode == Qt::Key_Down ||
        keyCode == Qt::Key_Backspace || keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter || typed.isEmpty())
        return;
    for (int i = 0; i < combo->count(); ++i) {
        const QString entry = combo->itemText(i);
        if (!entry.startsWith(typed, Qt::CaseInsensitive))
            continue;
        combo->setCurrentIndex(i);
        combo->lineEdit()->setText(entry);
        combo->lineEdit()->setSelection(int(typed.size()), int(entry.size() - typed.size()));
        return;
    }
}

void ProductScreen::EnterInKeyBox() { FindKey(txtUPCCode->text()); }

bool ProductScreen::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *w = qobject_cast<QWidget *>(watched);
    if (price_ && watched == txtUPCCode && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            EnterInKeyBox();
            // The key press is consumed here, so Enter in the key box only looks up the code and
            // does not reach the dialog's other handling.
            return true;
        }
    }
    if (kind_ == ModeKind::Insert) {
        if (watched == cmbFields[2]->lineEdit() && event->type() == QEvent::KeyRelease) {
            auto *key = static_cast<QKeyEvent *>(event);
            QComboBox *dept = cmbFields[2];
            const QLineEdit *line = dept->lineEdit();
            // A selection is taken to be the tail added by an earlier completion, so only the text
            // before it counts as typed. Otherwise releasing a key such as Shift would turn the
            // suggestion into typed text.
            const QString typed = line->hasSelectedText() ? line->text().left(line->selectionStart()) : line->text();
            ComboAutoComplete(key->key(), dept, typed);
        }
        // Checks the code as soon as the user leaves the box. Switching windows or opening a popup
        // does not count as leaving, which also keeps the message box from triggering the check
        // again. The call is queued because it may open a dialog and move the focus, which should
        // wait until the current focus change is finished.
        if (watched == txtFields[0] && event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason && !txtFields[0]->text().trimmed().isEmpty())
            QMetaObject::invokeMethod(this, [this] { refuseTakenCode(); }, Qt::QueuedConnection);
        // The insert screen shows the box with the focus in light cyan.
        const bool box = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w);
        // The department's inner line edit is left out, since its combo box is coloured as a
        // whole. Losing the focus clears the style sheet entirely, so a box on the insert screen
        // cannot keep a style of its own.
        if (box && w != cmbFields[2]->lineEdit() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            w->setStyleSheet(event->type() == QEvent::FocusIn ? "background: rgb(192, 255, 255);" : "");
    }
    return MaintenanceModeScreen::eventFilter(watched, event);
}

} // namespace pos
