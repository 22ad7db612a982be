// Receiving goods without a purchase order, the quantity dialog and the
// vendor's receiving history.
#include "backofficescreens.h"
#include "backofficetest.h"
#include "frmHistoryVendor.h"
#include "frmPreviewReport.h"
#include "frmReceiving.h"
#include "otherstation.h"
#include "programstate.h"
#include "receiving.h"
#include "salesfigures.h"
#include "screens.h"
#include "shellscreens.h"
#include "timefmt.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTableWidget>

using namespace pos;
using namespace pos::test;

namespace {
// VendorID is the value the receiving screen puts in its vendor box and the receiving rows refer
// to. Number is a separate value, shown in the vendor list and on the history screen, so the tests
// give the two different texts and a mix-up of the columns shows.
void addVendor(const QString &id, const QString &name, const QString &number)
{
    gConn().insert("Vendors", {{"VendorID", id}, {"Name", name}, {"Number", number}});
}

QString cell(QTableWidget *g, int row, int column)
{
    auto *item = g->item(row, column);
    return item ? item->text() : QString("<none>");
}

// Enter on a code in the item box, then the dialog as the user fills it.
void receive(frmReceiving *s, const QString &code, const QString &qty, const QString &priceKeys = {},
             const QString &costKeys = {}, const QString &cost2Keys = {})
{
    // The handler is armed before the keys are sent, because the dialog is modal: the Enter key
    // below does not return until the handler has filled and closed it. The texts are captured by
    // value, so the handler does not depend on this function's arguments.
    onModal([=](QWidget *w) {
        auto *d = qobject_cast<frmReceiveQty *>(w);
        QVERIFY(d);
        // setText replaces the 1 the dialog starts with; typed keys would be added to it.
        d->txtQty->setText(qty);
        // The money boxes are typed into, since they build the amount from the digits: "499"
        // becomes $4.99. An empty argument leaves the box untouched, and the line then takes the
        // product's current figure.
        if (!priceKeys.isEmpty())
            QTest::keyClicks(d->txtPrice, priceKeys);
        if (!costKeys.isEmpty())
            QTest::keyClicks(d->txtCost, costKeys);
        if (!cost2Keys.isEmpty())
            QTest::keyClicks(d->txtCost2, cost2Keys);
        d->cmdOk->click();
    });
    // The code is typed onto whatever the box holds. An accepted line leaves the box empty, so
    // calls can follow each other on one screen.
    QTest::keyClicks(s->txtSearchValue, code);
    QTest::keyClick(s->txtSearchValue, Qt::Key_Return);
}

// A supervisor signed on, a vendor and two products (10 of each on hand).
void receivingStore()
{
    // The sums expected further down start from these figures: milk sells at 3.49 and costs 2.00,
    // bread sells at 1.99 and costs 1.00.
    signOn("1");
    addVendor("V1", "Acme", "N-1");
    addItem("100", "Milk", "DAIRY", "3.49", "2.00");
    addItem("200", "Bread", "BAKERY", "1.99", "1.00");
}

// Reads the stock from the database and not from a screen, and compares as Quantity so that
// fractions such as 10.5 are matched exactly.
Quantity onHand(const QString &code)
{
    return Quantity::fromDb(one(R"(SELECT "OnHand" FROM "Inventory" WHERE "UPCCode" = ?)", {code}));
}

// Sets the whole vendor identifier at once instead of picking it from the list. Save and preview
// go by the text in this box, so it has to be a complete VendorID; save() shows that a fragment is
// refused.
frmReceiving *receivingFrom(const QString &vendorId)
{
    auto *s = shown(new frmReceiving);
    s->txtPLU->setText(vendorId);
    return s;
}

// The viewer the save or preview opens half a second later: its text.
frmPreviewReport *modelessViewer()
{
    // Returns the first viewer among the top-level windows, or null while none has opened, which
    // lets callers poll it. A viewer left over from an earlier step would be found as well, so
    // viewerText deletes the one it has read.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<frmPreviewReport *>(w))
            return v;
    return nullptr;
}

// Runs action and puts the text of the report it opens into text. A modal viewer is read and
// closed by a handler armed beforehand; a modeless one is polled for and then deleted. The result
// is an out parameter because the QVERIFY macros leave the function with a plain return, which
// needs a void function.
void viewerText(const std::function<void()> &action, bool modal, QString &text)
{
    if (modal)
        onModal([&](QWidget *w) {
            auto *v = qobject_cast<frmPreviewReport *>(w);
            QVERIFY(v);
            // The window can exist before its report does, so the text is read only once the
            // report is there.
            QTRY_VERIFY(v->hasReport());
            text = v->shownText();
            v->close();
        });
    action();
    if (modal) {
        // The viewer can open after action() has returned. Waiting here keeps the captured
        // references alive until the handler has run.
        QTRY_VERIFY_WITH_TIMEOUT(!text.isEmpty(), 3000);
        return;
    }
    // The null check comes first, because the condition is evaluated repeatedly from before the
    // viewer exists.
    QTRY_VERIFY_WITH_TIMEOUT(modelessViewer() && modelessViewer()->hasReport(), 3000);
    text = modelessViewer()->shownText();
    delete modelessViewer();
}
} // namespace

