#include "itempricing.h"

#include "countershell.h"
#include "counterdialogs.h"
#include "counterworkspace.h"
#include "db.h"
#include "dbfailure.h"
#include "deviceformats.h"
#include "devicehost.h"
#include "dialogs.h"
#include "frmItemPrice.h"
#include "storetax.h"
#include "itementry.h"
#include "screens.h"
#include "security.h"
#include "serialport.h"
#include "session.h"
#include "programstate.h"
#include "sound.h"
#include "stationsettings.h"

#include <QHash>
#include <QPointer>
#include <QSqlRecord>
#include <QTimer>

namespace pos {

namespace {

void info(CounterWorkspace &ws, const QString &text, const QString &title)
{
    Ui::msgBox(text, Ui::Buttons::Ok, Ui::Icon::Information, title, ws.counterWindow());
}

// The entry of the counter behind a window, when the counter is still there.
ItemEntryEngine *entryOf(const QPointer<QWidget> &counter)
{
    CounterWorkspace *ws = asWorkspace(counter.data());
    return ws ? &ws->itemEntry() : nullptr;
}

// The weighing of one counter: the flag and the reply timer TMRComm.
class ScaleWeighing : public QObject {
public:
    explicit ScaleWeighing(CounterBase *counter) : QObject(counter), counter_(counter)
    {
        setObjectName("TMRComm");
        timer_.setSingleShot(true);
        timer_.setInterval(kScaleReplyMs);
        connect(&timer_, &QTimer::timeout, this, [this] { replyDue(); });
    }
    static ScaleWeighing &of(CounterBase *counter)
    {
        if (auto *w = counter->findChild<ScaleWeighing *>("TMRComm", Qt::FindDirectChildrenOnly))
            return *w;
        return *new ScaleWeighing(counter);
    }
    bool flag = false;

