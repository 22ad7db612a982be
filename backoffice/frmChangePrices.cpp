/*
 * Looks up a product by its code and writes a new price, a new cost or both, to that product or to
 * its whole category. Typing in the scan box fills a pick list, and choosing a row there puts its
 * code in the box and runs the same Search as Enter or F4. Search keeps the product found in
 * current_, currentCategory_ and read_. UpdatePrices works from these and not from the scan box,
 * so it does nothing to the database until a Search has found a product.
 */
#include "frmChangePrices.h"

#include "db.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "general.h"
#include "maintenancerows.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace pos {

namespace {
const QColor kGrey(224, 224, 224);

void paint(QLineEdit *box, const QColor &color)
{
    // Base is the palette role a line edit fills its background with; the rest of the palette is
    // kept.
    QPalette p = box->palette();
    p.setColor(QPalette::Base, color);
    box->setPalette(p);
}

QLineEdit *box(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}
} // namespace

frmChangePrices::frmChangePrices(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmChangePrices");
    setWindowTitle("Change Prices");
    setAttribute(Qt::WA_DeleteOnClose);
    auto *banner = new QLabel("Change Prices", this);
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet("font-size: 18pt; font-weight: bold");
    txtPriceCheck = box("txtPriceCheck", this);
    txtPlu = box("txtPlu", this);
    txtPlu->setReadOnly(true);
    txtDescription = box("txtDescription", this);
    txtDescription->setReadOnly(true);
    txtPrice = box("txtPrice", this);
    txtCost = box("txtCost", this);
    for (QLineEdit *b : {txtPrice, txtCost}) {
        b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        b->setAutoFillBackground(true);
        paint(b, kGrey);
    }
    // The price box opens only through setPriceBoxOpen, once Search has found a product.
    txtPrice->setEnabled(false);
    list_ = new PickListModel({"", "Description", "Price", "Department"}, this);
    auto *grid = new QGridLayout;
    const std::pair<const char *, QLineEdit *> rows[] = {{"Scan or enter Item", txtPriceCheck},
                                                          {"PLU:", txtPlu},
                                                          {"Description:", txtDescription},
                                                          {"Price:", txtPrice},
                                                          {"Cost:", txtCost}};
    int r = 0;
    for (const auto &[label, b] : rows) {
        grid->addWidget(new QLabel(label, this), r, 0);
        grid->addWidget(b, r++, 1);
    }
    mshInvoiceList = makePickGrid("mshInvoiceList", list_, this);
    // Starts at row 1, column 1 and spans four rows, so the list covers the PLU, description,
    // price and cost boxes but leaves the scan box in row 0 free for typing.
    grid->addWidget(mshInvoiceList, 1, 1, 4, 1); // over the boxes
    chameleonButton1 = new QPushButton("C&lear (F2)", this);
    chameleonButton2 = new QPushButton("&Update (F3)", this);
    chameleonButton4 = new QPushButton("Search (F4)", this);
    chameleonButton3 = new QPushButton("Close (F11)", this);
    auto *buttons = new QHBoxLayout;
    int n = 1;
    for (QPushButton *b : {chameleonButton1, chameleonButton2, chameleonButton4, chameleonButton3}) {
        // Names follow the members, not the places: Search stands third but is chameleonButton4,
        // and Close stands fourth but is chameleonButton3.
        b->setObjectName(QStringLiteral("chameleonButton%1").arg(n == 3 ? 4 : n == 4 ? 3 : n));
        ++n;
        // Buttons in a dialog are auto-default unless told otherwise, and Enter could then click
        // one. Without a focus policy, a click also leaves the cursor in the box being edited.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    auto *v = new QVBoxLayout(this);
    v->addWidget(banner);
    v->addLayout(grid);
    v->addLayout(buttons);
    setTabOrder(txtPriceCheck, txtPrice);
    setTabOrder(txtPrice, txtCost);
    connect(chameleonButton1, &QPushButton::clicked, this, &frmChangePrices::Clear);
    connect(chameleonButton2, &QPushButton::clicked, this, &frmChangePrices::UpdatePrices);
    connect(chameleonButton4, &QPushButton::clicked, this, &frmChangePrices::Search);
    connect(chameleonButton3, &QPushButton::clicked, this, &QDialog::close);
    connect(mshInvoiceList, &QTableView::doubleClicked, this, &frmChangePrices::pick);
    txtPriceCheck->installEventFilter(this);
    mshInvoiceList->installEventFilter(this);
    resize(640, 420);
    FitTitle(this);
    txtPriceCheck->setFocus();
}

void frmChangePrices::setPriceBoxOpen(bool open)
{
    txtPrice->setEnabled(open);
    paint(txtPrice, open ? QColor(Qt::white) : kGrey);
}

// Reads the product for the code in the scan box. Success fills the boxes and the kept product and
// moves to the price; not found drops the kept product, so a later update cannot reach the one
// before. A database failure returns early and leaves everything as it was.
void frmChangePrices::Search()
{
    const QString code = txtPriceCheck->text();
    QSqlRecord r;
    try {
        r = gConn().firstRow(QStringLiteral(R"(SELECT "UPCCode", "ItemDescription", "Price", "Cost", "IDCategory"
                                               FROM "Inventory" WHERE %1)")
                                 .arg(Database::ciEquals(R"("UPCCode")")),
                             {code});
    } catch (const DbError &e) {
        ShowDbFailure("The product could not be read.", e, this, "Not Found...");
        return;
    }
    if (r.isEmpty() || code.isEmpty()) {
        Ui::msgBox("Item was not found.", Ui::Buttons::Ok, Ui::Icon::Information, "Not Found...", this);
        txtPriceCheck->clear();
        txtDescription->clear();
        txtPrice->clear();
        txtPlu->clear();
        setPriceBoxOpen(false);
        current_.clear();
        currentCategory_.clear();
        read_.clear();
        txtPriceCheck->setFocus();
        return;
    }
    read_ = r;
    // The code as the database returned it, not as typed, since updateProduct later matches it
    // with a plain equals sign.
    current_ = r.value(0).toString();
    currentCategory_ = r.value(4).toString();
    txtDescription->setText(r.value(1).toString());
    txtPlu->setText(current_);
    // A null cost or price shows as an empty box, which keeps it apart from an amount of zero.
    txtCost->setText(r.value(3).isNull() ? QString() : Money::fromDb(r.value(3)).toCurrency());
    txtPrice->setText(r.value(2).isNull() ? QString() : Money::fromDb(r.value(2)).toCurrency());
    setPriceBoxOpen(true);
    txtPrice->setFocus();
    txtPrice->selectAll();
}

// Writes the price and cost to the kept product or, if the user agrees, to every product of its
// category. A text that gives no Money leaves its column out, so either amount can be changed
// alone. The boxes are cleared at the end whatever the outcome.
void frmChangePrices::UpdatePrices()
{
    if (!current_.isEmpty()) {
        const std::optional<Money> price = Money::fromText(txtPrice->text());
        const std::optional<Money> cost = Money::fromText(txtCost->text());
        // A product without a category brings no question and is updated alone.
        const bool category =
            !currentCategory_.isEmpty() &&
            Ui::msgBox("Do you wish to update prices for all products on this category?", Ui::Buttons::YesNo,
                       Ui::Icon::Question, "Update all...", this) == Ui::Answer::Yes;
        try {
            // Price and cost are separate statements for a category, so one transaction makes them
            // take effect together. An exception from either skips the commit.
            Transaction tx;
            if (category) {
                if (price)
                    gConn().exec(R"(UPDATE "Inventory" SET "Price" = ? WHERE "IDCategory" = ?)",
                                 {price->toDb(), currentCategory_});
                if (cost)
                    gConn().exec(R"(UPDATE "Inventory" SET "Cost" = ? WHERE "IDCategory" = ?)",
                                 {cost->toDb(), currentCategory_});
            } else {
                updateProduct(price, cost);
            }
            tx.commit();
            // The current product holds what was written: a further update
            // of it is no change by another station.
            if (price)
                read_.setValue("Price", price->toDb());
            if (cost)
                read_.setValue("Cost", cost->toDb());
            if (category)
                Ui::msgBox("All prices for this category where updated.", Ui::Buttons::Ok, Ui::Icon::Information,
                           "Updated...", this);
        } catch (const RowChanged &) {
            // A row changed by another station gets its own message, since nothing failed in the
            // database.
            Ui::msgBox(RecordSet::kRowChanged, Ui::Buttons::Ok, Ui::Icon::None, Ui::kProgramTitle, this);
        } catch (const DbError &e) {
            ShowDbFailure(category ? "The prices of the category were not changed." : "The price was not changed.", e,
                          this, "Update...");
        }
    }
    txtPriceCheck->setFocus();
    txtPriceCheck->selectAll();
    Clear();
}

// Builds one UPDATE from the amounts given and throws RowChanged unless exactly one row was
// written. The placeholders are positional, so params must be filled in the order of the text: new
// amounts, then the code, then the values read. With only a price, the text sets "Price" and tests
// "UPCCode", "ItemDescription", "Price", "Cost" and "IDCategory", which takes six parameters.
void frmChangePrices::updateProduct(const std::optional<Money> &price, const std::optional<Money> &cost)
{
    QStringList sets;
    QVariantList params;
    if (price) {
        sets << R"("Price" = ?)";
        params << price->toDb();
    }
    if (cost) {
        sets << R"("Cost" = ?)";
        params << cost->toDb();
    }
    if (sets.isEmpty())
        return;
    // Only while the row holds every value the search read, nulls included.
    const QString same = gConn().dialect() == Dialect::SQLite ? QStringLiteral(" IS ?")
                                                              : QStringLiteral(" IS NOT DISTINCT FROM ?");
    QStringList read{R"("UPCCode" = ?)"};
    params << current_;
    for (int i = 0; i < read_.count(); ++i) {
        if (read_.fieldName(i) == "UPCCode")
            continue;
        read << Database::quote(read_.fieldName(i)) + same;
        params << read_.value(i);
    }
    // No row matches when the product was deleted or any value read has since changed; the
    // exception then keeps UpdatePrices from committing.
    if (gConn().execCount(R"(UPDATE "Inventory" SET )" + sets.join(", ") + " WHERE " + read.join(" AND "), params) != 1)
        throw RowChanged();
}

void frmChangePrices::Clear()
{
    for (QLineEdit *b : {txtDescription, txtPlu, txtPrice, txtPriceCheck, txtCost})
        b->clear();
    txtPriceCheck->setFocus();
}

void frmChangePrices::pick()
{
    const QString code = list_->key(mshInvoiceList->currentIndex().row());
    txtPriceCheck->setText(code);
    txtPriceCheck->setFocus();
    Search();
    mshInvoiceList->hide();
}

bool frmChangePrices::eventFilter(QObject *watched, QEvent *event)
{
    // The search runs on release because the box holds the typed character only after the press
    // was handled. Keys that PickNavigationKey accepts do not start a new search.
    if (watched == txtPriceCheck && event->type() == QEvent::KeyRelease &&
        !PickNavigationKey(static_cast<QKeyEvent *>(event)->key())) {
        if (PickSearchApplies(txtPriceCheck->text())) {
            SearchProducts(*list_, txtPriceCheck->text());
            mshInvoiceList->show();
            mshInvoiceList->raise();
        } else {
            mshInvoiceList->hide();
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (watched == txtPriceCheck && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
            Search();
            return true;
        }
        // Down enters the list only when it is visible and has a row to select; otherwise the key
        // goes on as usual.
        if (watched == txtPriceCheck && k == Qt::Key_Down && mshInvoiceList->isVisible() && list_->rowCount() > 0) {
            mshInvoiceList->setFocus();
            mshInvoiceList->selectRow(0);
            return true;
        }
        if (watched == mshInvoiceList && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
            pick();
            return true;
        }
        // Escape leaves the list without choosing and returns to the code as typed.
        if (watched == mshInvoiceList && k == Qt::Key_Escape) {
            mshInvoiceList->hide();
            txtPriceCheck->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmChangePrices::mousePressEvent(QMouseEvent *event)
{
    mshInvoiceList->hide();
    QDialog::mousePressEvent(event);
}

void frmChangePrices::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2: chameleonButton1->click(); return;
    case Qt::Key_F3: chameleonButton2->click(); return;
    case Qt::Key_F4: chameleonButton4->click(); return;
    case Qt::Key_F11: chameleonButton3->click(); return;
    // Swallowed here because QDialog would close on Escape and click a default button on Enter.
    // The screen is left with F11 or its button.
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: return;
    default: QDialog::keyPressEvent(event);
    }
}

} // namespace pos
