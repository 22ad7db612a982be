/*
 * Provides the customer browse, its picker and one mode screen class that serves inquiry, insert,
 * update and delete. OpenCustomerMode passes on the number selected in the browse, LoadCustomer
 * turns it into a CustomerID, and the screen then works by that id. rowShown fills the boxes and
 * keeps their values in shown_; Save compares the screen with that snapshot and writes the columns
 * that differ. The drop-down entries come from one shared set of lists, read when the browse is
 * built or reloaded. After a save IsDataChanged tells the opener to reload the browse.
 */
#include "customermaintenance.h"

#include "countries.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "frmCustomersInvoice.h"
#include "general.h"
#include "programstate.h"
#include "screens.h"
#include "security.h"
#include "singlewindow.h"
#include "timefmt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <tuple>

namespace pos {

namespace {

// Shared by the browse and the mode screens. LoadCustomerLists replaces the whole value, and
// addCardType appends to it between loads.
CustomerLists gLists;
// Created by instance() at its first use. OpenCustomerInsert tests it to learn whether a browse
// exists, without creating one.
SingleWindow<frmCustomerMain> gBrowse("customer browse", OnReset::Delete);
const ResetStep kResetCustomerMaintenance("customer maintenance", [] { gLists = {}; });

// The text boxes of both pages: column, caption, page (0 or 1).
struct TextBox {
    const char *column;
    const char *caption;
};
constexpr TextBox kBillTo[] = {{"StreetBill", "Street:"}, {"CityBill", "City:"},       {"StateBill", "State:"},
                               {"ZipCodeBill", "Zip code:"}, {"CountyBill", "County:"}};
constexpr TextBox kShipTo[] = {{"NameShip", "Name:"},         {"StreetShip", "Street:"}, {"CityShip", "City:"},
                               {"StateShip", "State:"},       {"ZipCodeShip", "Zip code:"},
                               {"CountyShip", "County:"}};
// build() puts the expiration date in front of the StreetNumber entry. If that entry were renamed
// or removed, lblExpirationDate would not be created, and showExpiry uses it without a test.
constexpr TextBox kCard[] = {{"CreditCardNumber", "Card No."}, {"FirstNameOnCard", "First Name"},
                             {"LastNameOnCard", "Last Name"},   {"StreetNumber", "Street No."},
                             {"ZipCodeOnCard", "Zip"}};

// A null that still carries its type, so the parameter is bound as an SQL NULL of that type and
// not as an empty string.
QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }
QVariant nullNumber() { return QVariant(QMetaType::fromType<qlonglong>()); }

// A null and a value that is not null differ, even when that value is an empty string; two nulls
// are equal. Other values are compared as text, so the number 5 equals the text "5".
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() != b.isNull())
        return false;
    return a.isNull() || a.toString() == b.toString();
}

