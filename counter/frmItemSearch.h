#pragma once
// "Item Search": finds products by part of their code or description while
// the person types, and hands the chosen one to the screen that opened it.
//
// Screens::open(Screens::kItemSearch, caller, pick) after the access check
// "Item Search". Where the pick goes is the opener's own: an ItemSearchPick
// argument receives the code and description (the layout designer's button
// editor, the new-product entry's linked-product box); a counter that opens
// it without one rings the code on itself through its item entry. Any
// other opener gets nothing back. The pick is handed over after the dialog
// has closed, once.
#include "productsearch.h"
#include "screencontracts.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace pos {

class DbError;

// The result grid's rows: the products found, read a page at a time as the
// grid scrolls. Column 0 is the fixed column, then code, description,
// department and price (as stored, without a currency sign).
class ItemSearchResults : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageRows = 200;
    void search(ProductField field, const QString &part);
    const ProductHit &hit(int row) const { return hits_[size_t(row)]; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // What a page of further rows that cannot be read does (logged when
    // nothing is given); the paging waits for the next search.
    void onReadFailure(std::function<void(const DbError &)> handler) { failed_ = std::move(handler); }

private:
    ProductField field_ = ProductField::Code;
    QString part_;
    std::vector<ProductHit> hits_;
    bool more_ = false;
    std::function<void(const DbError &)> failed_;
};

class frmItemSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmItemSearch(QWidget *parent = nullptr);
    QLineEdit *txtItemCode, *Text1;
    QRadioButton *optPLU, *optIDesc;
    QTableView *vsResults;
    QPushButton *cmdOK, *cmdClose;
    ItemSearchResults &results() { return results_; }

    // The grid's current row is the pick; without a result row nothing
    // happens.
    void OK();
    // What OK chose (nothing after Close).
    const std::optional<ProductHit> &picked() const { return picked_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void search(QLineEdit *changed);
    ItemSearchResults results_;
    std::optional<ProductHit> picked_;
};

// Provides "frmItemSearch".
void registerItemSearch();

} // namespace pos
