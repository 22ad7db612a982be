/*
 * Drives table maintenance from a MaintenanceFamily description: a browse window lists the rows,
 * and its buttons open mode screens that insert, update, delete or look up one record. The key of
 * the selected grid row travels to the mode screen as SelKey, which must be set before Load. The
 * screen reports back through IsDataChanged, and the browse window then reloads its grid. The
 * picker shows the same panel and returns a key to the mode screen's list step. Writes go through
 * the screen's record set inside a transaction, while database errors are caught here and shown or
 * logged.
 */
#include "maintenance.h"

#include "dbfailure.h"
#include "dialogs.h"
#include "general.h"
#include "programstate.h"
#include "security.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace pos {

namespace {
// The count is kept beside the sound so that beepsSoFar can tell how often Beep ran; the reset
// step below sets it back to zero.
int gBeeps = 0;
const ResetStep kResetBeeps("maintenance beeps", [] { gBeeps = 0; });
} // namespace

void Beep()
{
    ++gBeeps;
    QApplication::beep();
}
int beepsSoFar() { return gBeeps; }

// --- BrowseModel --------------------------------------------------------------

BrowseModel::BrowseModel(std::shared_ptr<const MaintenanceFamily> family, QObject *parent)
    : QAbstractTableModel(parent), familyKept_(std::move(family)), family_(*familyKept_)
{
}

// The table is flat: a valid parent would be a cell, and cells have no children, so both counts
// are 0 for it.
int BrowseModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_.rowCount(); }
int BrowseModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(family_.columns.size()); }

// Translates a row as seen in the grid into a row of the loaded data. Without a sort the two are
// equal. If the order of the sorted column is 2, 0, 1, grid row 0 shows data row 2. The caller
// checks the range first.
int BrowseModel::dataRow(int gridRow) const { return sortedBy_ < 0 ? gridRow : rows_.order(sortedBy_)[size_t(gridRow)]; }

QVariant BrowseModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the loaded rows before dataRow uses it as a position in the
    // order.
    if (!index.isValid() || index.row() >= rows_.rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return rows_.cell(dataRow(index.row()), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(family_.columns[size_t(index.column())].align | Qt::AlignVCenter);
    return {};
}

QVariant BrowseModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return family_.columns[size_t(section)].header;
    // The marked column, normally the one sorted by, stands out in white on red; the others keep
    // black on the button colour.
    if (role == Qt::ForegroundRole)
        return section == marked_ ? QColor(Qt::white) : QColor(Qt::black);
    if (role == Qt::BackgroundRole)
        return section == marked_ ? QColor(255, 0, 0) : QApplication::palette().color(QPalette::Button);
    return {};
}

// Reads all rows again between the two reset signals, so that views drop their old indexes. A
// database error does not leave this method: it is logged, the grid becomes empty and the result
// is false, which lets LoadGrid decide whether to tell the user.
bool BrowseModel::reload(QString *why)
{
    beginResetModel();
    bool ok = true;
    try {
        rows_.load(family_);
    } catch (const DbError &e) {
        LogDbFailure("the maintenance grid of " + family_.table + " was not filled", e);
        rows_.assign({}, {});
        ok = false;
    }
    // The former sort does not survive a reload. The rows stand as loaded, with the first header
    // marked.
    sortedBy_ = -1;
    marked_ = 0;
    endResetModel();
    return ok;
}

