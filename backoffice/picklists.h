#pragma once
// The pick lists under the back office's search boxes (receiving's vendor
// and item boxes, change prices' scan box): refilled at every key release
// while the box holds three or more characters that are not a number, with
// exactly the rows whose name or description contains the text. The text
// is bound as a value with "%", "_" and "\" escaped, so every typed
// character means itself; letter case is ignored on both engines. Rows are
// fetched a page at a time as the list is scrolled to them.
#include "money.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantList>

class QTableView;

namespace pos {

// Three or more characters that are not a number.
bool PickSearchApplies(const QString &text);
// The keys that move into, out of or through a list: their release does
// not search again (which would lose the row being picked).
bool PickNavigationKey(int key);

// The price level of the pick lists: the first Customers row's (lowest
// CustomerID) PriceLevel as "1".."10"; 1 when the table is empty; 0 (no
// level: an empty price) for any other value. Throws DbError.
int PickListPriceLevel();
// "Price", "PriceTwo" ... "PriceTen" of a level 1..10.
QString PriceColumn(int level);

// The rows of one search, a page at a time. Column 0 is the key the pick
// takes (hidden in the grid).
class PickListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PickListModel(QStringList headers, QObject *parent);
    // A new search: `sql` selects the columns in order and takes the
    // values, then "LIMIT ? OFFSET ?" is added. Money columns are shown as
    // currency. A failure empties the list (logged).
    void search(const QString &sql, const QVariantList &values, const std::vector<int> &moneyColumns = {});
    void clear();
    QString key(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    static constexpr int kPage = 100;

private:
    std::vector<QStringList> fetchPage();
    QStringList headers_;
    QString sql_;
    QVariantList values_;
    std::vector<int> money_;
    std::vector<QStringList> rows_;
    bool more_ = false;
};

// The vendors whose Name contains the text: VendorID (key), VendorID,
// Name, Number.
void SearchVendors(PickListModel &model, const QString &text);
// The products whose ItemDescription contains the text: UPCCode (key),
// ItemDescription, the price at the list's level, DeparmentID.
void SearchProducts(PickListModel &model, const QString &text);

// A grid for a pick list: whole rows, column 0 hidden.
QTableView *makePickGrid(const QString &name, PickListModel *model, QWidget *parent);

} // namespace pos
