/*
 * Presents the lines of a Sale it does not own as grid rows, building each cell's text from the
 * line when a view asks. Because no cell text is kept here, edits go through the mutating methods,
 * which change the sale and send the matching Qt signals around that change. A tax-exempt line
 * takes its figure from the totals of the whole sale, so an edit to one row also refreshes the tax
 * column of the others. The Sale must outlive the model.
 */
#include "salemodel.h"

namespace pos {

SaleTableModel::SaleTableModel(Sale &sale, QObject *parent) : QAbstractTableModel(parent), sale_(sale) {}

int SaleTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(sale_.lines.size());
}

int SaleTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString SaleTableModel::cell(int row, int column) const
{
    if (row < 0 || row >= int(sale_.lines.size()))
        return {};
    const SaleLine &l = sale_.lines[size_t(row)];
    switch (l.kind) {
    case LineKind::Item:
        switch (column) {
        // A detail id of 0 shows as blank, not as "0".
        case ColLineId: return l.detailId ? QString::number(l.detailId) : QString();
        case ColCode: return l.code;
        case ColQty: return l.qtyText;
        case ColDescription: return l.description;
        case ColPrice: return l.unitPrice.toCurrency();
        case ColExtension: return l.extension.toCurrency();
        case ColTax: return l.tax.toCurrency();
        case ColTotal: return l.lineTotal.toCurrency();
        case ColDept: return l.dept;
        default: return {};
        }
    case LineKind::Tender:
        if (column == ColCode || column == ColDescription)
            return l.code;
        if (column == ColTotal)
            return l.lineTotal.toCurrency();
        return {};
    case LineKind::TaxExempt:
        if (column == ColCode || column == ColDescription)
            return l.code;
        // Worked out from the whole sale at each call, not stored in the line: $1.20 of exempted
        // tax reads "-$1.20".
        if (column == ColTax)
            return (-computeTotals(sale_).taxExempted).toCurrency();
        return {};
    }
    return {};
}

QVariant SaleTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cell(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        const int c = index.column();
        if (c == ColCode || c == ColDescription)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignCenter);
    }
    return {};
}

QVariant SaleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    // The order must match the Column enum; the two blanks belong to ColEmpty and ColLineId.
    static const char *names[ColumnCount] = {"", "", "PLU", "Qty", "Description", "Price", "Sub-Total", "Tax",
                                             "Total", "Dept"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(names[section]) : QVariant();
}

void SaleTableModel::appendLine(const SaleLine &line)
{
    // Taken before the push: with 3 lines present, the new one is announced as row 3.
    const int row = int(sale_.lines.size());
    beginInsertRows({}, row, row);
    sale_.lines.push_back(line);
    endInsertRows();
    // The tax-exempt line follows every change of the eligible lines.
    if (sale_.hasLine(Markers::kTaxExempt))
        emit dataChanged(index(0, ColTax), index(rowCount() - 1, ColTax));
}

void SaleTableModel::removeLine(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    sale_.lines.erase(sale_.lines.begin() + row);
    endRemoveRows();
    // Tested after the erase, so a tax-exempt line still found guarantees at least one row for the
    // range.
    if (sale_.hasLine(Markers::kTaxExempt))
        emit dataChanged(index(0, ColTax), index(rowCount() - 1, ColTax));
}

void SaleTableModel::replaceLine(int row, const SaleLine &line)
{
    if (row < 0 || row >= rowCount())
        return;
    sale_.lines[size_t(row)] = line;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    if (sale_.hasLine(Markers::kTaxExempt))
        emit dataChanged(index(0, ColTax), index(rowCount() - 1, ColTax));
}

void SaleTableModel::clearLines()
{
    beginResetModel();
    sale_.clear();
    endResetModel();
}

void SaleTableModel::reload()
{
    // The lines have already changed, so the empty reset only makes the views read everything
    // again.
    beginResetModel();
    endResetModel();
}

} // namespace pos