class TestReceiving : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerShellScreens(); // the viewer and the keypad
        registerBackofficeScreens();
    }
    void cleanup()
    {
        // Qt Test calls this after each test function and each data row, also when a check failed,
        // so screens left open by an early return do not reach the next test.
        closeAllScreens();
        resetProgramState();
    }
    // The rows come from engines(), and pickLists runs once for each of them; POS_ENGINE_FIXTURE
    // in the test picks up the current row.
    void pickLists_data() { engines(); }
    void pickLists();
    void moneyKeys_data();
    void moneyKeys();
    void dialogLines();
    void save_data() { engines(); }
    void save();
    void saveFailureKeepsAll_data() { engines(); }
    void saveFailureKeepsAll();
    void previewWritesNothing();
    void removeAndClose();
    void presets_data();
    void presets();
    void history_data() { engines(); }
    void history();
};

void TestReceiving::pickLists()
{
    POS_ENGINE_FIXTURE(f);
    signOn("1");
    // The first two names differ only in "%" against "0". If the search passed "50%" on as a
    // pattern, the "%" would match anything and both vendors would be found; taken literally it
    // finds V1 alone.
    addVendor("V1", "Acme 50% Foods", "N-1");
    addVendor("V2", "Acme 500 Foods", "N-2");
    addVendor("V3", "Bolt", "N-3");
    addItem("100", "Milk", "DAIRY", "2.00");
    // The third price differs from the 2.00 of the normal one, so the $1.33 expected in the item
    // list can only come from price level 3.
    gConn().exec(R"(UPDATE "Inventory" SET "PriceThree" = ? WHERE "UPCCode" = '100')", {Money::parse("1.33").toDb()});
    // With the table emptied, customer A is certain to be the first customer, whose level the item
    // list uses.
    gConn().exec(R"(DELETE FROM "Customers")");
    gConn().insert("Customers", {{"CustomerNumber", "A"}, {"PriceLevel", 3}});
    auto *s = shown(new frmReceiving);
    QVERIFY(!s->mshInvoiceList->isVisible());
    // Two letters are not enough to open the list; the third one opens it. The mixed case of "acM"
    // also shows that the search ignores case.
    QTest::keyClicks(s->txtPLU, "ac");
    QVERIFY(!s->mshInvoiceList->isVisible());
    QTest::keyClicks(s->txtPLU, "M");
    QVERIFY(s->mshInvoiceList->isVisible());
    QAbstractItemModel *m = s->mshInvoiceList->model();
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QString("Vendor ID"));
    QCOMPARE((QStringList{m->index(0, 1).data().toString(), m->index(0, 2).data().toString(),
                          m->index(0, 3).data().toString()}),
             (QStringList{"V1", "Acme 50% Foods", "N-1"}));
    s->txtPLU->clear();
    QTest::keyClicks(s->txtPLU, "50%");
    QCOMPARE(m->rowCount(), 1);
    // "50%x" matches nothing: the list stays open with no rows instead of closing. Backspace then
    // brings back "50%" and its single row, which Down and Return pick.
    QTest::keyClicks(s->txtPLU, "x");
    QVERIFY(s->mshInvoiceList->isVisible());
    QCOMPARE(m->rowCount(), 0);
    QTest::keyClick(s->txtPLU, Qt::Key_Backspace);
    QTest::keyClick(s->txtPLU, Qt::Key_Down);
    QTest::keyClick(s->mshInvoiceList, Qt::Key_Return);
    QCOMPARE(s->txtPLU->text(), QString("V1"));
    QCOMPARE(s->txtVendorName->text(), QString("Acme 50% Foods"));
    QVERIFY(!s->mshInvoiceList->isVisible());

    // The item list at the first customer's level; a pick opens the dialog
    // and leaves the code in the box.
    QTest::keyClicks(s->txtSearchValue, "ilk");
    // "ilk" sits in the middle of "Milk", so the item search matches inside the description and
    // not just at its start.
    QVERIFY(s->mshPlus->isVisible());
    QCOMPARE(s->mshPlus->model()->index(0, 2).data().toString(), QString("$1.33"));
    // There is no price for level 11, and the list then shows an empty cell rather than some other
    // level's price.
    gConn().exec(R"(UPDATE "Customers" SET "PriceLevel" = 11)");
    QTest::keyClicks(s->txtSearchValue, "");
    // The price level is read when the list is filled, so the search has to run again: Backspace
    // leaves "il" and the next key restores "ilk".
    QTest::keyClick(s->txtSearchValue, Qt::Key_Backspace);
    QTest::keyClicks(s->txtSearchValue, "k");
    QCOMPARE(s->mshPlus->model()->index(0, 2).data().toString(), QString());
    bool opened = false;
    onModal([&](QWidget *w) {
        // The pointer converts to true only if the window is the quantity dialog. Rejecting it
        // lets the key click return and, as checked below, adds no line.
        opened = qobject_cast<frmReceiveQty *>(w);
        static_cast<QDialog *>(w)->reject();
    });
    QTest::keyClick(s->txtSearchValue, Qt::Key_Down);
    QTest::keyClick(s->mshPlus, Qt::Key_Return);
    QVERIFY(opened);
    QCOMPARE(s->txtSearchValue->text(), QString("100"));
    QVERIFY(!s->mshPlus->isVisible());
    QVERIFY(s->lines().empty());
    // Enter on a description opens nothing and empties the box.
    s->txtSearchValue->setText("Milk");
    QTest::keyClick(s->txtSearchValue, Qt::Key_Return);
    QCOMPARE(s->txtSearchValue->text(), QString());
}

