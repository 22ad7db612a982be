#pragma once
// "Shipment and Payment": the store's five shipping methods and five
// payment terms (the one ShipPay row) that customer maintenance offers.
// "&Update (F4)" saves the ten boxes and closes; F11 and Esc close.
#include <QDialog>
#include <utility>
#include <vector>

class QLineEdit;
class QPushButton;

namespace pos {

class frmShipPayment : public QDialog {
    Q_OBJECT
public:
    explicit frmShipPayment(QWidget *parent = nullptr);
    QLineEdit *txtShipping, *txtShippingTwo, *txtShippingThree, *txtShippingFour, *txtShippingFive;
    QLineEdit *txtTerms, *txtTermsTwo, *txtTermsThree, *txtTermsFour, *txtTermsFive;
    QPushButton *cmdUpdate, *cmdClose;
    void SaveTerms();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::vector<std::pair<const char *, QLineEdit *>> boxes_;
};

} // namespace pos
