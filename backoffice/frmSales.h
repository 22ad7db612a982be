#pragma once
// The sales-figures window of a product, opened by the product screens,
// which stay behind it: "[F9) PREV" and "[F10) NEXT" move that screen to
// the previous or next product, which hands the new product back.
#include "money.h"

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

namespace pos {

// What the window asks of the screen that opened it.
class SalesFiguresHost {
public:
    virtual ~SalesFiguresHost() = default;
    virtual void PrevRecord() = 0;
    virtual void NextRecord() = 0;
};

class frmSales : public QDialog {
    Q_OBJECT
public:
    explicit frmSales(QWidget *parent = nullptr);

    QString UPCCode;
    Money Price;
    Money Cost;
    SalesFiguresHost *thisForm = nullptr;

    // Computes and shows every figure for UPCCode, Price and Cost.
    void Report();

    // Daily, Prev. Day, Weekly, Prev. Week, Monthly, Prev. Month, Yearly.
    std::array<QLabel *, 7> sold{};
    std::array<QLabel *, 7> revenue{};
    QLabel *lblMarkupPercent = nullptr;
    QLabel *lblMarginPercent = nullptr;
    QPushButton *cmdButton0 = nullptr;
    QPushButton *cmdButton1 = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace pos
