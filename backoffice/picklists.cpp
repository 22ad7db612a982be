/*
 * Searches vendors and products by a part of their name and shows the matches in a table that
 * loads page by page. SearchVendors and SearchProducts build the query and hand it to
 * PickListModel, which reads the first page at once and later ones when the view asks. Both
 * queries put the key in column 0, which makePickGrid hides and key() returns for a chosen row.
 */
#include "picklists.h"

#include "db.h"
#include "dbfailure.h"
#include "productsearch.h"

#include <QHeaderView>
#include <QSqlQuery>
#include <QTableView>

namespace pos {

// Tells a name from a number or an amount: "col" is searched, "co" is too short, and "12.50" is
// left alone. The length counts blanks, as it is taken before trimming.
bool PickSearchApplies(const QString &text)
{
    if (text.size() < 3)
        return false;
    bool number = false;
    text.trimmed().toDouble(&number);
    return !number && !Money::fromText(text).has_value();
}

bool PickNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return true;
    default: return false;
    }
}

// Takes the level of the customer with the lowest CustomerID. The second query tells an empty
// table, which gives 1, from a customer with no usable level, which gives 0. The match is by text:
// " 3 " gives 3, but "03" and "11" give 0.
int PickListPriceLevel()
{
    const QVariant v = gConn().firstRow(R"(SELECT "PriceLevel" FROM "Customers" ORDER BY "CustomerID" LIMIT 1)").value(0);
    if (!gConn().scalar(R"(SELECT 1 FROM "Customers" LIMIT 1)").isValid())
        return 1;
    const QString level = v.toString().trimmed();
    for (int i = 1; i <= 10; ++i)
        if (level == QString::number(i))
            return i;
    return 0;
}

QString PriceColumn(int level)
{
    static const char *names[] = {"Price",      "PriceTwo",   "PriceThree", "PriceFour", "PriceFive",
                                  "PriceSix",   "PriceSeven", "PriceEight", "PriceNine", "PriceTen"};
    return level >= 1 && level <= 10 ? QString::fromLatin1(names[level - 1]) : QString();
}

PickListModel::PickListModel(QStringList headers, QObject *parent)
    : QAbstractTableModel(parent), headers_(std::move(headers))
{
}

// The statement must come without a LIMIT and with a fixed ORDER BY, or pages could overlap. The
// old rows go before fetchPage, which uses their number as the offset.
void PickListModel::search(const QString &sql, const QVariantList &values, const std::vector<int> &moneyColumns)
{
    beginResetModel();
    sql_ = sql + " LIMIT ? OFFSET ?";
    values_ = values;
    money_ = moneyColumns;
    rows_.clear();
    more_ = true;
    rows_ = fetchPage();
    endResetModel();
}

void PickListModel::clear()
{
    beginResetModel();
    rows_.clear();
    more_ = false;
    endResetModel();
}

QString PickListModel::key(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].value(0) : QString();
}

// Returns the page without adding it, so that fetchMore can announce the exact row count first.
// The two paging values come last, matching the placeholders search appended.
std::vector<QStringList> PickListModel::fetchPage()
{
    std::vector<QStringList> page;
    QVariantList values = values_;
    values << kPage << qlonglong(rows_.size());
    try {
        QSqlQuery q = gConn().exec(sql_, values);
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < headers_.size(); ++c) {
                const QVariant v = q.value(c);
                const bool money = std::find(money_.begin(), money_.end(), c) != money_.end();
                // A NULL amount shows as blank, not as zero.
                row << (money ? (v.isNull() ? QString() : Money::fromDb(v).toCurrency()) : v.toString());
            }
            page.push_back(std::move(row));
        }
        // A full page means there may be more. If the matches end exactly on a page boundary, one
        // further read comes back empty and ends the list.
        more_ = int(page.size()) == kPage;
    } catch (const DbError &e) {
        LogDbFailure("a pick list was not filled", e);
        more_ = false;
    }
    return page;
}

int PickListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int PickListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(headers_.size()); }

QVariant PickListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return rows_[size_t(index.row())].value(index.column());
    if (role == Qt::TextAlignmentRole) {
        const bool money = std::find(money_.begin(), money_.end(), index.column()) != money_.end();
        return QVariant::fromValue(Qt::AlignVCenter | (money ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}

QVariant PickListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headers_.value(section);
    return {};
}

bool PickListModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && more_; }

void PickListModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    std::vector<QStringList> page = fetchPage();
    // An empty page must not be announced, as its last row would lie before its first.
    if (page.empty())
        return;
    const int before = int(rows_.size());
    beginInsertRows({}, before, before + int(page.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
    endInsertRows();
}

namespace {
QString containsFilter(const QString &column)
{
    return QStringLiteral(R"(LOWER(%1) LIKE LOWER(?) ESCAPE '\')").arg(Database::quote(column));
}
} // namespace

void SearchVendors(PickListModel &model, const QString &text)
{
    // VendorID is selected twice: once as the hidden key and once to be seen.
    model.search(QStringLiteral(R"(SELECT "VendorID", "VendorID", "Name", "Number" FROM "Vendors" WHERE %1 ORDER BY "VendorID")")
                     .arg(containsFilter("Name")),
                 {ContainsPattern(text)});
}

void SearchProducts(PickListModel &model, const QString &text)
{
    // Level 1 stands if the level cannot be read. Level 0 selects NULL, so products are listed
    // with a blank price.
    int level = 1;
    try {
        level = PickListPriceLevel();
    } catch (const DbError &e) {
        LogDbFailure("the price level of the pick list was not read", e);
    }
    const QString price = level ? Database::quote(PriceColumn(level)) : QStringLiteral("NULL");
    model.search(QStringLiteral(R"(SELECT "UPCCode", "ItemDescription", %1, "DeparmentID" FROM "Inventory"
                                   WHERE %2 ORDER BY "UPCCode")")
                     .arg(price, containsFilter("ItemDescription")),
                 {ContainsPattern(text)}, {2});
}

QTableView *makePickGrid(const QString &name, PickListModel *model, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    // Needs the model set first, since the column does not exist before that.
    grid->setColumnHidden(0, true);
    // Hidden explicitly, so showing the parent does not bring the grid up with it.
    grid->hide();
    return grid;
}

} // namespace pos