// Sorting moves no data: it only changes the order through which dataRow looks. A column outside
// the grid is ignored and leaves the present order.
void BrowseModel::sortBy(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    emit layoutAboutToBeChanged();
    rows_.order(column);
    sortedBy_ = column;
    marked_ = column;
    emit layoutChanged();
    // The mark's colours come from headerData, so the header is told of the change separately from
    // the cells.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void BrowseModel::showKeyOrder()
{
    emit layoutAboutToBeChanged();
    sortedBy_ = -1;
    marked_ = 0;
    emit layoutChanged();
}

// Goes through dataRow, so the key belongs to the row the user sees in the present sort. A row
// outside the grid, such as the -1 of selectedRow, gives an empty key.
QString BrowseModel::keyAt(int gridRow) const
{
    if (gridRow < 0 || gridRow >= rows_.rowCount())
        return {};
    return rows_.key(dataRow(gridRow));
}

// --- BrowsePanel --------------------------------------------------------------

BrowsePanel::BrowsePanel(std::shared_ptr<const MaintenanceFamily> family, QWidget *parent)
    : QWidget(parent), familyKept_(std::move(family)), family_(*familyKept_)
{
    // The model shares ownership of the family, because both panel and model hold plain references
    // into it.
    model_ = new BrowseModel(familyKept_, this);
    MSHFlexGrid = new QTableView(this);
    MSHFlexGrid->setObjectName("MSHFlexGrid");
    MSHFlexGrid->setModel(model_);
    MSHFlexGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSHFlexGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MSHFlexGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSHFlexGrid->verticalHeader()->setVisible(false);
    MSHFlexGrid->verticalHeader()->setDefaultSectionSize(22);
    MSHFlexGrid->horizontalHeader()->setHighlightSections(false);
    MSHFlexGrid->installEventFilter(this);
    // The columns take their shares once the grid has its width, and again
    // whenever it changes (the window resized, a scroll bar come or gone).
    MSHFlexGrid->viewport()->installEventFilter(this);
    connect(MSHFlexGrid, &QTableView::doubleClicked, this, &BrowsePanel::activated);

    picTray1 = new QWidget(this);
    picTray1->setObjectName("picTray_1");
    lblLabel = new QLabel(picTray1);
    lblLabel->setObjectName("lblLabel");
    txtSearch = new QLineEdit(picTray1);
    txtSearch->setObjectName("txtSearch");
    // The tag holds, as text, the number of the column that Search sorts and searches. indexColumn
    // reads it and NextIndex changes it.
    txtSearch->setProperty("tag", QStringLiteral("0"));
    txtSearch->installEventFilter(this);
    lblLabel->setText(!family_.openingLabel.isEmpty() ? family_.openingLabel
                      : family_.indexes.empty()      ? QString()
                                                     : family_.indexes.front().label);
    auto *h = new QHBoxLayout(picTray1);
    h->setContentsMargins(4, 4, 4, 4);
    h->addWidget(lblLabel);
    h->addWidget(txtSearch, 1);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(MSHFlexGrid, 1);
    v->addWidget(picTray1);
    // Each change of the text searches at once, also when the program sets it.
    connect(txtSearch, &QLineEdit::textChanged, this, [this] { Search(); });
}

int BrowsePanel::indexColumn() const { return txtSearch->property("tag").toString().toInt(); }

// Fills the grid afresh, selects the first row if there is one and shares out the width. The rows
// come in load order even if the search box still holds text, since Search is not run here.
void BrowsePanel::LoadGrid()
{
    MSHFlexGrid->setUpdatesEnabled(false);
    const bool filled = model_->reload();
    if (model_->rowCount() > 0)
        selectRow(0);
    fitColumns();
    // Painting must be on again before the message, which waits for the user with the grid in
    // view.
    MSHFlexGrid->setUpdatesEnabled(true);
    if (!filled && !family_.fillFailureTitle.isEmpty())
        Ui::msgBox("The list could not be read from the database. Please try again; the program goes on.",
                   Ui::Buttons::Ok, Ui::Icon::Critical, family_.fillFailureTitle, this);
}

// Makes the row current, selects it and scrolls it to the top. A row outside the grid is ignored,
// so the former selection stays and an empty grid needs no check by the caller.
void BrowsePanel::selectRow(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex at = model_->index(row, 0);
    MSHFlexGrid->setCurrentIndex(at);
    MSHFlexGrid->selectRow(row);
    MSHFlexGrid->scrollTo(at, QAbstractItemView::PositionAtTop);
}

// Sorts by the index column, then goes to the row found for the typed text. The sort has to come
// first, because the result of the search is used as a grid row and fits only while the grid
// stands in that column's order.
void BrowsePanel::Search()
{
    MSHFlexGrid->setUpdatesEnabled(false);
    const int column = indexColumn();
    model_->sortBy(column);
    selectRow(model_->rows().search(column, txtSearch->text()));
    MSHFlexGrid->setUpdatesEnabled(true);
}

// Steps to the next index column and searches the same text there. After the last one it starts
// over: with indexes on columns 0, 1 and 3 and the tag at 3, i is 2 and (2 + 1) % 3 gives column
// 0. If no index matches the tag, the column stays and only the search runs. With no indexes the
// loop is skipped, so the remainder is never taken by zero.
void BrowsePanel::NextIndex()
{
    const QString tag = txtSearch->property("tag").toString();
    for (size_t i = 0; i < family_.indexes.size(); ++i) {
        if (QString::number(family_.indexes[i].column) != tag)
            continue;
        const IndexColumn &next = family_.indexes[(i + 1) % family_.indexes.size()];
        txtSearch->setProperty("tag", QString::number(next.column));
        lblLabel->setText(next.label);
        break;
    }
    Search();
}

// The selection counts first and the current cell stands in for it. With neither, -1 is returned,
// which keyAt turns into an empty key.
int BrowsePanel::selectedRow() const
{
    const QModelIndexList rows = MSHFlexGrid->selectionModel()->selectedRows();
    if (!rows.isEmpty())
        return rows.back().row();
    return MSHFlexGrid->currentIndex().isValid() ? MSHFlexGrid->currentIndex().row() : -1;
}

QString BrowsePanel::selectedKey() const { return model_->keyAt(selectedRow()); }

// Serves the grid, its viewport and the search box. It lets the user move through the rows while
// typing, because the moving keys are passed from the box to the grid.
bool BrowsePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MSHFlexGrid->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    // Queued, so that it runs after the box has handled the focus event itself; a mouse click
    // could otherwise undo the selection.
    if (watched == txtSearch && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(txtSearch, &QLineEdit::selectAll, Qt::QueuedConnection);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int k = key->key();
        const bool moves = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown;
        if (watched == txtSearch && moves) {
            // The grid gets a copy of the key and moves its own selection. The copy passes this
            // filter again with the grid as target, matches no branch and so reaches the grid.
            // Returning true keeps the original key from the search box.
            QKeyEvent copy(QEvent::KeyPress, k, key->modifiers());
            QApplication::sendEvent(MSHFlexGrid, &copy);
            txtSearch->setFocus();
            return true;
        }
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && watched == MSHFlexGrid) {
            emit activated();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Each column gets its percentage of the visible width, fractions cut off: 15 percent of 805
// pixels is 120.75 and gives 120.
void BrowsePanel::fitColumns()
{
    const int width = MSHFlexGrid->viewport()->width();
    for (size_t c = 0; c < family_.columns.size(); ++c)
        MSHFlexGrid->setColumnWidth(int(c), width * family_.columns[c].widthPercent / 100);
}

// --- MaintenanceBrowse ------------------------------------------------------------

MaintenanceBrowse::MaintenanceBrowse(const MaintenanceFamily &family, QWidget *parent)
    : QDialog(parent), family_(std::make_shared<const MaintenanceFamily>(family))
{
    // The window keeps its own copy of the family, shared with the panel, so the caller's object
    // need not outlive this constructor.
    setObjectName(family_->browseName);
    setWindowTitle("Maintenance");
    // A window that is only hidden on closing must survive to be shown again; the other kind
    // deletes itself when closed.
    setAttribute(Qt::WA_DeleteOnClose, !family_->closeHides);
    panel = new BrowsePanel(family_, this);
    picTray0 = new QWidget(this);
    picTray0->setObjectName("picTray_0");
    auto *buttons = new QVBoxLayout(picTray0);
    for (size_t i = 0; i < family_->buttons.size(); ++i) {
        const BrowseButton &button = family_->buttons[i];
        auto *btn = new QPushButton(button.caption, picTray0);
        btn->setObjectName(button.objectName.isEmpty() ? QStringLiteral("cmdButton_%1").arg(i) : button.objectName);
        btn->setAutoDefault(false);
        btn->setMinimumHeight(36);
        buttons->addWidget(btn);
        cmdButton.push_back(btn);
        // The index is captured by value, as the loop variable is gone when the button is clicked.
        // The family it points into lives as long as the window.
        connect(btn, &QPushButton::clicked, this, [this, i] {
            const BrowseButton &b = family_->buttons[i];
            switch (b.action) {
            case BrowseButton::Action::OpenMode: OpenMode(b); break;
            case BrowseButton::Action::Index:
                panel->NextIndex();
                panel->txtSearch->setFocus();
                break;
            case BrowseButton::Action::Run:
                if (b.run)
                    b.run(this);
                break;
            case BrowseButton::Action::Close:
                if (family_->closeHides)
                    hide();
                else
                    close();
                break;
            }
        });
    }
    buttons->addStretch(1);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(panel, 1);
    h->addWidget(picTray0);
    resize(900, 600);
    FitTitle(this);
    // The grid is filled in the constructor, so the window already has its rows when it is first
    // shown.
    panel->LoadGrid();
    panel->txtSearch->setFocus();
}

// Keeps QDialog from acting on Enter and Escape, which would press a default button or close the
// window. Enter either searches, if the family asks for it, or does nothing.
void MaintenanceBrowse::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && family_->enterSearches) {
        panel->Search();
        return;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter)
        return; // no default button
    if (k == Qt::Key_Escape)
        return; // closed only by its button
    QDialog::keyPressEvent(event);
}