void TestReceiving::moneyKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    // Every row starts from the stored $3.49, and the first digit replaces it. "1234" passes
    // through $0.01, $0.12 and $1.23 to $12.34.
    QTest::newRow("digits shift in") << "1234" << "$12.34";
    // Six digits fill the box to $9999.99; the seventh is dropped and does not push the first one
    // out.
    QTest::newRow("a seventh digit is ignored") << "9999999" << "$9999.99";
    QTest::newRow("backspace") << "123\b" << "$0.12";
    // Once something has been typed the old price does not come back: $1.23, $0.12, $0.01, then
    // $0.00. In the next row nothing was typed, and Backspace leaves $3.49 alone.
    QTest::newRow("backspace to empty") << "123\b\b\b" << "$0.00";
    QTest::newRow("backspace with nothing typed") << "\b" << "$3.49";
    QTest::newRow("other keys change nothing") << "a.-\r" << "$3.49";
    QTest::newRow("one digit") << "5" << "$0.05";
}

void TestReceiving::moneyKeys()
{
    QFETCH(QString, keys);
    // This local name hides the shown() helper for the rest of the function, which is why the
    // dialog below is opened with d.show().
    QFETCH(QString, shown);
    Fixture f;
    addItem("100", "Milk", "DAIRY", "3.49");
    // The dialog talks to its caller through this interface, so it can be tested without the
    // receiving screen. itemCode() tells it which product to load. The sink is declared before the
    // dialog and therefore outlives it.
    struct Sink : ReceivingLineSink {
        bool takesLines() const override { return false; }
        QString itemCode() const override { return "100"; }
        void appendLine(const ReceivingLine &) override {}
    } sink;
    frmReceiveQty d(&sink);
    d.show();
    QCOMPARE(d.txtQty->text(), QString("1"));
    QCOMPARE(d.txtPrice->text(), QString("$3.49"));
    // "\b" and "\r" in the data stand for the Backspace and Return keys; any other character is
    // typed as it is.
    for (QChar c : keys) {
        if (c == '\b')
            QTest::keyClick(d.txtPrice, Qt::Key_Backspace);
        else if (c == '\r')
            QTest::keyClick(d.txtPrice, Qt::Key_Return);
        else
            QTest::keyClicks(d.txtPrice, QString(c));
    }
    QCOMPARE(d.txtPrice->text(), shown);
}

