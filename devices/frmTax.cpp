#include "frmTax.h"

#include "db.h"
#include "dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QtDebug>

namespace pos {

std::optional<Quantity> parseTaxRate(const QString &text)
{
    static const QRegularExpression plain(R"(^\s*(\d{1,3}(\.\d{0,4})?|\.\d{1,4})\s*%?\s*$)");
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    QString t = text.trimmed();
    if (t.endsWith('%'))
        t.chop(1);
    auto q = Quantity::fromText(t.trimmed());
    if (!q || q->isNegative() || *q > Quantity::whole(100))
        return std::nullopt;
    return q;
}

Quantity storeTaxRate()
{
    return Quantity::fromDb(gConn().scalar(R"(SELECT "Percentage" FROM "TaxInfo" ORDER BY "OneRow")"));
}

frmTax::frmTax(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmTax");
    setWindowTitle("Tax Info...");
    auto *top = new QVBoxLayout(this);
    auto *heading = new QLabel("Tax Setup");
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    heading->setFont(f);
    top->addWidget(heading);
    auto *form = new QFormLayout;
    txtNumber = new QLineEdit;
    txtNumber->setObjectName("txtNumber");
    txtName = new QLineEdit;
    txtName->setObjectName("txtName");
    txtPercentage = new QLineEdit;
    txtPercentage->setObjectName("txtPercentage");
    auto *pct = new QHBoxLayout;
    pct->addWidget(txtPercentage);
    pct->addWidget(new QLabel("%"));
    form->addRow("Tax number:", txtNumber);
    form->addRow("Tax name:", txtName);
    form->addRow("Percentage:", pct);
    top->addLayout(form);
    cmdOK = new QPushButton("&OK (F2)");
    cmdOK->setObjectName("cmdOK");
    cmdClose = new QPushButton("&Close (F11)");
    cmdClose->setObjectName("cmdClose");
    cmdOK->setAutoDefault(false);
    cmdClose->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    top->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmTax::save);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    try {
        QSqlQuery q = gConn().exec(R"(SELECT "IDNumber", "TaxName", "Percentage" FROM "TaxInfo" ORDER BY "OneRow")");
        if (q.next()) {
            txtNumber->setText(q.value(0).toString());
            txtName->setText(q.value(1).toString());
            txtPercentage->setText(Quantity::fromDb(q.value(2)).toString());
        } else {
            txtName->setText("There is no information...");
        }
    } catch (const DbError &e) {
        qWarning().noquote() << "tax not read:" << e.text();
    }
}

bool frmTax::save()
{
    const auto rate = parseTaxRate(txtPercentage->text());
    if (!rate) {
        Ui::msgBox("The tax rate must be a number from 0 to 100.", Ui::Buttons::Ok, Ui::Icon::Information, "Tax...", this);
        txtPercentage->setFocus();
        txtPercentage->selectAll();
        return false;
    }
    try {
        Transaction tx;
        if (gConn().scalar(R"(SELECT COUNT(*) FROM "TaxInfo")").toInt() == 0)
            gConn().exec(R"(INSERT INTO "TaxInfo" ("OneRow") VALUES (1))");
        gConn().exec(R"(UPDATE "TaxInfo" SET "IDNumber" = ?, "TaxName" = ?, "Percentage" = ?)",
                     {txtNumber->text(), txtName->text(), rate->toDb()});
        tx.commit();
    } catch (const DbError &e) {
        Ui::msgBox(e.text(), Ui::Buttons::Ok, Ui::Icon::Critical, "Tax...", this);
        return false;
    }
    accept();
    return true;
}

void frmTax::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2) {
        save();
        return;
    }
    if (e->key() == Qt::Key_F11 || e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace pos