// Runs one mode screen from start to end. A refused access, a button without a maker or a maker
// that returns null ends it before anything is shown.
void MaintenanceBrowse::OpenMode(const BrowseButton &button)
{
    if (!button.formName.isEmpty() && !AccessAllowed(button.formName))
        return;
    if (!button.make)
        return;
    MaintenanceModeScreen *screen = button.make(this);
    if (!screen)
        return;
    // A new record has no key yet. The other modes need the selected one before Load, which looks
    // up the row by it.
    if (button.kind != ModeKind::Insert)
        screen->SelKey = panel->selectedKey();
    screen->Load();
    screen->exec();
    // The flag is read before the screen is deleted. An inquiry writes nothing, so its flag never
    // causes a reload.
    const bool changed = button.kind != ModeKind::Inquiry && screen->IsDataChanged;
    delete screen;
    if (changed)
        panel->LoadGrid();
    panel->txtSearch->setFocus();
}

// --- MaintenancePicker ------------------------------------------------------------

MaintenancePicker::MaintenancePicker(const MaintenanceFamily &family, QWidget *parent) : QDialog(parent)
{
    setObjectName(family.pickerName);
    setWindowTitle("Items List");
    panel = new BrowsePanel(std::make_shared<const MaintenanceFamily>(family), this);
    auto *tray = new QWidget(this);
    cmdSelect = new QPushButton("&Select", tray);
    cmdSelect->setObjectName("cmdSelect");
    cmdIndex = new QPushButton("Inde&X", tray);
    cmdIndex->setObjectName("cmdIndex");
    cmdCancel = new QPushButton("Cancel", tray);
    cmdCancel->setObjectName("cmdCancel");
    for (QPushButton *b : {cmdSelect, cmdIndex, cmdCancel})
        b->setAutoDefault(false);
    auto *h = new QHBoxLayout(tray);
    h->addStretch(1);
    h->addWidget(cmdSelect);
    h->addSpacing(20);
    h->addWidget(cmdIndex);
    h->addStretch(1);
    h->addWidget(cmdCancel);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(panel, 1);
    v->addWidget(tray);
    // The Select button and the grid's activated signal, sent on a double click or Enter, end the
    // same way. The key is taken before accept closes the dialog.
    auto select = [this] {
        SelKey = panel->selectedKey();
        accept();
    };
    connect(cmdSelect, &QPushButton::clicked, this, select);
    connect(panel, &BrowsePanel::activated, this, select);
    connect(cmdIndex, &QPushButton::clicked, this, [this] {
        panel->NextIndex();
        panel->txtSearch->setFocus();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // Callers read SelKey and not the dialog's result, so an empty key is what tells them that
        // nothing was chosen.
        SelKey.clear();
        reject();
    });
    resize(800, 500);
    FitTitle(this);
    panel->LoadGrid();
    panel->txtSearch->setFocus();
}
// --- Money boxes --------------------------------------------------------------