void TestReceiving::dialogLines()
{
    Fixture f;
    signOn("1");
    addItem("100", "Milk", "DAIRY", "3.49", "2.00");
    gConn().exec(R"(UPDATE "Inventory" SET "Cost2" = ? WHERE "UPCCode" = '100')", {Money::parse("1.90").toDb()});
    auto *s = shown(new frmReceiving);
    // OK untouched: quantity 1 at the current figures.
    receive(s, "100", "1");
    QCOMPARE(s->lines().size(), size_t(1));
    // Column 5 is the line's total, quantity times price, written without a dollar sign; column 6
    // is the price and column 7 the second cost.
    QCOMPARE((QStringList{cell(s->mshDetails, 0, 1), cell(s->mshDetails, 0, 2), cell(s->mshDetails, 0, 3),
                          cell(s->mshDetails, 0, 4), cell(s->mshDetails, 0, 5), cell(s->mshDetails, 0, 6),
                          cell(s->mshDetails, 0, 7)}),
             (QStringList{"100", "Milk", "$2.00", "1", "3.49", "$3.49", "$1.90"}));
    QCOMPARE(s->txtSearchValue->text(), QString());
    // 3 x $4.99 = 14.97, exactly, added to the grand total.
    receive(s, "100", "3", "499");
    QCOMPARE(cell(s->mshDetails, 1, 5), QString("14.97"));
    // The grand total is 3.49 from the first line plus 14.97 from this one.
    QCOMPARE(s->lblGrandTotal->text(), QString("$18.46"));
    // A quantity that is no number, or none, is refused and the dialog stays.
    for (const char *bad : {"2 boxes", "", "0"}) {
        QString message;
        // The message is read while the dialog is still open, and Cancel then closes it; otherwise
        // the key click below would not return.
        onModal([&, bad](QWidget *w) {
            auto *d = qobject_cast<frmReceiveQty *>(w);
            d->txtQty->setText(bad);
            d->cmdOk->click();
            message = f.lastText();
            QVERIFY(d->isVisible());
            d->cmdCancel->click();
        });
        QTest::keyClicks(s->txtSearchValue, "100");
        QTest::keyClick(s->txtSearchValue, Qt::Key_Return);
        QCOMPARE(message, QString("Please enter the quantity received as a number other than 0."));
    }
    QCOMPARE(s->lines().size(), size_t(2));
    QCOMPARE(s->lblGrandTotal->text(), QString("$18.46"));
    // A line's figures: the product's price, the line's cost, the margin.
    s->mshDetails->setCurrentCell(0, 1);
    // setCurrentCell does not emit cellClicked, so the signal is sent by hand to act as the user's
    // click.
    emit s->mshDetails->cellClicked(0, 1);
    QCOMPARE(s->txtPrice->text(), QString("$3.49"));
    QCOMPARE(s->txtCost->text(), QString("$2.00"));
    // The margin is a percentage of the price: (3.49 - 2.00) / 3.49 = 42.6934 percent.
    QCOMPARE(s->txtMargin->text(), QString("42.6934"));
    // "Add &Item" opens the product browse after its check.
    int opened = 0;
    // The opener of the main product screen is replaced by a counter; registering the screens
    // again below puts the real one back for later tests.
    Screens::provide(Screens::kMain, [&](QWidget *) { ++opened; });
    s->cmdAddItem->click();
    QCOMPARE(opened, 1);
    registerBackofficeScreens();
    // Without the quantity right, no dialog opens.
    gConn().exec(R"(UPDATE "SecurityLevels" SET "SecurityLevelOne" = FALSE WHERE "FormName" = 'Qty Change')");
    onModal([](QWidget *w) { w->close(); }); // the supervisor override, left
    QTest::keyClicks(s->txtSearchValue, "100");
    QTest::keyClick(s->txtSearchValue, Qt::Key_Return);
    QCOMPARE(s->lines().size(), size_t(2));
}