    // Asks for a weight; false (after its message) when the port cannot be opened.
    bool request()
    {
        DeviceHost::setScannerPoll(false);
        flag = true;
        timer_.stop();
        ClosePort();
        const QString port = StationSettings::value(StationSettings::kScalePort);
        if (!OpenCommPort(port, StationSettings::value(StationSettings::kScaleSettings))) {
            Ui::msgBox(port + " Not available!", Ui::Buttons::Ok, Ui::Icon::None, Ui::kProgramTitle, counter_);
            done();
            return false;
        }
        timer_.start();
        DeviceHost::sendScaleRequest(requestText());
        return true;
    }

private:
    static QString requestText() { return StationSettings::value(StationSettings::kScaleRequest); }
    // The weighing is over, however it ended: the port goes back to the
    // scanner at once (also when both share one port), or is closed.
    void done()
    {
        flag = false;
        timer_.stop();
        if (StationSettings::isOn(StationSettings::kUseScanner))
            DeviceHost::startScannerQuietly();
        else
            ClosePort();
    }
    void replyDue()
    {
        const QString reply = ReadPortString();
        const auto weight = DeviceFormats::parseScaleReply(reply.toLatin1(), requestText());
        done();
        if (!weight || *weight <= Quantity()) {
            counter_->itemEntry().cancelWaiting();
            info(*counter_, "Scale not responding.", "Scale...");
            counter_->focusCode();
            return;
        }
        FlushPort();
        counter_->itemEntry().resumeWithWeight(*weight);
    }
    CounterBase *counter_;
    QTimer timer_;
};

CounterBase *baseOf(CounterWorkspace &ws) { return qobject_cast<CounterBase *>(ws.counterWindow()); }

// The department's age limit, 0 when none applies. Throws DbError.
int ageLimit(const QString &dept, QString *deptName)
{
    static const QString sql =
        R"(SELECT "AgeVerify", "Age", "Name" FROM "Depts" WHERE )" + Database::ciEquals(R"("Name")") + " LIMIT 1";
    const QSqlRecord d = gConn().firstRow(sql, {dept});
    if (!d.isEmpty() && d.value(0).toBool()) {
        *deptName = d.value(2).toString();
        return d.value(1).toString().trimmed().toInt();
    }
    return 0;
}

// The product's item message ("" when none; " " for a message row without
// text). Throws DbError.
QString itemMessage(const QString &messageId)
{
    if (messageId.isEmpty())
        return {};
    const QVariant v = gConn().scalar(R"(SELECT "Name" FROM "ItemMessages" WHERE "IDNumber" = ?)", {messageId});
    if (v.isValid())
        return v.isNull() || v.toString().isEmpty() ? QStringLiteral(" ") : v.toString();
    return {};
}

// What the lines of one sale share, read with its first line: the tax
// rate, the customer's price level (again when the customer changes) and
// the departments' age limits. They do not change while a sale is rung.
struct SaleValues {
    QString invoice; // the sale they were read for ("" before its first line is written)
    QString customerId;
    std::optional<int> priceLevel;
    std::optional<Quantity> taxRate;
    QHash<QString, std::pair<int, QString>> ageByDept; // department: age, its name
};
QHash<const CounterWorkspace *, SaleValues> &saleValues()
{
    static QHash<const CounterWorkspace *, SaleValues> v;
    return v;
}
const ResetStep kResetSaleValues("sale values", [] { saleValues().clear(); });

SaleValues &valuesOf(const CounterWorkspace &counter)
{
    SaleValues &v = saleValues()[&counter];
    // A new sale (or another one put on the counter) reads them afresh.
    if (!counter.saleOpen() || (!v.invoice.isEmpty() && v.invoice != counter.invoiceNumber()))
        v = SaleValues();
    v.invoice = counter.invoiceNumber();
    if (v.customerId != counter.customerId()) {
        v.customerId = counter.customerId();
        v.priceLevel.reset();
    }
    return v;
}

enum class Step { Done, Refused, Waiting };

// The access check of a step. A level that is refused offers the
// supervisor override without waiting for it: the entry waits and goes on
// when the override grants the name, or ends when it is refused.
Step askAccess(const CheckRequest &r, const QString &formName)
{
    if (r.answers.accessGranted.contains(formName))
        return Step::Done;
    std::array<bool, 4> allowed{};
    if (EvaluateAccess(session().gCashierID, formName, &allowed))
        return Step::Done;
    if (!OverrideAvailable())
        return Step::Refused;
    QPointer<QWidget> counter = r.counter.counterWindow();
    requestOverride(allowed, counter, [counter, formName](bool granted) {
        ItemEntryEngine *entry = entryOf(counter);
        if (!entry)
            return;
        if (granted)
            entry->resume([formName](EntryAnswers &a) { a.accessGranted << formName; });
        else
            entry->cancelWaiting(false);
    });
    return Step::Waiting;
}

CheckResult fromStep(Step s) { return s == Step::Waiting ? CheckResult::waiting() : CheckResult::refused(); }

// The manual price: the dialog opens and the entry waits for its amount.
CheckResult askPrice(const CheckRequest &r)
{
    if (const Step s = askAccess(r, "Item Price"); s != Step::Done) {
        frmItemPrice::closeIfOpen();
        return fromStep(s);
    }
    frmItemPrice::open(r.counter.counterWindow());
    return CheckResult::waiting();
}

// The age dialog of the department, when it sets an age.
Step checkAge(const CheckRequest &r)
{
    if (r.answers.ageApproved)
        return Step::Done;
    QString deptName;
    int age = 0;
    try {
        SaleValues &v = valuesOf(r.counter);
        const QString dept = r.product.dept.toLower();
        auto known = v.ageByDept.constFind(dept);
        if (known == v.ageByDept.constEnd()) {
            age = ageLimit(r.product.dept, &deptName);
            v.ageByDept.insert(dept, {age, deptName});
        } else {
            age = known->first;
            deptName = known->second;
        }
    } catch (const DbError &e) {
        ShowDbFailure("The department's age limit could not be read, so the item was not rung.", e,
                      r.counter.counterWindow());
        return Step::Refused;
    }
    if (age <= 0)
        return Step::Done;
    if (const Step s = askAccess(r, "Age Verify"); s != Step::Done)
        return s;
    QPointer<QWidget> counter = r.counter.counterWindow();
    frmAgeVerify::ask(counter, age, "Age Verify for Dept.: " + deptName + " PLU: " + r.counter.codeText(),
                      [counter](bool allowed) {
                          ItemEntryEngine *entry = entryOf(counter);
                          if (!entry)
                              return;
                          if (allowed)
                              entry->resume([](EntryAnswers &a) { a.ageApproved = true; });
                          else
                              entry->cancelWaiting();
                      });
    return Step::Waiting;
}

// The product's message, shown once before the line is rung.
Step showMessage(const CheckRequest &r)
{
    if (r.answers.messageSeen)
        return Step::Done;
    QString message;
    try {
        message = itemMessage(r.product.messageId);
    } catch (const DbError &e) {
        ShowDbFailure("The item's message could not be read, so the item was not rung.", e, r.counter.counterWindow());
        return Step::Refused;
    }
    if (message.isEmpty())
        return Step::Done;
    const QString formName = QStringLiteral("Item Message on screen");
    if (!r.answers.accessGranted.contains(formName))
        Sound::play("ItemMessage.wav");
    if (const Step s = askAccess(r, formName); s != Step::Done)
        return s;
    QPointer<QWidget> counter = r.counter.counterWindow();
    frmItemMessageShow::showFor(counter, r.product.code, message.trimmed(), [counter] {
        if (ItemEntryEngine *entry = entryOf(counter))
            entry->resume([](EntryAnswers &a) { a.messageSeen = true; });
    });
    return Step::Waiting;
}

// Tells the cashier why the plain rules refused the line.
void explainRefusal(const CheckRequest &r, PricingResult::Outcome why)
{
    CounterWorkspace &ws = r.counter;
    switch (why) {
    case PricingResult::Outcome::NotEnoughStock:
        info(ws,
             r.linked ? QStringLiteral("Qty is greater than amount available (TaggedItem:%1)!").arg(r.product.description)
                      : QStringLiteral("Qty is greater than amount available!"),
             "Qty...");
        ws.setCodeText(r.product.onHand.toString());
        ws.selectCode();
        return;
    case PricingResult::Outcome::NotWic:
        if (!Screens::tryOpen(Screens::kNotWic, ws.counterWindow()))
            info(ws, "This item is not WIC approved ", "Not Authorized...");
        break;
    case PricingResult::Outcome::NoPrice:
        info(ws,
             QStringLiteral("%1 has no price at this customer's price level, so it was not rung.")
                 .arg(r.product.description.isEmpty() ? r.product.code : r.product.description),
             "Price...");
        break;
    default: return;
    }
    ws.setCodeText({});
    ws.focusCode();
}

} // namespace

bool weighing(CounterWorkspace &counter)
{
    CounterBase *c = baseOf(counter);
    return c && ScaleWeighing::of(c).flag;
}

int customerPriceLevel(const CounterWorkspace &counter)
{
    const QVariant v = counter.walkIn()
        ? gConn().scalar(R"(SELECT "PriceLevel" FROM "Customers" WHERE "CustomerNumber" = ?
                            ORDER BY "CustomerID" LIMIT 1)",
                         {QStringLiteral("0")})
        : gConn().scalar(R"(SELECT "PriceLevel" FROM "Customers" WHERE "CustomerID" = ?)",
                         {counter.customerId().trimmed().toLongLong()});
    if (v.isValid()) {
        bool ok = false;
        const int level = v.toString().trimmed().toInt(&ok);
        if (ok && level >= 1 && level <= 10)
            return level;
    }
    return 1;
}