namespace {
// Guards a line edit for money in three steps: it limits the keys while typing, rewrites the
// amount on entering and checks the whole text on leaving.
class MoneyBoxFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (!box)
            return false;
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const QString t = key->text();
            // Only single printable characters are judged. Backspace, arrows and control keys
            // pass, so pasted text also gets in and is judged when the box loses the focus.
            if (t.size() != 1 || key->key() == Qt::Key_Backspace || !t[0].isPrint())
                return false; // editing and moving keys
            const QChar c = t[0];
            const QString rest = box->text().remove(box->selectedText());
            // Digits always pass, a minus and a point once each. After 12.5 another point is
            // swallowed. The place of the minus is not looked at here but left to Money::fromText.
            if (c.isDigit() || (c == '-' && !rest.contains('-')) || (c == '.' && !rest.contains('.')))
                return false;
            return true;
        }
        if (event->type() == QEvent::FocusIn && !box->isReadOnly()) {
            // Text that reads as money is rewritten for editing and then selected, so that typing
            // replaces it. Unreadable text stays as it is.
            if (auto m = Money::fromText(box->text()))
                box->setText(fixed::format(m->units(), 2, true));
            QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        }
        // An empty box may be left, since it stands for no amount. Read-only boxes are not
        // checked, as the user could not correct them.
        if (event->type() == QEvent::FocusOut && !box->isReadOnly() && !box->text().trimmed().isEmpty() &&
            !Money::fromText(box->text())) {
            Ui::msgBox("Invalid Input!", Ui::Buttons::Ok, Ui::Icon::Information, "POS", box->window());
            box->selectAll();
            // The focus is still moving to another widget at this point, so the way back is queued
            // until that has finished.
            QMetaObject::invokeMethod(box, [box] { box->setFocus(); }, Qt::QueuedConnection);
        }
        return false;
    }
};
} // namespace

