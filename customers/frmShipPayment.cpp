/*
 * Loads ten text columns of one database row into ten line edits and writes all ten back in a
 * single UPDATE. The constructor pairs each column name with its box in boxes_, and that list then
 * drives the load, the SET clause and the event filter, so it has to be filled before any of them
 * runs. Keys pressed inside a box pass through eventFilter to keyPressEvent, which saves or
 * rejects. Database errors are caught and logged here.
 */
#include "frmShipPayment.h"

#include "db.h"
#include "dbfailure.h"
#include "general.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>

namespace pos {

frmShipPayment::frmShipPayment(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmShipPayment");
    setWindowTitle("Shipment and Payment");
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel("Enter Shipping and Payment Terms", this), 0, 0, 1, 2);
    g->addWidget(new QLabel("Shipping:", this), 1, 0);
    g->addWidget(new QLabel("Terms:", this), 1, 1);
    // These arrays hold the addresses of the pointer members, so the loop below can assign the
    // members themselves. All six arrays run in parallel: index 2 is txtShippingThree, its object
    // name, the column ShipPaymentThree and grid row 4.
    QLineEdit **ship[] = {&txtShipping, &txtShippingTwo, &txtShippingThree, &txtShippingFour, &txtShippingFive};
    QLineEdit **terms[] = {&txtTerms, &txtTermsTwo, &txtTermsThree, &txtTermsFour, &txtTermsFive};
    const char *shipNames[] = {"txtShipping", "txtShippingTwo", "txtShippingThree", "txtShippingFour",
                               "txtShippingFive"};
    const char *termNames[] = {"txtTerms", "txtTermsTwo", "txtTermsThree", "txtTermsFour", "txtTermsFive"};
    const char *shipColumns[] = {"ShipPaymentOne", "ShipPaymentTwo", "ShipPaymentThree", "ShipPaymentFour",
                                 "ShipPaymentFive"};
    const char *termColumns[] = {"PaymentOne", "PaymentTwo", "PaymentThree", "PaymentFour", "PaymentFive"};
    for (int i = 0; i < 5; ++i) {
        *ship[i] = new QLineEdit(this);
        (*ship[i])->setObjectName(shipNames[i]);
        *terms[i] = new QLineEdit(this);
        (*terms[i])->setObjectName(termNames[i]);
        g->addWidget(*ship[i], 2 + i, 0);
        g->addWidget(*terms[i], 2 + i, 1);
    }
    // Filled only after the boxes exist, because the pairs copy the pointers. The column names are
    // string literals, so keeping bare pointers to them is enough.
    for (int i = 0; i < 5; ++i)
        boxes_.push_back({shipColumns[i], *ship[i]});
    for (int i = 0; i < 5; ++i)
        boxes_.push_back({termColumns[i], *terms[i]});
    cmdUpdate = new QPushButton("&Update (F4)", this);
    cmdUpdate->setObjectName("cmdUpdate");
    cmdClose = new QPushButton("&Close (F11)", this);
    cmdClose->setObjectName("cmdClose");
    // With auto-default on, Enter in a text box would press one of these buttons.
    for (QPushButton *b : {cmdUpdate, cmdClose})
        b->setAutoDefault(false);
    g->addWidget(cmdUpdate, 7, 0);
    g->addWidget(cmdClose, 7, 1);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmShipPayment::SaveTerms);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    for (const auto &[column, box] : boxes_)
        box->installEventFilter(this);

    try {
        const QSqlRecord r = gConn().firstRow(R"(SELECT * FROM "ShipPay")");
        // When no row came back, every box is blanked.
        for (const auto &[column, box] : boxes_)
            box->setText(r.isEmpty() ? QString() : r.value(column).toString());
    } catch (const DbError &e) {
        LogDbFailure("the shipping methods and payment terms were not read", e);
    }
    FitTitle(this);
}

void frmShipPayment::SaveTerms()
{
    QStringList sets;
    QVariantList params;
    // Both lists grow in the same pass, so the nth placeholder gets the nth value. The typed text
    // travels as a bound parameter, and an apostrophe in it needs no escaping.
    for (const auto &[column, box] : boxes_) {
        sets << Database::quote(column) + " = ?";
        params << box->text();
    }
    try {
        // There is no WHERE, so the statement relies on ShipPay holding a single row.
        gConn().execCount(R"(UPDATE "ShipPay" SET )" + sets.join(", "), params);
    } catch (const DbError &e) {
        LogDbFailure("the shipping methods and payment terms were not saved", e);
    }
    accept();
}

bool frmShipPayment::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_F4 || k == Qt::Key_F11 || k == Qt::Key_Escape) {
            keyPressEvent(static_cast<QKeyEvent *>(event));
            // Reporting the key as handled keeps it from travelling on from the box to the dialog,
            // where it would be acted on a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmShipPayment::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F4: SaveTerms(); return;
    case Qt::Key_F11:
    case Qt::Key_Escape: reject(); return;
    default: QDialog::keyPressEvent(event);
    }
}

} // namespace pos
