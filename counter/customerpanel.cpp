/*
 * Fills the 26 panel labels of a counter from one Customers row, pairing label i with entry i of
 * the column table. The identifier overload settles 0 by itself and otherwise reads the row and
 * passes it on, so both ways end in the same filling loop. An empty record, or customer number
 * "0", is settled before any column label is written from the row.
 */
#include "customerpanel.h"

#include "counterworkspace.h"
#include "db.h"

#include <QLabel>
#include <QSqlRecord>
#include <QWidget>

namespace pos {

const std::array<const char *, 26> &customerPanelColumns()
{
    static const std::array<const char *, 26> c = {
        "CompanyName", "StreetBill", "CityBill", "StateBill", "ZipCodeBill", "CountryBill", "TobaccoLicense",
        "NameShip", "StreetShip", "CityShip", "StateShip", "ZipCodeShip", "AttentionShip", "", "",
        "CustomerNumber", "", "Balance", "", "CreditLimit", "", "StateLicense", "", "CustomerID", "", "Note"};
    return c;
}

namespace {
// Entry i is used only where the column table has an empty name at i: caption 16 "Balance:" stands
// before label 17, which shows the Balance column. The two tables must therefore be changed
// together.
const std::array<const char *, 26> kFixed = {"", "", "", "", "", "", "", "", "", "", "", "", "", "Attn:", "CustNo:", "",
                                            "Balance:", "", "Credit Limit:", "", "Tobacco License:", "",
                                            "State License:", "", "Note:", ""};
QString plain(const QString &column, const QVariant &v)
{
    if (v.isNull())
        return {};
    // These two columns are money and get their text through Money; the others keep the text of
    // the database value.
    if (column == "Balance" || column == "CreditLimit")
        return Money::fromDb(v).toShortest(2);
    return v.toString();
}
} // namespace

bool ShowCustomerOnPanel(CounterWorkspace &ws, qint64 customerId)
{
    if (customerId == 0) {
        ws.resetToWalkIn();
        return true;
    }
    return ShowCustomerOnPanel(ws, gConn().firstRow(R"(SELECT * FROM "Customers" WHERE "CustomerID" = ?)", {customerId}));
}

bool ShowCustomerOnPanel(CounterWorkspace &ws, const QSqlRecord &rec)
{
    QLabel *company = ws.counterWindow() ? ws.counterWindow()->findChild<QLabel *>("lblCompanyName") : nullptr;
    if (rec.isEmpty()) {
        ws.showCustomerPanel(true);
        return false;
    }
    if (rec.value("CustomerNumber").toString() == "0") {
        ws.resetToWalkIn();
        return true;
    }
    const auto &cols = customerPanelColumns();
    for (int i = 0; i < 26; ++i) {
        if (*cols[size_t(i)])
            ws.setCustomerLabel(i, plain(cols[size_t(i)], rec.value(cols[size_t(i)])));
        else
            ws.setCustomerLabel(i, kFixed[size_t(i)]);
    }
    ws.showCustomerPanel(true);
    if (company)
        company->setText(rec.value("CompanyName").isNull() ? QString() : rec.value("CompanyName").toString());
    return true;
}

} // namespace pos
