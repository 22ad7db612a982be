#pragma once
// The product family of the maintenance screens: the browse screen
// frmMain, the mode screens frmInsert, frmUpdate, frmDelete, frmInquiry,
// the picker frmList and the price screen frmPrice, with the product's
// fields and rules (money boxes, the department and category boxes, the
// "%" mark-up, the category-wide price copy, the sales figures).
//
// The "..." button opens the item search ("frmItemSearch") in its
// product-editor mode: its argument is a std::function<void(const QString &)>
// that the search calls with the picked code, which goes into the
// linked-product box txtFields(14).
#include "frmSales.h"
#include "maintenance.h"

#include <map>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace pos {

const MaintenanceFamily &productFamily();
// The browse screen "frmMain" (owner: the opener).
MaintenanceBrowse *makeProductBrowse(QWidget *parent);

// The cost marked up by 46.76 %, exactly, to four decimals.
Money markUp(Money cost);

class ProductScreen : public MaintenanceModeScreen, public SalesFiguresHost {
    Q_OBJECT
public:
    ProductScreen(ModeKind kind, const QString &name, const QString &caption, bool priceScreen, QWidget *parent);

    QString &SelUPCCode = SelKey;
    std::map<int, QLineEdit *> txtFields;
    std::map<int, QCheckBox *> chkFields;
    std::map<int, QComboBox *> cmbFields;
    QLineEdit *txtUPCCode = nullptr;     // inquiry and price screens
    QPushButton *cmdPercent = nullptr;   // "%" (Command2 on update, Command1 on price)
    QPushButton *cmdItemSearch = nullptr; // "..." (Command1, insert and update)

    // The sales figures window's moves.
    void PrevRecord() override;
    void NextRecord() override;
    frmSales *salesWindow() const { return sales_; }

    // The department box's completion on a released key.
    static void ComboAutoComplete(int keyCode, QComboBox *combo, const QString &typed);
    // The pick of the item search.
    void LinkedProductPicked(const QString &code);

protected:
    void fillLists() override;
    void rowShown() override;
    void clearExtras() override;
    bool checkSave() override;
    void computedColumns(Row &values) override;
    void afterSave() override;
    void extraAction() override;
    QString shownKey() const override;
    void showKeyBox(const QString &key) override;
    void clearKeyBox() override;
    void saveFailed(const DbError &error) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void Percent();
    void CategoryWideUpdate(int category);
    // A product other than the current row has this code (any case).
    // Throws DbError when the codes cannot be read.
    bool codeTaken(const QString &code);
    // Tells when the code is taken, or cannot be checked, and answers true:
    // the product is not saved then.
    bool refuseTakenCode();
    void EnterInKeyBox();
    // The screen's own move, then the sales window follows the new row.
    void moveWithSales(ModeAction move);
    QString codeBox() const;

    bool price_ = false;
    bool unboundCategory_ = false;
    QString readKey_; // the current row's code when it was shown
    frmSales *sales_ = nullptr;
};

class frmInsert : public ProductScreen {
    Q_OBJECT
public:
    explicit frmInsert(QWidget *parent = nullptr) : ProductScreen(ModeKind::Insert, "frmInsert", "Insert Mode", false, parent) {}
};
class frmUpdate : public ProductScreen {
    Q_OBJECT
public:
    explicit frmUpdate(QWidget *parent = nullptr) : ProductScreen(ModeKind::Update, "frmUpdate", "Update Mode", false, parent) {}
};
class frmDelete : public ProductScreen {
    Q_OBJECT
public:
    explicit frmDelete(QWidget *parent = nullptr) : ProductScreen(ModeKind::Delete, "frmDelete", "Delete Mode", false, parent) {}
};
class frmInquiry : public ProductScreen {
    Q_OBJECT
public:
    explicit frmInquiry(QWidget *parent = nullptr) : ProductScreen(ModeKind::Inquiry, "frmInquiry", "Inquiry Mode", false, parent) {}
};
class frmPrice : public ProductScreen {
    Q_OBJECT
public:
    explicit frmPrice(QWidget *parent = nullptr) : ProductScreen(ModeKind::Other, "frmPrice", "Price", true, parent) {}
};

} // namespace pos
