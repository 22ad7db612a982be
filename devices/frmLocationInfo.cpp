/*
 * Edits the store's single location record as a grid of text boxes driven by the table kFields.
 * The constructor makes one box per entry and fills the boxes from the first row; save() writes
 * them all back through writeOneRow and closes the dialog. boxes_ finds a box by column name,
 * while columns_ keeps the table's order for reading and writing.
 */
#include "frmLocationInfo.h"
#include "general.h"

#include "db.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "formparts.h"
#include "onerowtable.h"
#include "storeinfo.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDebug>

namespace pos {

namespace {
// column is both the database column and the key in boxes_; box is the control's object name.
struct Field {
    const char *column, *label, *box;
};
// The order here sets the place in the grid and the order of the SELECT list. A new entry needs a
// column of that name in LocationInfo, or both the read and the save fail.
constexpr Field kFields[] = {
    {"Number", "Location number:", "txtNumber"},
    {"LocationName", "Location name:", "txtName"},
    {"AddressOne", "Address 1:", "txtAddressOne"},
    {"AddressTwo", "Address 2:", "txtAddressTwo"},
    {"City", "City:", "txtCity"},
    {"State", "State:", "txtState"},
    {"ZipCode", "Zip Code:", "txtZipCode"},
    {"Country", "Country:", "txtCountry"},
    {"Phone", "Phone:", "txtPhone"},
    {"Fax", "Fax:", "txtFax"},
    {"VendorID", "Vendor ID:", "txtVendorID"},
    {"ProjID", "Project Identification:", "txtProjectID"},
    {"ContactFirst", "Contact First:", "txtCF"},
    {"ContactLast", "Contact Last:", "txtCL"},
    {"ContactNumber", "Contact Number:", "txtCN"},
    {"MeasuresPur", "Measures PUR:", "txtPUR"},
    {"MeasuresBid", "Measures BID:", "txtBID"},
    {"MeasuresSid", "Measures SID:", "txtSID"},
    {"InventoryResubmission", " Inventory Resubmition:", "txtIR"},
    {"MeasureCodeOne", "Measure Code1:", "txtMCOne"},
    {"MeasureCodeTwo", "Measure Code2:", "txtMCTwo"},
    {"CommentsOne", "Comments One:", "txtCommentsOne"},
    {"CommentsTwo", "Comments Two:", "txtCommentsTwo"},
    {"CommentsThree", "Comments Three:", "txtCommentsThree"},
    {"CommentsFour", "Comments Four:", "txtCommentsFour"},
};
}

frmLocationInfo::frmLocationInfo(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmLocationInfo");
    setWindowTitle("Location Info");
    FitTitle(this);
    auto *top = new QVBoxLayout(this);
    top->addWidget(FormParts::heading("Location Setup"));
    auto *grid = new QGridLayout;
    int i = 0;
    for (const Field &fd : kFields) {
        auto *e = new QLineEdit;
        e->setObjectName(fd.box);
        boxes_.insert(fd.column, e);
        columns_ << fd.column;
        // Thirteen fields go in each pair of columns: entry 12 lands in row 12, column 0, and
        // entry 13 starts again at row 0, column 2.
        const int col = (i / 13) * 2, row = i % 13;
        grid->addWidget(new QLabel(fd.label), row, col);
        grid->addWidget(e, row, col + 1);
        ++i;
    }
    top->addLayout(grid);
    cmdOK = FormParts::button("cmdOK", "&OK (F2)");
    cmdClose = FormParts::button("cmdClose", "&Close (F11)");
    top->addLayout(FormParts::buttonRow(cmdOK, cmdClose));
    connect(cmdOK, &QPushButton::clicked, this, [this] { save(false); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    try {
        QStringList quoted;
        for (const QString &c : columns_)
            quoted << Database::quote(c);
        // The select list follows columns_, so value c of the row belongs to columns_[c]. boxes_
        // could not serve for this, since a QMap runs in key order.
        QSqlQuery q = gConn().exec("SELECT " + quoted.join(", ") + R"( FROM "LocationInfo" ORDER BY "OneRow")");
        if (q.next()) {
            for (int c = 0; c < columns_.size(); ++c)
                boxes_[columns_[c]]->setText(q.value(c).toString());
        } else {
            boxes_["LocationName"]->setText("There is no information...");
        }
    } catch (const DbError &e) {
        ShowDbFailure("The store's location could not be read; please try again.", e, this, "Location Info...");
    }
    boxes_["Number"]->setFocus();
}

bool frmLocationInfo::save(bool fromKey)
{
    // The number is the one field that must be filled; fromKey changes only the title of the
    // message.
    if (boxes_["Number"]->text().isEmpty()) {
        Ui::msgBox("Please enter Location Number.", Ui::Buttons::Ok, Ui::Icon::Information,
                   fromKey ? "Loc. #" : "Location number missing...", this);
        boxes_["Number"]->setFocus();
        return false;
    }
    try {
        Row values;
        for (const QString &c : columns_)
            values.push_back({c, boxes_[c]->text()});
        // If this throws, accept() is not reached and the typed values stay on screen.
        writeOneRow("LocationInfo", values);
    } catch (const DbError &e) {
        ShowDbFailure("The store's location could not be saved.", e, this, "Location Info...", Ui::Icon::Critical);
        return false;
    }
    accept();
    return true;
}

void frmLocationInfo::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2) {
        save(true);
        return;
    }
    if (e->key() == Qt::Key_F11) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmLocationInfo::done(int r)
{
    // accept() and reject() both end here, so the reload runs after Close as well as after a save.
    QDialog::done(r);
    LoadLocationInfo(); // the store's identity follows the saved row at once
}

} // namespace pos