// The box becomes the filter's parent, so the filter is deleted with it. The moneyBox property
// tells the mode screen's event filter to leave the selecting on focus to this one.
void MoneyBox::install(QLineEdit *box)
{
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setProperty("moneyBox", true);
    box->installEventFilter(new MoneyBoxFilter(box));
}

void MoneyBox::show(QLineEdit *box, Money amount) { box->setText(amount.toCurrency()); }

// Both an empty box and unreadable text give no value, so a caller that must tell them apart has
// to look at the text itself.
std::optional<Money> MoneyBox::read(const QLineEdit *box)
{
    if (box->text().trimmed().isEmpty())
        return std::nullopt;
    return Money::fromText(box->text());
}

// --- MaintenanceModeScreen ------------------------------------------------------------

MaintenanceModeScreen::MaintenanceModeScreen(const MaintenanceFamily &family, ModeKind kind, const QString &name,
                                             const QString &caption, QWidget *parent)
    : QDialog(parent), family_(family), kind_(kind), rs_(family.table, family.key, family.rowFilter)
{
    setObjectName(name);
    setWindowTitle(caption);
    FitTitle(this);
}

// Creates the buttons in the given order, named cmdButton_0, cmdButton_1 and so on, and adds
// Cancel after them. They get no place in a layout here. None is an auto-default button, so Enter
// in a field cannot press one.
void MaintenanceModeScreen::addButtons(const std::vector<std::pair<ModeAction, QString>> &buttons)
{
    int i = 0;
    for (const auto &[action, caption] : buttons) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QStringLiteral("cmdButton_%1").arg(i++));
        b->setAutoDefault(false);
        buttons_.push_back({action, b});
        // A plain copy for the lambda, since a structured binding cannot be captured before C++20.
        const ModeAction a = action;
        connect(b, &QPushButton::clicked, this, [this, a] {
            switch (a) {
            case ModeAction::Save: Save(); break;
            case ModeAction::Clear: Clear(); break;
            case ModeAction::Extra: extraAction(); break;
            case ModeAction::List: ListStep(); break;
            case ModeAction::Prev: Move(false); break;
            case ModeAction::Next: Move(true); break;
            }
        });
    }
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Gives null for an action this screen has no button for; keyPressEvent relies on that to ignore
// the action's key.
QPushButton *MaintenanceModeScreen::button(ModeAction action) const
{
    for (const auto &[a, b] : buttons_)
        if (a == action)
            return b;
    return nullptr;
}

// The widget must fit its kind, because the other methods cast without checking: QLineEdit for
// Text, Money and Quantity, QCheckBox for Check, QComboBox for Combo. The order counts as well:
// the first field gets the focus after an insert.
void MaintenanceModeScreen::addField(Field f)
{
    // A read-only line edit still lets its text be selected and copied; other widgets have no such
    // state and are disabled. fieldValues leaves out both.
    if (f.readOnly) {
        if (auto *e = qobject_cast<QLineEdit *>(f.widget))
            e->setReadOnly(true);
        else
            f.widget->setEnabled(false);
    }
    if (f.kind == Field::Kind::Money)
        if (auto *e = qobject_cast<QLineEdit *>(f.widget))
            MoneyBox::install(e);
    fields_.push_back(f);
}