// An amount box of the Insert and Update screens: digits and the comma,
// one minus and one point; "#,##0.00" on focus; "Invalid Input!" titled by
// the screen when left with text that is no amount.
class AmountBoxFilter : public QObject {
public:
    // The box is the parent, so the filter is deleted together with it.
    AmountBoxFilter(QLineEdit *box, QString title) : QObject(box), title_(std::move(title)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = static_cast<QLineEdit *>(watched);
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const QString t = key->text();
            // False lets the key through. Arrows, Tab and key combinations that give no single
            // printable character have to reach the box.
            if (t.size() != 1 || key->key() == Qt::Key_Backspace || !t[0].isPrint())
                return false;
            const QChar c = t[0];
            // The selected text is about to be replaced, so it does not count. With "-5.00" fully
            // selected, a new minus is accepted.
            const QString rest = box->text().remove(box->selectedText());
            // True swallows the key. With "12.5" in the box a second point is dropped, while a
            // comma or a digit still goes in.
            return !(c.isDigit() || c == ',' || (c == '-' && !rest.contains('-')) || (c == '.' && !rest.contains('.')));
        }
        if (event->type() == QEvent::FocusIn) {
            // Text that is no amount is left as it stands, so the user can correct it.
            if (auto m = Money::fromText(box->text()))
                box->setText(fixed::format(m->units(), 2, true));
            // Queued to run after the box has handled the focus and the click that gave it. Done
            // at once, the click would place the cursor and undo the selection.
            QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        }
        // Going to another window does not count as leaving the box; otherwise the message box
        // itself could set off the check again. Blank text passes, because screenValues stores it
        // as null.
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason &&
            !box->text().trimmed().isEmpty() && !Money::fromText(box->text())) {
            Ui::msgBox("Invalid Input!", Ui::Buttons::Ok, Ui::Icon::Information, title_, box->window());
            box->selectAll();
            // The focus is still on its way to another widget here, so it is taken back only after
            // that move is finished.
            QMetaObject::invokeMethod(box, [box] { box->setFocus(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QString title_;
};

QLineEdit *lineBox(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QComboBox *dropDown(QWidget *parent, const QString &name, bool editable)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// Filling a combo box makes its first item current and overwrites the text, so the text is saved
// and put back. The boxes passed in are editable, so a text that is not among the items comes back
// too.
void fillCombo(QComboBox *box, const QStringList &items)
{
    const QString kept = box->currentText();
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setCurrentText(kept);
}

} // namespace

CustomerLists &customerLists() { return gLists; }

void LoadCustomerLists()
{
    // Starting from an empty value keeps a repeated load from doubling the entries. The two
    // database reads have separate try blocks, so a failure in one still lets the other lists
    // fill.
    gLists = {};
    try {
        const QSqlRecord r = gConn().firstRow(R"(SELECT * FROM "ShipPay")");
        if (!r.isEmpty()) {
            // The columns are read in the order the entries have in the drop-down. Null columns
            // are skipped.
            for (const char *c : {"ShipPaymentOne", "ShipPaymentTwo", "ShipPaymentThree", "ShipPaymentFour",
                                  "ShipPaymentFive"})
                if (!r.value(c).isNull())
                    gLists.gShipMethods << r.value(c).toString();
            for (const char *c : {"PaymentOne", "PaymentTwo", "PaymentThree", "PaymentFour", "PaymentFive"})
                if (!r.value(c).isNull())
                    gLists.gPaymentTerms << r.value(c).toString();
        }
    } catch (const DbError &e) {
        LogDbFailure("the shipping methods and payment terms were not read", e);
    }
    try {
        QSqlQuery q = gConn().exec(
            R"(SELECT DISTINCT "CardType" FROM "Customers" WHERE "CardType" IS NOT NULL ORDER BY "CardType")");
        while (q.next())
            if (!q.value(0).toString().trimmed().isEmpty())
                gLists.gCardTypes << q.value(0).toString();
    } catch (const DbError &e) {
        LogDbFailure("the card types were not read", e);
    }
    gLists.gCountries = ReadCountries(countriesPath());
}

// A number of 16 characters becomes 12 mask characters and its last 4; one of 4 or fewer comes
// back unchanged. Masking a masked number gives the same text, so a shown number can go through
// here again at a save.
QString MaskCardNumber(const QString &number)
{
    if (number.size() <= 4)
        return number;
    return QString(number.size() - 4, kCardMask) + number.right(4);
}

// Built at the first call and then kept. customerModeFamily and frmCustomerList change copies of
// it, so their settings do not reach the browse.
const MaintenanceFamily &customerBrowseFamily()
{
    static const MaintenanceFamily f = [] {
        MaintenanceFamily m;
        m.browseName = "frmCustomerMain";
        m.pickerName = "frmCustomerList";
        m.table = "Customers";
        m.key = "CustomerNumber";
        m.rowFilter = MaintenanceFamily::keyNotBlank("CustomerNumber");
        m.columns = {{"Customer Number", R"("CustomerNumber")", BrowseColumn::Shown::Text, Qt::AlignRight, 20},
                     {"Company Name", R"("CompanyName")", BrowseColumn::Shown::Text, Qt::AlignLeft, 45},
                     {"Phone", R"("Phone")", BrowseColumn::Shown::Text, Qt::AlignLeft, 15},
                     {"CityShip", R"("CityShip")", BrowseColumn::Shown::Text, Qt::AlignRight, 15}};
        // The numbers are the positions of the columns in the list above, Phone being 2.
        // Reordering the columns means renumbering here.
        m.indexes = {{0, "Indexed by Customer Number:"},
                     {1, "Indexed by Company Name:"},
                     {2, "Indexed by Phone:"},
                     {3, "Indexed by CityShip:"}};
        // The kind is captured by value because the stored function outlives this call. The cast
        // makes the button do nothing in a browse of another class.
        auto mode = [](const char *caption, ModeKind kind) {
            BrowseButton b{caption, BrowseButton::Action::Run, kind, {}, {}};
            b.run = [kind](MaintenanceBrowse *browse) {
                if (auto *main = qobject_cast<frmCustomerMain *>(browse))
                    OpenCustomerMode(main, kind);
            };
            return b;
        };
        m.buttons = {mode("In&Quiry", ModeKind::Inquiry), mode("&Update", ModeKind::Update),
                     mode("&Insert", ModeKind::Insert), mode("de&Lete", ModeKind::Delete),
                     BrowseButton{"Inde&X", BrowseButton::Action::Index, ModeKind::Other, {}, {}},
                     BrowseButton{"E&xit", BrowseButton::Action::Close, ModeKind::Other, {}, {}}};
        m.enterSearches = true;
        m.closeHides = true;
        m.closeCaption = "E&xit";
        return m;
    }();
    return f;
}

const MaintenanceFamily &customerModeFamily()
{
    static const MaintenanceFamily f = [] {
        MaintenanceFamily m = customerBrowseFamily();
        // Customer numbers can be shared, so the mode screens work by the unique CustomerID, while
        // the browse is keyed by the number.
        m.key = "CustomerID";
        m.buttons.clear();
        return m;
    }();
    return f;
}

// Where several customers share the number, MIN settles on the lowest id. Without a match MIN
// still returns one row holding null, which becomes an empty string, the same answer as for an
// empty number or a failed read.
QString FirstCustomerIdWithNumber(const QString &number)
{
    if (number.isEmpty())
        return {};
    try {
        return gConn()
            .scalar(R"(SELECT MIN("CustomerID") FROM "Customers" WHERE "CustomerNumber" = ?)", {number})
            .toString();
    } catch (const DbError &e) {
        LogDbFailure("a customer was not found by number", e);
        return {};
    }
}

// --- Browse and picker ----------------------------------------------------------

frmCustomerMain::frmCustomerMain(QWidget *parent) : MaintenanceBrowse(customerBrowseFamily(), parent)
{
    // Filled with the browse, so a mode screen opened from it finds its drop-down entries ready.
    LoadCustomerLists();
}

void frmCustomerMain::Reload()
{
    // Paints at once, before the reads below hold up the event loop. Otherwise the area of a mode
    // screen that has just closed could stay unpainted until they end.
    repaint();
    LoadCustomerLists();
    panel->LoadGrid();
    panel->txtSearch->setFocus();
}

frmCustomerMain *frmCustomerMain::instance()
{
    return gBrowse.load([] { return new frmCustomerMain(nullptr); });
}

void frmCustomerMain::openFor(QWidget *caller)
{
    frmCustomerMain *b = instance();
    // setParent without flags would turn the dialog into a plain child inside the caller, so its
    // own flags are passed along. With no visible caller it becomes a window without a parent.
    b->setParent(caller && caller->isVisible() ? caller->window() : nullptr, b->windowFlags());
    b->exec();
}

frmCustomerList::frmCustomerList(QWidget *parent)
    : MaintenancePicker(
          [] {
              // A copy is changed, so the failure title applies to the picker alone.
              MaintenanceFamily f = customerBrowseFamily();
              f.fillFailureTitle = "Customers";
              return f;
          }(),
          parent)
{
    cmdSelect->setDefault(true);
    // SelKey is a customer number here, since this family is keyed by CustomerNumber. The signal
    // comes before exec() returns, so pick() can read the copy right after it.
    connect(this, &QDialog::finished, this, [this] { SelCustomerNumber = SelKey; });
}

// --- Mode screens --------------------------------------------------------------

CustomerModeScreen::CustomerModeScreen(ModeKind kind, const QString &name, const QString &caption, QWidget *parent)
    : MaintenanceModeScreen(customerModeFamily(), kind, name, caption, parent)
{
    build();
}

// Inquiry falls under the default and shares the title of the update screen.
QString CustomerModeScreen::title() const
{
    switch (kind_) {
    case ModeKind::Insert: return "Insert";
    case ModeKind::Delete: return "Delete";
    default: return "Update";
    }
}

// Searches by object name and so finds the boxes that textField made. A column shown as a
// drop-down box has no such line edit and gives null. That is why build() asks for text("Ship")
// only when cboShip is null.
QLineEdit *CustomerModeScreen::text(const QString &column) const
{
    return findChild<QLineEdit *>("txt" + column);
}

void CustomerModeScreen::build()
{
    setWindowFlags(windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    const bool edit = editing();
    const bool inquiry = kind_ == ModeKind::Inquiry;
    tabCustomer = new QTabWidget(this);
    tabCustomer->setObjectName("tabCustomer");
    auto *info = new QWidget;
    auto *address = new QWidget;
    // The page has to join the screen before its boxes are looked up. text() searches the children
    // of this screen, and build() already calls it for Ship, Payment and CardType.
    tabCustomer->addTab(info, "Customer Info");
    tabCustomer->addTab(address, "Bill To/Ship To");

    auto *g = new QGridLayout(info);
    int row = 0;
    // col counts pairs of caption and box, so col 1 uses grid columns 2 and 3. row is captured by
    // reference, and the code after the call advances it.
    auto put = [&](const QString &caption, QWidget *w, int col = 0) {
        auto *l = new QLabel(caption, info);
        g->addWidget(l, row, col * 2);
        g->addWidget(w, row, col * 2 + 1);
        return l;
    };
    // Boxes made here are registered with addField, so their values arrive in screenValues through
    // fieldValues(). Boxes made without it have to be filled, cleared and read by hand in this
    // class.
    auto textField = [&](const QString &column, QWidget *parent) {
        QLineEdit *e = lineBox(parent, "txt" + column);
        addField({column, e, Field::Kind::Text, !edit});
        return e;
    };
    // A screen that does not edit gets a plain read-only line edit instead. The callers cast the
    // result, and a null drop-down pointer then tells the two cases apart.
    auto comboField = [&](const QString &column, QWidget *parent) -> QWidget * {
        if (!edit)
            return textField(column, parent);
        QComboBox *c = dropDown(parent, "cbo" + column, true);
        addField({column, c, Field::Kind::Combo, false});
        return c;
    };

    // Identifier and number, each with its pair of arrows.
    txtCustomerID = lineBox(info, "txtCustomerID");
    // While editing, the id is for show: the insert returns it, and an update uses it to find the
    // row. On the other screens it is the box to search with.
    if (edit) {
        txtCustomerID->setEnabled(false);
        txtCustomerID->setFocusPolicy(Qt::NoFocus);
    }
    auto arrows = [&](QLineEdit *box, const QString &name) {
        auto *w = new QWidget(info);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(box, 1);
        for (bool up : {true, false}) {
            auto *b = new QToolButton(w);
            b->setObjectName((up ? "cmdUp" : "cmdDown") + name);
            b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
            // Without focus of their own, the arrows do not pull it out of an amount or price
            // level box, which would start the check made on leaving.
            b->setFocusPolicy(Qt::NoFocus);
            // Up passes false and down passes true. The pair beside the number calls the same Move
            // as the pair beside the id, so it steps through the same rows.
            connect(b, &QToolButton::clicked, this, [this, up] { Move(!up); });
            h->addWidget(b);
        }
        return w;
    };
    put("Customer ID:", arrows(txtCustomerID, "ID"));
    ++row;
    QLineEdit *number = lineBox(info, "txtCustomerNumber");
    addField({"CustomerNumber", number, Field::Kind::Text, !edit});
    put("Customer Number:", arrows(number, "Number"));
    ++row;
    put("Company Name:", textField("CompanyName", info));
    ++row;
    {
        auto *w = new QWidget(info);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        for (const char *c : {"FirstName", "MiddleName", "LastName"})
            h->addWidget(textField(c, w));
        put("First, M, Last", w);
        ++row;
    }
    for (const auto &[column, caption] : {std::pair{"Contact", "Contact:"}, {"Phone", "Phone:"},
                                          {"Workphone", "Workphone:"}, {"Fax", "Fax:"}, {"Email", "Email:"}}) {
        put(caption, textField(column, info));
        ++row;
    }

    // Amounts, price level, dates.
    auto amount = [&](const QString &column) {
        // Not registered with addField: rowShown formats the amount, clearExtras empties it and
        // screenValues parses it.
        QLineEdit *e = lineBox(info, "txt" + column);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (edit)
            e->installEventFilter(new AmountBoxFilter(e, title()));
        else
            e->setReadOnly(true);
        return e;
    };
    txtCreditLimit = amount("CreditLimit");
    put("Credit Limit:", txtCreditLimit);
    ++row;
    if (edit) {
        cboPriceLevel = dropDown(info, "cboPriceLevel", true);
        cboPriceLevel->installEventFilter(this);
        put("Price Level:", cboPriceLevel);
    } else {
        txtPriceLevel = lineBox(info, "txtPriceLevel");
        txtPriceLevel->setReadOnly(true);
        put("Price Level:", txtPriceLevel);
    }
    ++row;
    // Sets just one of the two pointers: the picker while editing, the line edit otherwise. Code
    // that serves both kinds of screen has to test them.
    auto dateBox = [&](const QString &column, QDateEdit **picker, QLineEdit **box) -> QWidget * {
        if (edit) {
            *picker = new QDateEdit(info);
            (*picker)->setObjectName("dtp" + column);
            (*picker)->setCalendarPopup(true);
            QDateEdit *p = *picker;
            // Bold type marks a picker whose date is not stored. setPicker sets the mark, a change
            // by the user removes it here, and screenValues writes null while it is still there.
            connect(p, &QDateEdit::dateChanged, this, [this, p] {
                if (settingDate_)
                    return;
                QFont f = p->font();
                f.setBold(false);
                p->setFont(f);
            });
            return p;
        }
        *box = lineBox(info, "txt" + column);
        (*box)->setReadOnly(true);
        return *box;
    };
    put("Last statement date:", dateBox("LastStatementDate", &dtpLastStatementDate, &txtLastStatementDate));
    ++row;
    txtLastStatementBalance = amount("LastStatementBalance");
    put("Last statement balance:", txtLastStatementBalance);
    ++row;
    txtBalance = amount("Balance");
    put("Customer balance:", txtBalance);
    ++row;
    txtNote = new QPlainTextEdit(info);
    txtNote->setObjectName("txtNote");
    txtNote->setReadOnly(!edit);
    // Tab leaves the note instead of being typed into it, so the keyboard can move on to the next
    // box.
    txtNote->setTabChangesFocus(true);
    txtNote->setMaximumHeight(60);
    put("Note:", txtNote);
    ++row;

    // Right column: licences, terms, Taxable, store-defined values, card.
    row = 0;
    put("State License:", textField("StateLicense", info), 1);
    ++row;
    put("Tobacco License:", textField("TobaccoLicense", info), 1);
    ++row;
    cboShip = qobject_cast<QComboBox *>(comboField("Ship", info));
    put("Ship:", cboShip ? static_cast<QWidget *>(cboShip) : text("Ship"), 1);
    ++row;
    cboPayment = qobject_cast<QComboBox *>(comboField("Payment", info));
    put("Payment:", cboPayment ? static_cast<QWidget *>(cboPayment) : text("Payment"), 1);
    ++row;
    {
        auto *frame = new QGroupBox("Taxable", info);
        frame->setObjectName("fraTaxable");
        auto *h = new QHBoxLayout(frame);
        optTaxableYes = new QRadioButton("Yes", frame);
        optTaxableYes->setObjectName("optTaxable_0");
        optTaxableNo = new QRadioButton("No", frame);
        optTaxableNo->setObjectName("optTaxable_1");
        h->addWidget(optTaxableYes);
        h->addWidget(optTaxableNo);
        // Disabling the frame disables both radio buttons in it.
        frame->setEnabled(edit);
        g->addWidget(frame, row++, 2, 1, 2);
    }
    // The delete screen leaves these four out, so cboCustomer1 and cboCustomer2 have to be tested
    // before use in code that runs there.
    if (kind_ != ModeKind::Delete) {
        for (auto [box, name, caption] : {std::tuple{&cboCustomer1, "cboCustomer1", "Customer 1"},
                                          {&cboCustomer2, "cboCustomer2", "Customer 2"}}) {
            *box = dropDown(info, name, false);
            (*box)->addItems({"Yes", "No"});
            (*box)->setEnabled(edit);
            put(caption, *box, 1);
            ++row;
        }
        put("Customer 3", textField("Customer3", info), 1);
        ++row;
        put("Customer 4", textField("Customer4", info), 1);
        ++row;
    }
    {
        auto *frame = new QGroupBox("Credit Card Infomation", info);
        frame->setObjectName("fraCard");
        auto *cg = new QGridLayout(frame);
        int r = 0;
        cboCardType = qobject_cast<QComboBox *>(comboField("CardType", frame));
        cg->addWidget(new QLabel("Card Type", frame), r, 0);
        cg->addWidget(cboCardType ? static_cast<QWidget *>(cboCardType) : text("CardType"), r++, 1);
        for (const TextBox &t : kCard) {
            if (QString(t.column) == "StreetNumber") {
                lblExpirationDate = new QLabel("Expiration Date:", frame);
                lblExpirationDate->setObjectName("lblExpirationDate");
                cg->addWidget(lblExpirationDate, r, 0);
                cg->addWidget(dateBox("ExpirationDate", &dtpExpirationDate, &txtExpirationDate), r++, 1);
            }
            cg->addWidget(new QLabel(t.caption, frame), r, 0);
            cg->addWidget(textField(t.column, frame), r++, 1);
        }
        for (const char *c : {"MSA", "MSA2"}) {
            auto *check = new QCheckBox(c, frame);
            check->setObjectName(QStringLiteral("chk") + c);
            addField({c, check, Field::Kind::Check, !edit});
            cg->addWidget(check, r++, 1);
        }
        g->addWidget(frame, row, 2, 1, 2);
    }

    // Page 2: the two addresses.
    auto *a = new QGridLayout(address);
    // Fills one address column from the top and returns its country drop-down, or null on a screen
    // that does not edit. col counts pairs of caption and box, as in put.
    auto block = [&](const QString &heading, const TextBox *boxes, size_t n, const QString &country, int col) {
        int r = 0;
        a->addWidget(new QLabel(heading, address), r++, col * 2, 1, 2);
        for (size_t i = 0; i < n; ++i) {
            a->addWidget(new QLabel(boxes[i].caption, address), r, col * 2);
            a->addWidget(textField(boxes[i].column, address), r++, col * 2 + 1);
        }
        a->addWidget(new QLabel("Country:", address), r, col * 2);
        QWidget *c = comboField(country, address);
        a->addWidget(c, r++, col * 2 + 1);
        return qobject_cast<QComboBox *>(c);
    };
    cboCountryBill = block("Bill to address:", kBillTo, std::size(kBillTo), "CountryBill", 0);
    cboCountryShip = block("Ship to address:", kShipTo, std::size(kShipTo), "CountryShip", 1);
    if (edit) {
        cmdSame = new QPushButton("&Same (#1)", address);
        cmdSame->setObjectName("cmdSame");
        cmdSame->setAutoDefault(false);
        connect(cmdSame, &QPushButton::clicked, this, &CustomerModeScreen::CopyBillToShip);
        // Row 8 is the first free one: the ship-to block is the taller, with its heading in row 0,
        // six boxes in rows 1 to 6 and the country in row 7. A longer table would need this row
        // and the stretch below moved.
        a->addWidget(cmdSame, 8, 0, 1, 2);
    }
    a->setRowStretch(9, 1);

    // Buttons.
    addButtons({{ModeAction::Save, "[F2) UPDATE"},
                {ModeAction::Clear, "[F5) CLEAR"},
                {ModeAction::List, "[F8) LIST"},
                {ModeAction::Prev, "[F9) PREV"},
                {ModeAction::Next, "[F10) NEXT"}});
    auto *buttons = new QHBoxLayout;
    for (ModeAction m : {ModeAction::Save, ModeAction::Clear, ModeAction::List, ModeAction::Prev, ModeAction::Next})
        buttons->addWidget(button(m));
    if (inquiry) {
        cmdHistory = new QPushButton("History", this);
        cmdHistory->setObjectName("cmdHistory");
        cmdHistory->setAutoDefault(false);
        connect(cmdHistory, &QPushButton::clicked, this, &CustomerModeScreen::History);
        buttons->addWidget(cmdHistory);
        // On this screen Save() looks up the typed id, so the default button starts a search and
        // writes nothing.
        button(ModeAction::Save)->setDefault(true);
    }
    if (kind_ == ModeKind::Delete)
        button(ModeAction::Clear)->setEnabled(false);
    cmdCancel->move(-200, -200); // outside the visible area; Esc closes
    if (!edit)
        txtCustomerID->installEventFilter(this);
    auto *v = new QVBoxLayout(this);
    v->addWidget(tabCustomer, 1);
    v->addLayout(buttons);
    // Comes after the layout is filled, so sizeHint() covers the whole content. The screen is then
    // fixed at that size, but not below 900 by 560.
    setFixedSize(sizeHint().expandedTo(QSize(900, 560)));
}

void CustomerModeScreen::LoadCustomer()
{
    // SelCustomerNumber has to be set before this call. The insert screen leaves it empty, which
    // gives an empty SelKey.
    SelKey = FirstCustomerIdWithNumber(SelCustomerNumber.trimmed());
    Load();
}

void CustomerModeScreen::fillLists()
{
    // The drop-down boxes exist only while editing. They are filled once per screen, and
    // addCardType adds later card types by itself.
    if (!editing() || listed_)
        return;
    listed_ = true;
    const CustomerLists &l = customerLists();
    fillCombo(cboCardType, l.gCardTypes);
    fillCombo(cboShip, l.gShipMethods);
    fillCombo(cboPayment, l.gPaymentTerms);
    // A copy is sorted by the rules of the locale, so the shared list keeps the order it was read
    // in.
    QStringList countries = l.gCountries;
    std::sort(countries.begin(), countries.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    fillCombo(cboCountryBill, countries);
    fillCombo(cboCountryShip, countries);
}

// A date picker cannot be empty, so a missing date shows as today in bold. The bold type is what
// keeps that date from being saved.
void CustomerModeScreen::setPicker(QDateEdit *picker, const QVariant &stored)
{
    const QDate d = dateFromDb(stored);
    // setDate emits dateChanged before it returns. The flag tells the handler made in build() that
    // no user chose this date, so the font is left to the lines below.
    settingDate_ = true;
    picker->setDate(d.isValid() ? d : QDate::currentDate());
    settingDate_ = false;
    QFont f = picker->font();
    f.setBold(!d.isValid());
    picker->setFont(f);
}

void CustomerModeScreen::showExpiry(const QDate &date)
{
    QPalette p = lblExpirationDate->palette();
    // A card is red from the day after its date; one that expires today is still black, and so is
    // a missing date.
    p.setColor(QPalette::WindowText, date.isValid() && date < QDate::currentDate() ? Qt::red : Qt::black);
    lblExpirationDate->setPalette(p);
}

void CustomerModeScreen::rowShown()
{
    // A new row has no record behind it. The empty record makes the code below leave the boxes as
    // they are and reset only the expiry colour.
    const QSqlRecord r = newRow_ ? QSqlRecord() : rs_.current();
    auto money = [&](QLineEdit *box, const char *column) {
        box->setText(r.isEmpty() ? QString() : Money::fromDb(r.value(column)).toCurrency());
    };
    if (!r.isEmpty()) {
        money(txtCreditLimit, "CreditLimit");
        money(txtLastStatementBalance, "LastStatementBalance");
        money(txtBalance, "Balance");
        const QString level = r.value("PriceLevel").toString();
        if (cboPriceLevel)
            cboPriceLevel->setCurrentText(level);
        else
            txtPriceLevel->setText(level);
        txtNote->setPlainText(r.value("Note").toString());
        (r.value("Taxable").toBool() ? optTaxableYes : optTaxableNo)->setChecked(true);
        // The delete screen has neither box, so the pointers are tested.
        for (auto [box, column] : {std::pair{cboCustomer1, "Customer1"}, {cboCustomer2, "Customer2"}})
            if (box)
                box->setCurrentText(r.value(column).toBool() ? "Yes" : "No");
        if (editing()) {
            setPicker(dtpExpirationDate, r.value("ExpirationDate"));
            setPicker(dtpLastStatementDate, r.value("LastStatementDate"));
        } else {
            for (auto [box, column] : {std::pair{txtExpirationDate, "ExpirationDate"},
                                       {txtLastStatementDate, "LastStatementDate"}}) {
                const QDate d = dateFromDb(r.value(column));
                box->setText(d.isValid() ? shortDate(d) : QString());
            }
        }
        showExpiry(dateFromDb(r.value("ExpirationDate")));
    } else {
        showExpiry({});
    }
    shown_.clear();
    // The snapshot is read back from the boxes by the same function Save uses. Differences that
    // come only from formatting, such as a currency sign or rounding, then do not count as edits.
    if (editing())
        screenValues(shown_, false);
}

void CustomerModeScreen::clearExtras()
{
    // Which of these boxes exist depends on the kind of screen, so the pointers are tested.
    for (QLineEdit *box : {txtCreditLimit, txtLastStatementBalance, txtBalance, txtCustomerID, txtPriceLevel,
                           txtExpirationDate, txtLastStatementDate})
        if (box)
            box->clear();
    if (cboPriceLevel)
        cboPriceLevel->setCurrentText(QString());
    txtNote->clear();
    // A cleared screen starts as taxable, with Customer 1 and Customer 2 at "No".
    optTaxableYes->setChecked(true);
    for (QComboBox *box : {cboCustomer1, cboCustomer2})
        if (box)
            box->setCurrentText("No");
    // An invalid date gives today in bold, so these columns are saved as null unless the user
    // picks a date.
    for (QDateEdit *picker : {dtpExpirationDate, dtpLastStatementDate})
        if (picker)
            setPicker(picker, {});
    showExpiry({});
}

void CustomerModeScreen::showKeyBox(const QString &key) { txtCustomerID->setText(key); }
void CustomerModeScreen::clearKeyBox() { txtCustomerID->clear(); }
QString CustomerModeScreen::shownKey() const { return txtCustomerID->text(); }

bool CustomerModeScreen::priceLevelAccepted(bool warn)
{
    // Screens without the drop-down show the level read-only, so there is nothing to refuse.
    if (!cboPriceLevel)
        return true;
    // toInt reports failure for empty text, so an empty level is refused here; Save() lets an
    // unset one past before it asks. " 7 " is accepted, while "0", "11" and "2.5" are not.
    bool number = false;
    const int level = cboPriceLevel->currentText().trimmed().toInt(&number);
    if (number && level >= 1 && level <= 10)
        return true;
    if (warn) {
        Ui::msgBox("Invalid Input!", Ui::Buttons::Ok, Ui::Icon::Information, title(), this);
        cboPriceLevel->lineEdit()->selectAll();
        // This can run while the box is losing the focus, so the focus is asked back after that
        // change is over.
        QMetaObject::invokeMethod(cboPriceLevel, [box = cboPriceLevel] { box->setFocus(); }, Qt::QueuedConnection);
    }
    return false;
}

// Collects the columns of an editing screen; on the others the pickers and drop-downs used here do
// not exist. The columns must come out in the same order at every call, because Save matches
// values and shown_ by position. After false the list is incomplete. warn is off for the snapshot,
// which must not open a message.
bool CustomerModeScreen::screenValues(Row &values, bool warn)
{
    bool ok = true;
    values = fieldValues(&ok);
    if (!ok)
        return false;
    for (auto [box, column] : {std::pair{txtCreditLimit, "CreditLimit"},
                               {txtLastStatementBalance, "LastStatementBalance"},
                               {txtBalance, "Balance"}}) {
        const QString t = box->text().trimmed();
        // An empty amount is stored as null, which is kept apart from an amount of 0.
        if (t.isEmpty()) {
            values.push_back({column, nullNumber()});
            continue;
        }
        const auto m = Money::fromText(t);
        if (!m) {
            if (warn) {
                Ui::msgBox("Invalid Input!", Ui::Buttons::Ok, Ui::Icon::Information, title(), this);
                box->setFocus();
                box->selectAll();
            }
            return false;
        }
        values.push_back({column, m->toDb()});
    }
    // The range is not checked here: Save() has asked priceLevelAccepted before, and the snapshot
    // takes whatever the box shows.
    const QString level = cboPriceLevel->currentText().trimmed();
    values.push_back({"PriceLevel", level.isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(level.toInt())});
    values.push_back({"Note", txtNote->toPlainText()});
    values.push_back({"Taxable", optTaxableYes->isChecked()});
    values.push_back({"Customer1", cboCustomer1->currentText().toUpper() == "YES"});
    values.push_back({"Customer2", cboCustomer2->currentText().toUpper() == "YES"});
    for (auto [picker, column] :
         {std::pair{dtpExpirationDate, "ExpirationDate"}, {dtpLastStatementDate, "LastStatementDate"}})
        values.push_back({column, picker->font().bold() ? nullText() : dateToDb(picker->date())});
    // Runs after the columns are collected, so the snapshot and the values to write both carry the
    // masked number. A null card number becomes an empty string here, which Save allows for when
    // it compares.
    for (auto &[column, value] : values)
        if (column == "CreditCardNumber")
            value = MaskCardNumber(value.toString());
    return true;
}

// Only informs: a shared number is allowed, and the save goes on after the message. If the check
// itself fails, that is logged and the save goes on too.
void CustomerModeScreen::warnSharedNumber(const QString &number, const QString &id)
{
    if (number.trimmed().isEmpty())
        return;
    try {
        const int others =
            gConn()
                .scalar(R"(SELECT COUNT(*) FROM "Customers" WHERE "CustomerNumber" = ? AND "CustomerID" <> ?)",
                        {number, id.isEmpty() ? QVariant(-1) : QVariant(id.toLongLong())})
                .toInt();
        if (others > 0)
            Ui::msgBox(QStringLiteral("Another customer already has the customer number %1.").arg(number),
                       Ui::Buttons::Ok, Ui::Icon::Warning, title(), this);
    } catch (const DbError &e) {
        LogDbFailure("the customer number was not checked", e);
    }
}

// Makes a newly typed card type available without another read, both in the shared list for later
// screens and in this screen's own box. The comparison is case-sensitive.
void CustomerModeScreen::addCardType(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty() || customerLists().gCardTypes.contains(trimmed))
        return;
    // The box was filled when this screen was opened and may hold the type even if the shared list
    // does not.
    for (int i = 0; i < cboCardType->count(); ++i)
        if (cboCardType->itemText(i) == trimmed)
            return;
    customerLists().gCardTypes << trimmed;
    // Adding an item to an empty combo box makes it current and changes the text, so the text is
    // put back.
    const QString kept = cboCardType->currentText();
    cboCardType->addItem(trimmed);
    cboCardType->setCurrentText(kept);
}

void CustomerModeScreen::Save()
{
    // The same button deletes, searches or writes, depending on the screen. The code after these
    // two branches runs only for insert and update, where the drop-downs and pickers exist.
    if (kind_ == ModeKind::Delete) {
        MaintenanceModeScreen::Save();
        return;
    }
    if (kind_ == ModeKind::Inquiry) {
        bound_ = true;
        FindByIdentifier();
        return;
    }
    if (!newRow_ && !rs_.hasRow())
        return; // nothing shown to save
    if (!bound_) {
        // The boxes show the row again before it is written.
        if (newRow_)
            startNewRow();
        else
            showCurrent();
    }
    // A level never given stays unset (a new customer then gets level 1);
    // any level typed must be a whole number 1 to 10.
    const bool levelUnset =
        cboPriceLevel->currentText().trimmed().isEmpty() &&
        (newRow_ || std::any_of(shown_.begin(), shown_.end(),
                                [](const auto &c) { return c.first == "PriceLevel" && c.second.isNull(); }));
    // An existing customer whose stored level is null may keep it empty. Emptying a level that was
    // set is refused.
    if (!levelUnset && !priceLevelAccepted(true))
        return;
    Row values;
    // The input is checked before the database is touched, so a refused box leaves nothing half
    // written.
    if (!screenValues(values, true))
        return;
    const QString number = text("CustomerNumber")->text();
    if (number.trimmed().isEmpty()) {
        Ui::msgBox("Please enter the customer number.", Ui::Buttons::Ok, Ui::Icon::Information, title(), this);
        text("CustomerNumber")->setFocus();
        return;
    }
    // Taken now, because showing the row again or starting a new one replaces the text in the box.
    const QString cardType = cboCardType->currentText();
    try {
        if (newRow_) {
            for (auto &[column, value] : values)
                if (column == "PriceLevel" && value.isNull())
                    value = 1;
            warnSharedNumber(number, {});
            const qint64 id = gConn().insert("Customers", values, "CustomerID");
            // The record set was read before the insert, so it is opened again and moved to the
            // new id. Only then does the screen stop counting as a new row.
            rs_.open();
            rs_.moveTo(rs_.find(QString::number(id)));
            newRow_ = false;
        } else {
            const QString id = rs_.currentKey();
            const QSqlRecord stored = rs_.current();
            Row changed;
            for (size_t i = 0; i < values.size(); ++i) {
                // Both lists come from screenValues, so index i means the same column in each.
                const auto &[column, value] = values[i];
                // The card number is compared with the stored text, because the snapshot holds its
                // masked form. A number stored in full therefore differs from its mask and is
                // replaced by it at the next save, even if the user did not touch it.
                const QVariant before = column == "CreditCardNumber" ? stored.value(column)
                                        : i < shown_.size()          ? shown_[i].second
                                                                     : QVariant();
                // A stored null and the empty string that masking makes of it do not count as a
                // change of the card number.
                if (!sameValue(value, before) && !(column == "CreditCardNumber" && value.toString().isEmpty() &&
                                                   before.toString().isEmpty()))
                    changed.push_back({column, value});
            }
            // A number that was already shared before this edit gives no new warning.
            if (std::any_of(changed.begin(), changed.end(), [](const auto &c) { return c.first == "CustomerNumber"; }))
                warnSharedNumber(number, id);
            // With no column changed there is no UPDATE; the row is just shown again.
            if (!changed.empty()) {
                QStringList sets;
                QVariantList params;
                for (const auto &[column, value] : changed) {
                    sets << Database::quote(column) + " = ?";
                    params << value;
                }
                // The id belongs to the last placeholder, so it has to follow the values of the
                // SET part.
                params << id.toLongLong();
                // The id is unique, so any count but 1 means the row is no longer there to update.
                // The exception skips the re-read and ends in the message below.
                if (gConn().execCount(R"(UPDATE "Customers" SET )" + sets.join(", ") + R"( WHERE "CustomerID" = ?)",
                                      params) != 1)
                    throw RowChanged();
                // Read the row again: the boxes show what is stored now.
                rs_.open();
                rs_.moveTo(rs_.find(id));
            }
            showCurrent();
        }
    } catch (const RowChanged &) {
        // Both failure paths return, so a failed save adds no card type and does not set
        // IsDataChanged.
        tellRowChanged();
        return;
    } catch (const DbError &e) {
        saveFailed(e);
        return;
    }
    addCardType(cardType);
    // The insert screen goes straight on to the next blank customer, while the update screen stays
    // on the row it saved.
    if (kind_ == ModeKind::Insert)
        startNewRow();
    IsDataChanged = true;
}

void CustomerModeScreen::FindByIdentifier()
{
    const int remembered = rs_.position();
    const QString typed = txtCustomerID->text().trimmed();
    // Going through a number drops leading zeros, so "007" finds id 7. An empty box skips the
    // search and is answered like an id that is not there.
    const int at = typed.isEmpty() ? -1 : rs_.find(QString::number(typed.toLongLong()));
    if (at < 0) {
        Ui::msgBox("No record found!", Ui::Buttons::Ok, Ui::Icon::Information, "Update", this);
        // Returns to the row shown before. Showing it again also replaces the id that was not
        // found.
        rs_.moveTo(remembered);
        showCurrentOrNothing();
        return;
    }
    rs_.moveTo(at);
    showCurrent();
}

// True lets the deletion go on. Customer 1 is the default customer: the question is asked, but
// even a yes ends in a refusal.
bool CustomerModeScreen::checkDelete()
{
    if (rs_.currentKey() != "1")
        return true;
    if (Ui::msgBox("Are you sure you want to delete this item?", Ui::Buttons::YesNo, Ui::Icon::Question, "Delete",
                   this) != Ui::Answer::Yes)
        return false;
    Ui::msgBox("Default customer can not be deleted", Ui::Buttons::Ok, Ui::Icon::None, Ui::kProgramTitle, this);
    // Nothing was deleted, but the flag makes the browse reload when this screen closes.
    IsDataChanged = true;
    return false;
}

// The picker works by number and this screen by id, so the choice is translated. An empty answer
// covers no choice, no match in this screen's rows and a failed read alike.
QString CustomerModeScreen::pick()
{
    frmCustomerList picker(this);
    picker.exec();
    const QString number = picker.SelCustomerNumber;
    if (number.isEmpty())
        return {};
    // The first customer in this screen's order that carries the number.
    try {
        QSqlQuery q = gConn().exec(
            R"(SELECT "CustomerID" FROM "Customers" WHERE "CustomerNumber" = ? ORDER BY "CustomerID")", {number});
        while (q.next())
            if (rs_.find(q.value(0).toString()) >= 0)
                return q.value(0).toString();
    } catch (const DbError &e) {
        LogDbFailure("the picked customer was not found", e);
    }
    return {};
}

void CustomerModeScreen::CopyBillToShip()
{
    // The box names are put together from the part and the suffix, so "Street" copies
    // txtStreetBill to txtStreetShip. The ship-to name has no counterpart and stays as it is. Only
    // the boxes change; Save() writes them.
    for (const char *part : {"Street", "City", "State", "ZipCode", "County"})
        text(QString(part) + "Ship")->setText(text(QString(part) + "Bill")->text());
    cboCountryShip->setCurrentText(cboCountryBill->currentText());
}

void CustomerModeScreen::History()
{
    if (!AccessAllowed("History of Customer"))
        return;
    // The last payment date has no box on this screen, so it is taken from the record. Without a
    // record it comes out blank, and so does the statement balance.
    const QSqlRecord r = rs_.current();
    HistoryCustomerValues v;
    v.txtCID = txtCustomerID->text();
    v.txtCNumber = text("CustomerNumber")->text();
    v.txtCompanyName = text("CompanyName")->text();
    v.txtFirstName = text("FirstName")->text();
    v.txtLastName = text("LastName")->text();
    v.txtCurBal = txtBalance->text();
    const QDate paid = dateFromDb(r.value("LastPaymentDate"));
    v.txtLastPay = paid.isValid() ? paid.toString("MM/dd/yyyy") : QString();
    v.Text3 = r.isEmpty() ? QString() : Money::fromDb(r.value("LastStatementBalance")).toCurrency();
    Screens::open(Screens::kHistoryCustomer, this, v);
}

bool CustomerModeScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Keys and focus reach the price level's drop-down box; it hands them
    // on to its line edit.
    const bool priceBox = cboPriceLevel && (watched == cboPriceLevel || watched == cboPriceLevel->lineEdit());
    if ((watched == txtCustomerID || priceBox) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int k = key->key();
        if (watched == txtCustomerID && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
            FindByIdentifier();
            // The key stops here. Passed on, it could also press the default button, which on the
            // inquiry screen would run the same search twice.
            return true;
        }
        const QString t = key->text();
        // Letters, the minus and the comma are refused with a beep. Backspace and the arrows give
        // no printable character and go through.
        if (t.size() == 1 && t[0].isPrint() && !t[0].isDigit()) {
            Beep();
            return true;
        }
    }
    // A box that loses the focus because the screen is closing brings up no message, hence the
    // visibility test.
    if (priceBox && event->type() == QEvent::FocusOut && isVisible()) {
        const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
        // Opening the drop-down list or going to another window is not leaving the box. The
        // message box shown by the check takes the focus in the second way and would otherwise
        // start it again.
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
            priceLevelAccepted(true);
    }
    return MaintenanceModeScreen::eventFilter(watched, event);
}

// The four screen classes differ only in kind, object name and caption. What they do differently
// is decided from kind_ in CustomerModeScreen.
frmCustomerInsert::frmCustomerInsert(QWidget *parent)
    : CustomerModeScreen(ModeKind::Insert, "frmCustomerInsert", "Insert Mode", parent)
{
}
frmCustomerUpdate::frmCustomerUpdate(QWidget *parent)
    : CustomerModeScreen(ModeKind::Update, "frmCustomerUpdate", "Update Mode", parent)
{
}
frmCustomerDelete::frmCustomerDelete(QWidget *parent)
    : CustomerModeScreen(ModeKind::Delete, "frmCustomerDelete", "Delete Mode", parent)
{
}
frmCustomerInquiry::frmCustomerInquiry(QWidget *parent)
    : CustomerModeScreen(ModeKind::Inquiry, "frmCustomerInquiry", "Inquiry Mode", parent)
{
}

namespace {
// The caller owns the new screen. Kinds without a case of their own open the inquiry screen, which
// does not edit.
CustomerModeScreen *makeMode(ModeKind kind, QWidget *parent)
{
    switch (kind) {
    case ModeKind::Insert: return new frmCustomerInsert(parent);
    case ModeKind::Update: return new frmCustomerUpdate(parent);
    case ModeKind::Delete: return new frmCustomerDelete(parent);
    default: return new frmCustomerInquiry(parent);
    }
}
} // namespace

void OpenCustomerMode(frmCustomerMain *browse, ModeKind kind)
{
    // The screen has the browse as its parent, but the pointer deletes it as soon as it closes, so
    // closed screens do not pile up under the browse.
    std::unique_ptr<CustomerModeScreen> screen(makeMode(kind, browse));
    // An insert starts blank, so the row selected in the browse is not passed to it.
    if (kind != ModeKind::Insert)
        screen->SelCustomerNumber = browse->panel->selectedKey();
    screen->LoadCustomer();
    screen->exec();
    // Read before reset() destroys the screen. The screen is gone before Reload, so the browse
    // repaints without it on top.
    const bool changed = kind != ModeKind::Inquiry && screen->IsDataChanged;
    screen.reset();
    if (changed)
        browse->Reload();
    browse->panel->txtSearch->setFocus();
}

void OpenCustomerInsert(QWidget *caller)
{
    // With no browse yet, nothing may have read the drop-down entries, so they are read here.
    if (!gBrowse)
        LoadCustomerLists();
    frmCustomerInsert screen(caller);
    screen.LoadCustomer();
    screen.exec();
    // A browse that does not exist is not created for this; it reads current rows when it is first
    // opened.
    if (screen.IsDataChanged && gBrowse)
        gBrowse->Reload();
}

} // namespace pos
