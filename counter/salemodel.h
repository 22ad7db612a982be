#pragma once
// The sale grid's table model: one row per line of a Sale, the ten columns
// of the counters' grid, every cell as the text the cashier sees.
//
//   0 (empty)  1 line id (hidden)  2 "PLU"  3 "Qty"  4 "Description"
//   5 "Price"  6 "Sub-Total"  7 "Tax"  8 "Total"  9 "Dept" (hidden)
//
// Money cells are in the currency format ("$1,234.50", "-$5.00"). A tender
// line shows its negative amount in column 8; the tax-exempt line shows the
// exempted tax, negative, in column 7.
#include "sale.h"

#include <QAbstractTableModel>

namespace pos {

class SaleTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColEmpty, ColLineId, ColCode, ColQty, ColDescription, ColPrice, ColExtension, ColTax, ColTotal,
                  ColDept, ColumnCount };

    explicit SaleTableModel(Sale &sale, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of one cell (row 0 is the sale's first line).
    QString cell(int row, int column) const;

    // Changes of the sale's lines go through the model, so the views follow.
    void appendLine(const SaleLine &line);
    void removeLine(int row);
    void replaceLine(int row, const SaleLine &line);
    void clearLines();
    // The sale was changed behind the model's back (a recall rebuilt it).
    void reload();

private:
    Sale &sale_;
};

} // namespace pos