void TestReceiving::save()
{
    POS_ENGINE_FIXTURE(f);
    receivingStore();
    gConn().exec(R"(UPDATE "Inventory" SET "OnHand" = NULL WHERE "UPCCode" = '200')");
    auto *s = shown(new frmReceiving);
    // Nothing to save.
    QTest::keyClick(s, Qt::Key_F2);
    // The vendor box is empty here too, so this message also shows that the lines are checked
    // before the vendor.
    QCOMPARE(f.lastText(), QString("No goods have been specified as received."));
    // Milk is received twice at different figures. The later line's price and costs are the ones
    // expected in the product after the save. The blank after the "2" for bread is accepted,
    // unlike the "2 boxes" in dialogLines.
    receive(s, "100", "3", "399", "250", "240");
    receive(s, "200", "2 ", "");
    receive(s, "100", "1.5", "409", "260", "250");
    // No vendor, or a name fragment: refused, nothing written.
    s->txtPLU->setText("Acm");
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(f.lastText(), QString("Please select a vendor."));
    QCOMPARE(count("ReceivedNoPo"), 0);
    s->txtPLU->setText("V1");
    // Another station sells 4 of the milk between the dialog and the save.
    {
        // The save has to add to the stock as it is at that moment: 10 - 4 + 3 + 1.5 = 10.5.
        // Writing back a figure read when the dialog was open would give 14.5 and lose the other
        // sale.
        OtherStation other;
        other.exec(R"(UPDATE "Inventory" SET "OnHand" = "OnHand" - ? WHERE "UPCCode" = '100')",
                   {Quantity::whole(4).toDb()});
    }
    // Another receiving saved in the same second on another station.
    const QDateTime now = QDateTime::currentDateTime();
    // This row shares vendor, date and time with the save, so a report that selected by those
    // would include its product 999. Only ReceivedID tells the two apart.
    gConn().insert("ReceivedNoPo", {{"ReceivedID", "X-1"}, {"VendorID", "V1"}, {"PLU", "999"},
                                    {"Received", Quantity::whole(7).toDb()}, {"Date", dateToDb(now.date())},
                                    {"time", longTime(now.time())}});
    QString text;
    viewerText([&] { QTest::keyClick(s, Qt::Key_F2); }, true, text);
    QCOMPARE(count("ReceivedNoPo"), 4);
    // The rows of one save share a ReceivedID, which is the IDReceived of the first of them; hence
    // the smallest IDReceived, leaving out the other station's row.
    const QString first = one(R"(SELECT MIN("IDReceived") FROM "ReceivedNoPo" WHERE "ReceivedID" <> 'X-1')").toString();
    QCOMPARE(count("ReceivedNoPo", R"("ReceivedID" = ?)", {first}), 3);
    QCOMPARE(s->lastReceivedId(), first);
    QCOMPARE(count("ReceivedNoPo", R"("ReceivedID" = ? AND "VendorID" = 'V1')", {first}), 3);
    QCOMPARE(onHand("100"), Quantity::parse("10.5")); // 10 - 4 + 3 + 1.5
    QCOMPARE(onHand("200"), Quantity::whole(2));      // an empty stock counts as 0
    QCOMPARE(moneyOf("100", "Price"), Money::parse("4.09"));
    QCOMPARE(moneyOf("100", "Cost"), Money::parse("2.60"));
    QCOMPARE(moneyOf("100", "Cost2"), Money::parse("2.50"));
    QCOMPARE(moneyOf("200", "Price"), Money::parse("1.99"));
    // A successful save empties the lines and the total but keeps the vendor for the next
    // delivery.
    QCOMPARE(s->mshDetails->rowCount(), 0);
    QCOMPARE(s->lblGrandTotal->text(), QString("$0.00"));
    QCOMPARE(s->txtPLU->text(), QString("V1"));
    // The report shows this save's lines only.
    QVERIFY2(text.contains("Milk") && text.contains("Bread"), qPrintable(text));
    QVERIFY2(!text.contains("999"), qPrintable(text));
}

