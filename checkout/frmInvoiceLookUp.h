#pragma once
// "Invoice Lookup": any stored invoice found by part of its number, its
// receipt previewed in the report viewer. Opened modally from the main
// menu and from Special Operations.
#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace pos {

class frmInvoiceLookUp : public QDialog {
    Q_OBJECT
public:
    explicit frmInvoiceLookUp(QWidget *parent = nullptr);

    QLineEdit *txtInvoiceNumber;
    QListWidget *lstInvoices;
    QPushButton *cmdClear, *cmdShow, *cmdClose;

    // The matching invoices, oldest order date first: the first page at
    // once, the next ones as the list is scrolled to its end.
    void Search();
    void Clear();
    void Show();

    // Invoices read per page of the list.
    static constexpr int kPage = 200;

private:
    void fetchMore();
    int fetched_ = 0;
    bool complete_ = false;
};

} // namespace pos