// Opens the records and shows either a new row or the one SelKey names. Call it after the fields
// are added and SelKey is set, and before exec.
void MaintenanceModeScreen::Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        rs_.open();
    } catch (const DbError &e) {
        // The wait cursor goes before the message, which would otherwise be shown under it.
        QApplication::restoreOverrideCursor();
        ShowDbFailure("The records could not be read.", e, this, "POS", Ui::Icon::Critical);
        loaded_ = true;
        return;
    }
    if (kind_ == ModeKind::Insert) {
        fillLists();
        startNewRow();
        IsDataChanged = false;
    } else {
        // An empty record set is not searched. Here -1 stands for no row, and the screen then
        // opens with cleared fields instead of failing.
        const int at = rs_.empty() ? -1 : rs_.find(SelKey);
        rs_.moveTo(at);
        if (at >= 0) {
            // The lists come before the values: a combo box that cannot be edited takes a text
            // only if its list has it.
            fillLists();
            showCurrent();
        } else {
            clearFields();
            clearExtras();
        }
        IsDataChanged = false;
    }
    loaded_ = true;
    QApplication::restoreOverrideCursor();
}

void MaintenanceModeScreen::startNewRow()
{
    // This flag makes writeRow insert instead of update, and Move treat the position as one past
    // the last record.
    newRow_ = true;
    bound_ = true;
    clearFields();
    clearExtras();
    rowShown();
}

// Copies the record set's current row into the widgets and ends the state of a new row. Without a
// current row it clears the screen and returns before rowShown and the key box are reached.
void MaintenanceModeScreen::showCurrent()
{
    newRow_ = false;
    bound_ = true;
    const QSqlRecord r = rs_.current();
    if (r.isEmpty()) {
        clearFields();
        clearExtras();
        return;
    }
    for (const Field &f : fields_) {
        const QVariant v = r.value(f.column);
        switch (f.kind) {
        case Field::Kind::Text: static_cast<QLineEdit *>(f.widget)->setText(v.toString()); break;
        case Field::Kind::Money: MoneyBox::show(static_cast<QLineEdit *>(f.widget), Money::fromDb(v)); break;
        case Field::Kind::Quantity:
            // An empty box shows a NULL quantity, which keeps it apart from a stored zero;
            // fieldValues turns the empty box back into NULL.
            static_cast<QLineEdit *>(f.widget)->setText(v.isNull() ? QString() : Quantity::fromDb(v).toString());
            break;
        case Field::Kind::Check: static_cast<QCheckBox *>(f.widget)->setChecked(v.toBool()); break;
        case Field::Kind::Combo: static_cast<QComboBox *>(f.widget)->setCurrentText(v.toString()); break;
        }
    }
    rowShown();
    showKeyBox(rs_.currentKey());
}

void MaintenanceModeScreen::clearFields()
{
    for (const Field &f : fields_) {
        switch (f.kind) {
        case Field::Kind::Text:
        case Field::Kind::Quantity: static_cast<QLineEdit *>(f.widget)->clear(); break;
        // A cleared money box shows a zero amount and not an empty text, so saving it untouched
        // writes 0 and not NULL.
        case Field::Kind::Money: MoneyBox::show(static_cast<QLineEdit *>(f.widget), Money()); break;
        case Field::Kind::Check: static_cast<QCheckBox *>(f.widget)->setChecked(false); break;
        case Field::Kind::Combo:
            // Index -1 drops the chosen entry; the empty text also clears what was typed into an
            // editable box.
            static_cast<QComboBox *>(f.widget)->setCurrentIndex(-1);
            static_cast<QComboBox *>(f.widget)->setCurrentText(QString());
            break;
        }
    }
}

