#include "seed.h"
#include "money.h"
#include "schema.h"

#include <QSet>

namespace pos {

bool cashierAllowedByDefault(const QString &formName)
{
    // Ringing, tendering, hold and recall, customer find, price check, item
    // search and pause; removing lines and cancelling sales, special
    // operations and everything of the back office need a supervisor.
    static const QSet<QString> counter = {
        "About", "Age Verify", "Big Keyboard", "Change", "Check Dates", "Check Prices", "Check Slip",
        "Customer Search", "Customer Information", "Invoice Entry", "Item Message on screen", "Item Price",
        "Item Search", "On Hold", "Qty Change", "Recall Invoice", "Tender", "Touch Invoice Entry",
        "Wic Serial", "Paused", "PausedT", "Close", "CloseT",
    };
    return counter.contains(formName);
}

void seedNewDatabase(Database &db)
{
    Transaction tx(db);
    db.insert("Customers", {{"CustomerNumber", "0"}, {"CID", "1"}, {"CompanyName", "Walk-in customer"},
                            {"PriceLevel", 1}, {"CreditLimit", Money().toDb()}, {"Balance", Money().toDb()}},
              "CustomerID");
    db.insert("TaxInfo", {{"IDNumber", ""}, {"TaxName", "Sales tax"}, {"Percentage", Quantity().toDb()}});
    db.insert("LocationInfo", {{"LocationName", ""}});
    db.insert("LastInv", {{"LastInvoice", ""}, {"WicOrCash", "Cash"}});
    db.insert("ClosingDay", {{"CloseDay", false}, {"MachineKey", ""}});
    db.insert("Total", {{"TotalAmountWic", Money().toDb()}});
    db.insert("ShipPay", {});

    for (const QString &name : Schema::securityFormNames()) {
        bool cashier = cashierAllowedByDefault(name);
        db.insert("SecurityLevels", {{"FormName", name}, {"SecurityLevelOne", true}, {"SecurityLevelTwo", true},
                                     {"SecurityLevelThree", cashier}, {"SecurityLevelFour", cashier}});
    }

    for (int page = 0; page < 30; ++page) {
        db.insert("Pages", {{"PageNumber", QString::number(page)}, {"Description", QString()}});
        // One statement per page keeps a new server database quick to make.
        QStringList marks;
        QVariantList vals;
        for (int b = 0; b < 100; ++b) {
            marks << "(?, ?)";
            vals << QString::number(page) << b;
        }
        db.exec(R"(INSERT INTO "ColumnsRows" ("PageNumber", "ButtonID") VALUES )" + marks.join(", "), vals);
    }
    tx.commit();
}

} // namespace pos
