#pragma once
// The electronic journal: past documents of one day, a range of days,
// today or all, with the receipt of the chosen one shown in the report
// viewer or printed again on the station's receipt printer.
//
// The grid mshInvoices has five columns: 0 empty (hidden), 1 the date,
// 2 the invoice number (the viewer reads it there), 3 the cashier, 4 the WIC
// serial (hidden; a row with one has a WIC receipt).
#include <QAbstractTableModel>
#include <QDate>
#include <QDialog>
#include <memory>
#include <vector>

class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;

namespace pos {

class cSetDfltPrinter;

class JournalModel : public QAbstractTableModel {
public:
    struct Entry {
        QString date, invoice, cashier, wicSerial, type;
    };
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void reset(std::vector<Entry> rows);
    const Entry &entry(int row) const { return rows_[size_t(row)]; }

private:
    std::vector<Entry> rows_;
};

class frmElectronicJournal : public QDialog {
    Q_OBJECT
public:
    explicit frmElectronicJournal(QWidget *parent = nullptr);
    ~frmElectronicJournal() override;

    QRadioButton *optSpecific = nullptr, *optRange = nullptr;
    QDateEdit *dtpSpecific = nullptr, *dtpFrom = nullptr, *dtpTo = nullptr;
    QPushButton *cmdApplyFilter = nullptr, *cmdJustToday = nullptr, *cmdAll = nullptr;
    QPushButton *chameleonButton1 = nullptr, *chameleonButton2 = nullptr, *chameleonButton3 = nullptr;
    QPushButton *cmdPreview = nullptr, *cmdPrint = nullptr, *cmdClose = nullptr;
    QTableView *mshInvoices = nullptr;

    enum class Request { Chosen, Today, All };
    void LoadInvoices(Request request);
    void Preview();
    void Print();
    int rowCount() const;
    const JournalModel::Entry *currentEntry() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    JournalModel *model_ = nullptr;
    std::unique_ptr<cSetDfltPrinter> printerSwitch_;
};

} // namespace pos