// Collects the columns to write from the widgets. Money and quantities become whole units. The
// first unreadable box stops it: ok turns false, the row comes back empty and the caller must not
// write it.
Row MaintenanceModeScreen::fieldValues(bool *ok) const
{
    *ok = true;
    Row row;
    for (const Field &f : fields_) {
        if (f.readOnly)
            continue;
        QVariant v;
        switch (f.kind) {
        case Field::Kind::Text: v = static_cast<QLineEdit *>(f.widget)->text(); break;
        case Field::Kind::Money:
        case Field::Kind::Quantity: {
            auto *box = static_cast<QLineEdit *>(f.widget);
            const QString t = box->text().trimmed();
            if (t.isEmpty()) {
                // An empty box becomes a NULL of integer type, so the column is written as having
                // no value rather than 0.
                v = QVariant(QMetaType::fromType<qlonglong>());
                break;
            }
            std::optional<int64_t> units;
            if (f.kind == Field::Kind::Money) {
                if (auto m = Money::fromText(t))
                    units = m->units();
            } else if (auto q = Quantity::fromText(t)) {
                units = q->units();
            }
            if (!units) {
                // The box is focused and its text selected after the message, so the user can type
                // the correction straight away.
                Ui::msgBox("Invalid Input!", Ui::Buttons::Ok, Ui::Icon::Information, "POS",
                           const_cast<MaintenanceModeScreen *>(this));
                box->setFocus();
                box->selectAll();
                *ok = false;
                return {};
            }
            v = QVariant::fromValue<qlonglong>(*units);
            break;
        }
        case Field::Kind::Check: v = static_cast<QCheckBox *>(f.widget)->isChecked(); break;
        case Field::Kind::Combo: v = static_cast<QComboBox *>(f.widget)->currentText(); break;
        }
        row.push_back({f.column, v});
    }
    return row;
}

QString MaintenanceModeScreen::shownKey() const { return rs_.currentKey(); }

void MaintenanceModeScreen::saveFailed(const DbError &error)
{
    ShowDbFailure("The record could not be saved.", error, this, Ui::kProgramTitle, Ui::Icon::None);
}

void MaintenanceModeScreen::tellRowChanged()
{
    Ui::msgBox(RecordSet::kRowChanged, Ui::Buttons::Ok, Ui::Icon::None, Ui::kProgramTitle, this);
}

// Writes the row and whatever alsoWrite adds in one transaction, so both are stored or neither.
// Errors are shown here and the caller only learns true or false.
bool MaintenanceModeScreen::writeRow(const Row &values)
{
    try {
        Transaction tx;
        if (newRow_)
            rs_.insert(values);
        else
            rs_.update(values);
        alsoWrite(values);
        tx.commit();
    } catch (const RowChanged &) {
        tellRowChanged();
        return false;
    } catch (const DbError &e) {
        saveFailed(e);
        return false;
    }
    // Reached only after the commit, so a failed insert stays a new row and the next Save tries to
    // insert it again.
    newRow_ = false;
    return true;
}

// What saving means depends on the mode: an inquiry looks up the typed key, a delete screen
// removes the shown row after a question, and the others check, collect and write the fields.
void MaintenanceModeScreen::Save()
{
    switch (kind_) {
    case ModeKind::Inquiry:
        bound_ = true;
        FindKey(shownKey());
        return;
    case ModeKind::Delete: {
        // The checks come before the question, so the user is not asked about a row that cannot be
        // deleted.
        if (!rs_.hasRow() || !checkDelete())
            return;
        if (Ui::msgBox("Are you sure you want to delete this item?", Ui::Buttons::YesNo, Ui::Icon::Question, "Delete",
                       this) != Ui::Answer::Yes)
            return;
        try {
            Transaction tx;
            rs_.remove();
            tx.commit();
        } catch (const RowChanged &) {
            tellRowChanged();
            return;
        } catch (const DbError &e) {
            ShowDbFailure("The record could not be deleted.", e, this, Ui::kProgramTitle, Ui::Icon::None);
            return;
        }
        IsDataChanged = true;
        // After the removal the screen shows the row the record set now stands on, or empty fields
        // if there is none.
        showCurrentOrNothing();
        return;
    }
    case ModeKind::Insert:
    case ModeKind::Update:
    case ModeKind::Other: {
        // Only a screen that is neither inserting nor showing a row gets here, for instance after
        // a key was not found. checkSave still runs first, so its objections are met before the
        // message about the row.
        if (kind_ != ModeKind::Insert && !rs_.hasRow() && !newRow_) {
            if (!checkSave())
                return;
            tellRowChanged(); // the screen shows no row to write
            return;
        }
        if (!checkSave())
            return;
        bound_ = true;
        bool ok = false;
        Row values = fieldValues(&ok);
        if (!ok)
            return;
        // Computed columns are added only once all fields have been read, and before the write, so
        // they are stored in the same row.
        computedColumns(values);
        if (!writeRow(values))
            return;
        // From here on the row is committed, so nothing that follows can take the write back.
        afterSave();
        IsDataChanged = true;
        if (kind_ == ModeKind::Insert) {
            // An insert screen stays open with an empty row and the focus in the first field,
            // ready for the next record.
            startNewRow();
            if (!fields_.empty())
                fields_.front().widget->setFocus();
        }
        return;
    }
    }
}