void TestReceiving::saveFailureKeepsAll()
{
    POS_ENGINE_FIXTURE(f);
    receivingStore();
    auto *s = receivingFrom("V1");
    receive(s, "100", "3");
    receive(s, "200", "2");
    // Only the bread's stock update fails. Anything written for the milk has to be rolled back
    // with it, so its stock must still be 10 and no receiving row may remain.
    failWritesOf("Inventory", "UPDATE", R"(OLD."UPCCode" = '200')");
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(f.lastText(), QString("The goods were not received; nothing was saved."));
    QCOMPARE(count("ReceivedNoPo"), 0);
    QCOMPARE(onHand("100"), Quantity::whole(10));
    QCOMPARE(s->mshDetails->rowCount(), 2);
    QCOMPARE(s->lines().size(), size_t(2));
    QVERIFY(s->isEnabled());
    // The timer opens the report after a save, so it must not be running when the save failed.
    QVERIFY(!s->tmrReport->isActive());
}

void TestReceiving::previewWritesNothing()
{
    Fixture f;
    receivingStore();
    auto *s = receivingFrom("V1");
    QTest::keyClick(s, Qt::Key_F3);
    QCOMPARE(f.lastText(), QString("Nothing to Print/Preview"));
    receive(s, "100", "3", "", "125");
    receive(s, "200", "2");
    QString text;
    // The preview's viewer is modeless, unlike the one after a save, hence false.
    viewerText([&] { QTest::keyClick(s, Qt::Key_F3); }, false, text);
    QVERIFY2(text.contains("Milk") && text.contains("Bread") && text.contains("$1.25") && text.contains("Acme"),
             qPrintable(text));
    QVERIFY2(text.contains("$5.75"), qPrintable(text)); // 3 x 1.25 + 2 x 1.00
    // The report came from the unsaved lines alone: no receiving rows, the stock unchanged and
    // both lines still on the screen.
    QCOMPARE(count("ReceivedNoPo"), 0);
    QCOMPARE(onHand("100"), Quantity::whole(10));
    QCOMPARE(s->mshDetails->rowCount(), 2);
}

