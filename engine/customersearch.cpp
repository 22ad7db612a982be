/*
 * Feeds the search grid from Customers a page at a time. search and showAll hand a condition and
 * its bound values to start, which empties the model and reads the first page; later pages reuse
 * both and continue after the last key in rows_. more_ steers the paging: start sets it, and a
 * short page or a failed read clears it.
 */
#include "customersearch.h"

#include "db.h"
#include "dbfailure.h"
#include "productsearch.h"

namespace pos {

CustomerSearchModel::CustomerSearchModel(QObject *parent) : QAbstractTableModel(parent) {}

void CustomerSearchModel::search(CustomerSearchColumn column, const QString &text)
{
    // The column comes from this fixed set and goes into the statement as text, while the typed
    // words are bound. The key is cast because LIKE compares text.
    QString searched;
    switch (column) {
    case CustomerSearchColumn::FirstName: searched = R"(LOWER("FirstName"))"; break;
    case CustomerSearchColumn::LastName: searched = R"(LOWER("LastName"))"; break;
    case CustomerSearchColumn::Number: searched = R"(LOWER("CustomerNumber"))"; break;
    case CustomerSearchColumn::Id: searched = R"(CAST("CustomerID" AS TEXT))"; break;
    case CustomerSearchColumn::CompanyName: searched = R"(LOWER("CompanyName"))"; break;
    }
    // Ends in AND so that it fits in front of the key condition in fetchMore; showAll passes an
    // empty one in its place.
    start(searched + QStringLiteral(R"( LIKE ? ESCAPE '\' AND )"), {ContainsPattern(text.toLower())});
}

void CustomerSearchModel::showAll() { start(QString(), {}); }

void CustomerSearchModel::start(const QString &condition, const QVariantList &params)
{
    beginResetModel();
    rows_.clear();
    condition_ = condition;
    params_ = params;
    more_ = true;
    endResetModel();
    fetchMore();
}

bool CustomerSearchModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && more_; }

void CustomerSearchModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !more_)
        return;
    QVariantList params = params_;
    // The values follow the order of the marks: pattern if any, last key read, page size. If the
    // last row has key 250, the next page starts above 250, so customers added or deleted
    // meanwhile do not shift the pages.
    params << (rows_.empty() ? qint64(-1) : rows_.back().id) << kPage;
    std::vector<Found> page;
    try {
        QSqlQuery q = gConn().exec(QStringLiteral(R"(SELECT "CustomerID", "FirstName", "LastName", "CustomerNumber",
                                                     "CompanyName" FROM "Customers" WHERE %1"CustomerID" > ?
                                                     ORDER BY "CustomerID" LIMIT ?)")
                                       .arg(condition_),
                                   params);
        while (q.next())
            page.push_back({q.value(0).toLongLong(),
                            {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()}});
    } catch (const DbError &e) {
        // Stops the view, and fetchAll's loop, from asking for the same failing page again.
        more_ = false;
        if (failed_)
            failed_(e);
        else
            LogDbFailure("a page of the customer search was not read", e);
        return;
    }
    // A full page may have more behind it: with exactly 100 matches one further read finds nothing
    // and ends the paging.
    more_ = int(page.size()) == kPage;
    if (page.empty())
        return;
    // The last row is inclusive: 37 rows after 100 are announced as 100 to 136. An empty page has
    // returned above, as its range would end before it starts.
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + page.size()) - 1);
    rows_.insert(rows_.end(), page.begin(), page.end());
    endInsertRows();
}

void CustomerSearchModel::fetchAll()
{
    while (canFetchMore())
        fetchMore();
}

qint64 CustomerSearchModel::customerId(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].id : 0;
}

QString CustomerSearchModel::customerNumber(int row) const { return cell(row, ColNumber); }

QString CustomerSearchModel::cell(int row, int column) const
{
    if (row < 0 || row >= int(rows_.size()))
        return {};
    const Found &f = rows_[size_t(row)];
    switch (column) {
    case ColFirstName: return f.text[0];
    case ColLastName: return f.text[1];
    case ColNumber: return f.text[2];
    case ColId: return QString::number(f.id);
    case ColCompany: return f.text[3];
    default: return {};
    }
}

int CustomerSearchModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int CustomerSearchModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant CustomerSearchModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return cell(index.row(), index.column());
}

QVariant CustomerSearchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const headers[] = {"", "Customer Name", "Customer Last Name", "Customer Number", "Customer ID",
                                          "Company Name"};
    return section >= 0 && section < ColumnCount ? QString(headers[section]) : QVariant();
}

} // namespace pos
