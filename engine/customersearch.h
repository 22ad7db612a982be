#pragma once
// The result list of the customer search: the customers whose searched
// column contains a text, as a table model that the search grid shows.
//
// Containing is compared without regard to letter case, on both engines;
// the typed text is a bound value in which "%", "_" and "\" mean
// themselves. An empty text finds every customer whose column holds a
// value; showAll() finds every customer.
//
// A search over a large store shows its first rows at once: the rows come
// in pages in the order of the customers' keys, and the view asks for the
// next page as it is scrolled (canFetchMore / fetchMore), so every row
// found stays reachable. Each search reads afresh from the database.
//
// A page that cannot be read is never passed off as the end of the list:
// the failure goes to the handler (the search screen tells the person;
// without one it is logged), and the paging waits for the next search.
#include <QAbstractTableModel>
#include <QString>
#include <QVariantList>

#include <array>
#include <functional>
#include <vector>

namespace pos {

class DbError;

enum class CustomerSearchColumn { FirstName, LastName, Number, Id, CompanyName };

class CustomerSearchModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Column 0 is the hidden one; then "Customer Name", "Customer Last
    // Name", "Customer Number", "Customer ID", "Company Name".
    enum Column { ColHidden, ColFirstName, ColLastName, ColNumber, ColId, ColCompany, ColumnCount };
    static constexpr int kPage = 100;

    explicit CustomerSearchModel(QObject *parent = nullptr);

    void search(CustomerSearchColumn column, const QString &text);
    void showAll();
    // What a page that cannot be read does (see above).
    void onReadFailure(std::function<void(const DbError &)> handler) { failed_ = std::move(handler); }

    // The CustomerID and CustomerNumber of a result row.
    qint64 customerId(int row) const;
    QString customerNumber(int row) const;
    // The text of a cell ("" outside the rows).
    QString cell(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;
    // Reads every remaining page (a test, a caller that needs them all).
    void fetchAll();

private:
    void start(const QString &condition, const QVariantList &params);
    struct Found {
        qint64 id;
        std::array<QString, 4> text; // first name, last name, number, company
    };
    std::vector<Found> rows_;
    QString condition_;
    QVariantList params_;
    bool more_ = false;
    std::function<void(const DbError &)> failed_;
};


} // namespace pos