void TestReceiving::removeAndClose()
{
    Fixture f;
    receivingStore();
    auto *s = receivingFrom("V1");
    receive(s, "100", "1");
    receive(s, "100", "2");
    // Delete asks; No keeps the line, F4 removes without a question.
    f.answers.push_back(Ui::Answer::No);
    QTest::keyClick(s->mshDetails, Qt::Key_Delete);
    QCOMPARE(f.lastText(), QString("Delete Record?"));
    QCOMPARE(s->mshDetails->rowCount(), 2);
    QTest::keyClick(s->mshDetails, Qt::Key_Delete);
    QCOMPARE(s->mshDetails->rowCount(), 1);
    // The line of 1 is left at $3.49; had the first line gone, the total would be $6.98. Delete
    // acts on the line added last, which is the current one.
    QCOMPARE(s->lblGrandTotal->text(), QString("$3.49"));
    const size_t shown = f.shown.size();
    QTest::keyClick(s, Qt::Key_F4);
    // An unchanged message count shows that F4 asked nothing.
    QCOMPARE(f.shown.size(), shown);
    QCOMPARE(s->mshDetails->rowCount(), 0);
    QCOMPARE(s->lblGrandTotal->text(), QString("$0.00"));
    // A line added after is row 1 and saves.
    receive(s, "100", "4");
    QCOMPARE(cell(s->mshDetails, 0, 4), QString("4"));
    // Close with lines asks; Cancel keeps them.
    QPointer<frmReceiving> alive(s);
    f.answers.push_back(Ui::Answer::Cancel);
    QTest::keyClick(s, Qt::Key_F11);
    QCOMPARE(f.lastText(), QString("Received goods have not been saved and will be lost."));
    QVERIFY(s->isVisible());
    QCOMPARE(s->mshDetails->rowCount(), 1);
    QTest::keyClick(s, Qt::Key_F11);
    QTRY_VERIFY(!alive);
}

void TestReceiving::presets_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // Today is Wednesday, 11 March 2026.
    QTest::newRow("working date") << "Working Date" << QDate(2026, 3, 11) << QDate(2026, 3, 11);
    QTest::newRow("yesterday") << "Yesterday" << QDate(2026, 3, 10) << QDate(2026, 3, 10);
    // Weeks run from Sunday to Saturday, and this one reaches past today to the 14th, whereas the
    // month and the year to date stop at the 11th.
    QTest::newRow("this week") << "This Week" << QDate(2026, 3, 8) << QDate(2026, 3, 14);
    QTest::newRow("last week") << "Last Week" << QDate(2026, 3, 1) << QDate(2026, 3, 7);
    QTest::newRow("this month") << "This Month" << QDate(2026, 3, 1) << QDate(2026, 3, 11);
    QTest::newRow("last month") << "Last Month" << QDate(2026, 2, 1) << QDate(2026, 2, 28);
    QTest::newRow("this year") << "This Year" << QDate(2026, 1, 1) << QDate(2026, 3, 11);
}

void TestReceiving::presets()
{
    QFETCH(QString, preset);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    const QDate wednesday(2026, 3, 11);
    // Checks that the fixed date falls where the data rows assume; Qt counts Monday as 1. The
    // range is computed from the date passed in, so the day the test runs on does not matter.
    QCOMPARE(wednesday.dayOfWeek(), 3);
    const DateRange r = HistoryPresetRange(preset, wednesday);
    QCOMPARE(r.from, from);
    QCOMPARE(r.to, to);
}