CheckResult StoreItemChecks::check(const CheckRequest &r)
{
    const Product &p = r.product;
    CheckResult result;

    // 1. The scale.
    Quantity qty = r.qty;
    if (!r.linked && p.scale && StationSettings::isOn(StationSettings::kUseScale)) {
        if (!r.answers.weight) {
            CounterBase *c = baseOf(r.counter);
            if (!c)
                return CheckResult::refused();
            return ScaleWeighing::of(c).request() ? CheckResult::waiting() : CheckResult::refused();
        }
        qty = *r.answers.weight;
        result.qty = qty;
        result.qtyText = DeviceFormats::weightText(qty);
    }

    // 2 to 4 and 7: the plain rules, with what the database says.
    // A manual price: the dialog's answer, or the amount typed before "@"
    // (a currency amount, handed over as it is).
    std::optional<Money> typed = r.answers.price;
    if (!typed && !r.linked && r.atAmount > Money())
        typed = r.atAmount;
    PricingInput in{p,
                    qty,
                    r.linked,
                    r.embedded,
                    r.embeddedPrice,
                    1,
                    typed,
                    r.counter.wicMode(),
                    StationSettings::isOn(StationSettings::kSaleBelowZero),
                    Quantity()};
    SaleValues &values = valuesOf(r.counter);
    try {
        if (!r.embedded) {
            if (!values.priceLevel)
                values.priceLevel = customerPriceLevel(r.counter);
            in.priceLevel = *values.priceLevel;
        }
    } catch (const DbError &e) {
        ShowDbFailure("The customer's price level could not be read, so the item was not rung.", e,
                      r.counter.counterWindow());
        return CheckResult::refused();
    }
    try {
        if (p.taxed) {
            if (!values.taxRate)
                values.taxRate = storeTaxRate();
            in.storeTaxRate = *values.taxRate;
        }
    } catch (const DbError &e) {
        ShowDbFailure("The store's tax rate could not be read, so the item was not rung.", e,
                      r.counter.counterWindow());
        return CheckResult::refused();
    }
    const PricingResult priced = priceLine(in);
    if (priced.outcome == PricingResult::Outcome::AskPrice)
        return askPrice(r);
    if (priced.outcome != PricingResult::Outcome::Priced) {
        explainRefusal(r, priced.outcome);
        return CheckResult::refused();
    }
    // A price typed before "@" is the manual price dialog's work, under its access check.
    if (priced.manualPrice && !r.answers.price)
        if (const Step s = askAccess(r, "Item Price"); s != Step::Done)
            return fromStep(s);

    // 5. Age, 6. the item message.
    for (Step (*step)(const CheckRequest &) : {checkAge, showMessage})
        if (const Step s = step(r); s != Step::Done)
            return fromStep(s);

    result.outcome = CheckResult::Outcome::Ring;
    result.unitPrice = priced.unitPrice;
    result.taxRate = priced.taxRate;
    return result;
}

} // namespace pos