void MaintenanceModeScreen::showCurrentOrNothing()
{
    if (rs_.hasRow())
        showCurrent();
    else {
        clearFields();
        clearExtras();
    }
}

// A blank key leaves the shown row alone, but a key that is not found clears the screen. ListStep
// differs: there an unknown key keeps the row in view.
void MaintenanceModeScreen::FindKey(const QString &typed)
{
    const QString key = typed.trimmed();
    if (key.isEmpty())
        return;
    rs_.moveTo(rs_.find(key));
    showCurrentOrNothing();
}

// Empties the screen without deleting anything or moving the record set, so a later step to the
// next or previous record starts from the former position. A delete screen ignores it and keeps
// showing the row to be deleted.
void MaintenanceModeScreen::Clear()
{
    if (kind_ == ModeKind::Delete)
        return;
    bound_ = false;
    clearFields();
    clearExtras();
    clearKeyBox();
}

// The result of exec is not needed, since a cancelled picker leaves the key empty.
QString MaintenanceModeScreen::pick()
{
    MaintenancePicker picker(family_, this);
    picker.exec();
    return picker.SelKey;
}

void MaintenanceModeScreen::ListStep()
{
    bound_ = true;
    // The picker has an access right of its own, asked only if the family names a form for it.
    if (!family_.pickerFormName.isEmpty() && !AccessAllowed(family_.pickerFormName))
        return;
    const QString key = pick();
    if (key.isEmpty())
        return;
    const int at = rs_.find(key);
    if (at < 0)
        return;
    rs_.moveTo(at);
    showCurrent();
}

// Steps one record on or back and stays inside the set. At position 4 of 5 records, a step forward
// gives 5, which beeps and returns to 4. A new row counts as position 5, so one step back from it
// shows the last record.
void MaintenanceModeScreen::Move(bool forward)
{
    bound_ = true;
    // With no records the limits below would end at -1, so nothing is moved.
    if (rs_.empty())
        return;
    int at = newRow_ ? rs_.count() : rs_.position();
    if (!forward && at < 0)
        at = 0; // no row shown: the first is one step back
    at += forward ? 1 : -1;
    if (at < 0) {
        Beep();
        at = 0;
    } else if (at >= rs_.count()) {
        Beep();
        at = rs_.count() - 1;
    }
    rs_.moveTo(at);
    showCurrent();
}

// The filters are installed here and not in the constructor, because the fields and buttons are
// added to the screen after it.
void MaintenanceModeScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this); // installing twice keeps one filter
    if (auto *e = qobject_cast<QLineEdit *>(focusWidget()))
        e->selectAll();
}

// A key goes to the focused widget first, so the screen's function keys are caught here before a
// child can use them. A combo box, for one, would open its list on F4.
bool MaintenanceModeScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int k = key->key();
        if (k == Qt::Key_Escape || (k >= Qt::Key_F1 && k <= Qt::Key_F12)) {
            keyPressEvent(key);
            // The key ends here even if no button answers to it; passing it on could bring it to
            // the screen a second time.
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn)
        if (auto *e = qobject_cast<QLineEdit *>(watched); e && !e->property("moneyBox").toBool())
            QMetaObject::invokeMethod(e, &QLineEdit::selectAll, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}

// The function keys press the matching button instead of calling the action, so a key can do
// nothing that its button does not allow: a missing or disabled button makes it idle.
void MaintenanceModeScreen::keyPressEvent(QKeyEvent *event)
{
    static const std::pair<int, ModeAction> keys[] = {
        {Qt::Key_F2, ModeAction::Save}, {Qt::Key_F5, ModeAction::Clear}, {Qt::Key_F6, ModeAction::Extra},
        {Qt::Key_F8, ModeAction::List}, {Qt::Key_F9, ModeAction::Prev},  {Qt::Key_F10, ModeAction::Next},
    };
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    for (const auto &[k, action] : keys)
        if (event->key() == k) {
            if (QPushButton *b = button(action); b && b->isEnabled())
                b->click();
            return;
        }
    // Enter is swallowed, since QDialog would otherwise look for a default button to press.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace pos