void TestReceiving::history()
{
    POS_ENGINE_FIXTURE(f);
    const QDate today(2026, 3, 11);
    // The screen's date pickers start from this day, so it is set before the screen is created.
    setBackofficeToday(today);
    addVendor("V1", "Acme", "N-1");
    addVendor("V2", "Bolt", "N-2");
    addItem("100", "Milk", "DAIRY", "3.49", "2.00");
    auto line = [](const QString &id, const QString &vendor, const QString &plu, const QString &qty,
                   const QString &cost, const QDate &day) {
        gConn().insert("ReceivedNoPo", {{"ReceivedID", id}, {"VendorID", vendor}, {"PLU", plu},
                                        {"Received", Quantity::parse(qty).toDb()}, {"Cost", Money::parse(cost).toDb()},
                                        {"Date", dateToDb(day)}, {"time", "9:00:00 AM"}});
    };
    // Receiving 11 lies outside the 30 days the pickers start with and is still expected in the
    // opening list: the pickers do not limit it until Refresh. Receiving 14 belongs to V2 and must
    // stay out.
    line("11", "V1", "100", "2", "1.25", today.addDays(-60)); // older than 30 days
    line("11", "V1", "999", "3", "0.50", today.addDays(-60));
    line("11", "V1", "100", "1.5", "1.00", today.addDays(-60));
    line("14", "V2", "100", "9", "9.00", today.addDays(-1));
    line("15", "V1", "100", "4", "2.00", today.addDays(-1));
    line("16", "V1", "100", "1", "3.00", today);
    auto *h = shown(new frmHistoryVendor("V1"));
    QCOMPARE(h->txtCNumber->text(), QString("N-1"));
    QCOMPARE(h->txtFirstName->text(), QString("Acme"));
    QCOMPARE(h->cboDate->currentText(), QString("Working Date"));
    QCOMPARE(h->dtpFrom->date(), today.addDays(-30));
    QCOMPARE(h->dtpTo->date(), today);
    QCOMPARE(h->mshResults->rowCount(), 3);
    // Quantity is summed over the whole receiving: 2 + 3 + 1.5 = 6.5. The first receiving is
    // selected from the start, so its three lines already fill the details.
    QCOMPARE((QStringList{cell(h->mshResults, 0, 0), cell(h->mshResults, 0, 1), cell(h->mshResults, 0, 5)}),
             (QStringList{"11", "6.5", "$5.50"})); // 2 x 1.25 + 3 x 0.50 + 1.5 x 1.00
    QCOMPARE(cell(h->mshResults, 1, 0), QString("15"));
    QCOMPARE(h->mshDetails->rowCount(), 3);
    QCOMPARE((QStringList{cell(h->mshDetails, 0, 1), cell(h->mshDetails, 0, 2), cell(h->mshDetails, 0, 3),
                          cell(h->mshDetails, 0, 4)}),
             (QStringList{"2", "100", "Milk", "$1.25"}));
    // The line is kept with a blank description although its product does not exist.
    QCOMPARE(cell(h->mshDetails, 1, 3), QString()); // no product 999
    h->mshResults->setCurrentCell(2, 1);
    QCOMPARE(h->mshDetails->rowCount(), 1);
    // A preset alone changes the pickers, not the list; Refresh narrows it.
    h->cboDate->setCurrentIndex(1);
    // Changing the index from code does not emit activated, which Qt reserves for a choice by the
    // user, so it is sent by hand. Index 1 is "Yesterday".
    emit h->cboDate->activated(1);
    QCOMPARE(h->dtpFrom->date(), today.addDays(-1));
    QCOMPARE(h->mshResults->rowCount(), 3);
    QTest::keyClick(h, Qt::Key_F2);
    // Yesterday leaves receiving 15 alone: 11 and 16 have other dates, and 14 is another vendor's.
    QCOMPARE(h->mshResults->rowCount(), 1);
    QCOMPARE(cell(h->mshResults, 0, 0), QString("15"));
    // The report of the selected receiving; coming back keeps the list.
    QString text;
    viewerText([&] { QTest::keyClick(h, Qt::Key_F4); }, true, text);
    // The report covers receiving 15, 4 x 2.00 = $8.00.
    QVERIFY2(text.contains("Milk") && text.contains("$8.00"), qPrintable(text));
    QCOMPARE(h->mshResults->rowCount(), 1);
    // A vendor without receivings.
    auto *none = shown(new frmHistoryVendor("V9"));
    QCOMPARE(none->mshResults->rowCount(), 0);
    QCOMPARE(none->mshDetails->rowCount(), 0);
}

QTEST_MAIN(TestReceiving)
#include "tst_receiving.moc"
