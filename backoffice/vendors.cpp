// The vendors on the key-box mode screens, with the country list and the
// browse screen's way into the vendor's receiving history.
#include "vendors.h"

#include "countries.h"
#include "keybox.h"
#include "screens.h"
#include "security.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace pos {

namespace {

// One class serves the vendor screens in their different modes. Insert and Update get a combo box
// for the country where the others get a text field, and fillLists() loads its choices.
class VendorScreen : public KeyBoxModeScreen {
public:
    VendorScreen(ModeKind kind, QWidget *parent) : KeyBoxModeScreen(vendorFamily(), kind, parent)
    {
        const bool editing = kind == ModeKind::Insert || kind == ModeKind::Update;
        addText(0, "Name", "Name:");
        addText(1, "Street", "Street:");
        addText(2, "City", "City:");
        addText(3, "State", "State:");
        addText(4, "ZipCode", "Zip Code:");
        if (editing) {
            cmbCountry = new QComboBox(this);
            cmbCountry->setObjectName("cmbFields_0");
            cmbCountry->setEditable(true);
            cmbCountry->setInsertPolicy(QComboBox::NoInsert);
            // Label and combo box share one grid row, so rows_ moves on only with the second.
            grid_->addWidget(new QLabel("Country:", this), rows_, 0);
            grid_->addWidget(cmbCountry, rows_++, 1);
            addField({"Country", cmbCountry, Field::Kind::Combo, false});
        } else {
            addText(5, "Country", "Country:");
        }
        addText(6, "Phone", "Phone:");
        addText(7, "Fax", "Fax:");
        addText(8, "Email", "Email:");
        addText(9, "SendMethod", "Send Method:");
        addText(10, "Number", "Number:");
        finish();
    }

    // Null outside Insert and Update; fillLists() relies on that.
    QComboBox *cmbCountry = nullptr;

protected:
    void fillLists() override
    {
        if (!cmbCountry || listed_)
            return;
        // Set before the read, so later calls neither add the countries twice nor retry an empty
        // list.
        listed_ = true;
        // Filling an empty combo box makes Qt select the first item, which would replace a country
        // already shown. So the text is saved, the selection cleared and the text put back last.
        const QString kept = cmbCountry->currentText();
        cmbCountry->addItems(ReadCountries(countriesPath()));
        cmbCountry->setCurrentIndex(-1);
        cmbCountry->setCurrentText(kept);
    }

private:
    bool listed_ = false;
};

} // namespace

const KeyBoxFamily &vendorFamily()
{
    // Built once, on the first call. VendorScreen's constructor calls vendorFamily() too, so no
    // screen may be made while this initialiser runs.
    static const KeyBoxFamily f = [] {
        KeyBoxFamily k = keyBoxFamily(
            "Vendors", "Vendors", "txtVendorsID",
            {{"Name", R"("Name")", BrowseColumn::Shown::Text, Qt::AlignLeft, 55},
             {"Phone", R"("Phone")", BrowseColumn::Shown::Text, Qt::AlignLeft, 20}},
            "Vendors", [](ModeKind kind, QWidget *parent) { return new VendorScreen(kind, parent); },
            "VendorID");
        // "&Received": the selected vendor's receivings, after its own check.
        BrowseButton received{"&Received", BrowseButton::Action::Run, ModeKind::Other, "History of Vendor", {}};
        received.objectName = "cmdRecH";
        received.run = [](MaintenanceBrowse *browse) {
            if (!AccessAllowed("History of Vendor"))
                return;
            Screens::open(Screens::kHistoryVendor, browse, VendorHistoryRequest{browse->panel->selectedKey()});
        };
        auto &buttons = k.family.buttons;
        // Goes in front of the last two buttons: of five, it would become the fourth. The list
        // must already hold at least two.
        buttons.insert(buttons.end() - 2, received);
        return k;
    }();
    return f;
}

} // namespace pos
