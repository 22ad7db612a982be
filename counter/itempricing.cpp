#include "itempricing.h"

#include "countershell.h"
#include "counterdialogs.h"
#include "counterworkspace.h"
#include "db.h"
#include "deviceformats.h"
#include "devicehost.h"
#include "dialogs.h"
#include "frmItemPrice.h"
#include "frmTax.h"
#include "screens.h"
#include "security.h"
#include "serialport.h"
#include "settings.h"
#include "sound.h"
#include "stationsettings.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace pos {

namespace {

void info(CounterWorkspace &ws, const QString &text, const QString &title)
{
    Ui::msgBox(text, Ui::Buttons::Ok, Ui::Icon::Information, title, ws.counterWindow());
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
        WritePortString(QString::fromLatin1(DeviceFormats::scaleRequest(requestText())));
        return true;
    }
    // The weighing is over, however it ended.
    void done()
    {
        flag = false;
        timer_.stop();
        if (StationSettings::isOn(StationSettings::kUseScanner))
            DeviceHost::setScannerPoll(true);
    }

private:
    static QString requestText() { return StationSettings::value(StationSettings::kScaleRequest); }
    void replyDue()
    {
        const QString reply = ReadPortString();
        const auto weight = DeviceFormats::parseScaleReply(reply.toLatin1(), requestText());
        if (!weight || *weight <= Quantity()) {
            done();
            counter_->itemEntry().dropWaiting();
            counter_->setCodeText({});
            info(*counter_, "Scale not responding.", "Scale...");
            counter_->focusCode();
            return;
        }
        counter_->setQtyText(DeviceFormats::weightText(*weight));
        FlushPort();
        counter_->ResumeEntry();
    }
    CounterBase *counter_;
    QTimer timer_;
};

CounterBase *baseOf(CounterWorkspace &ws) { return dynamic_cast<CounterBase *>(ws.counterWindow()); }

// The department's age limit, 0 when none applies.
int ageLimit(const QString &dept, QString *deptName)
{
    try {
        QSqlQuery d = gConn().exec(R"(SELECT "AgeVerify", "Age", "Name" FROM "Depts" WHERE )" +
                                       Database::ciEquals(R"("Name")") + " LIMIT 1",
                                   {dept});
        if (d.next() && d.value(0).toBool()) {
            *deptName = d.value(2).toString();
            return d.value(1).toString().trimmed().toInt();
        }
    } catch (const DbError &) {
    }
    return 0;
}

QString itemMessage(const QString &messageId)
{
    if (messageId.isEmpty())
        return {};
    try {
        const QVariant v = gConn().scalar(R"(SELECT "Name" FROM "ItemMessages" WHERE "IDNumber" = ?)", {messageId});
        if (v.isValid())
            return v.isNull() || v.toString().isEmpty() ? QStringLiteral(" ") : v.toString();
    } catch (const DbError &) {
    }
    return {};
}

// The manual price handshake: the dialog opens and the entry waits for it.
CheckResult askPrice(const CheckRequest &r)
{
    if (!AccessAllowed("Item Price")) {
        frmItemPrice::closeIfOpen();
        return CheckResult::refused();
    }
    frmItemPrice *dlg = frmItemPrice::open(r.counter.counterWindow());
    if (!r.linked && !r.atAmount.isZero()) {
        // A whole amount is typed the way the register takes it (250 is
        // $2.50); an amount with cents is taken as it is (2.99).
        const Money a = r.atAmount;
        const bool whole = a.units() % 10000 == 0;
        const qint64 cents = whole ? a.units() / 10000 : a.roundToCents().units() / 100;
        QPointer<frmItemPrice> p(dlg);
        QTimer::singleShot(0, dlg, [p, cents] {
            if (p) {
                p->typeDigits(QString::number(cents));
                p->OK();
            }
        });
    }
    return CheckResult::waiting();
}

} // namespace

bool weighing(CounterWorkspace &counter)
{
    CounterBase *c = baseOf(counter);
    return c && ScaleWeighing::of(c).flag;
}

int customerPriceLevel(const CounterWorkspace &counter)
{
    try {
        QSqlQuery q = counter.walkIn()
            ? gConn().exec(R"(SELECT "PriceLevel" FROM "Customers" WHERE "CustomerNumber" = '0'
                              ORDER BY "CustomerID" LIMIT 1)")
            : gConn().exec(R"(SELECT "PriceLevel" FROM "Customers" WHERE "CustomerID" = ?)",
                           {counter.customerId().trimmed().toLongLong()});
        if (q.next()) {
            bool ok = false;
            const int level = q.value(0).toString().trimmed().toInt(&ok);
            if (ok && level >= 1 && level <= 10)
                return level;
        }
    } catch (const DbError &) {
    }
    return 1;
}

CheckResult StoreItemChecks::check(const CheckRequest &r)
{
    const Product &p = r.product;
    CounterContext &ctx = counterContext();

    // 1. The scale.
    if (!r.linked && p.scale && StationSettings::isOn(StationSettings::kUseScale)) {
        if (CounterBase *c = baseOf(r.counter)) {
            ScaleWeighing &w = ScaleWeighing::of(c);
            if (w.flag) {
                w.done(); // the weight is in the quantity box
            } else {
                return w.request() ? CheckResult::waiting() : CheckResult::refused();
            }
        }
    }
    // 2. Stock.
    if (!stockAllows(r))
        return CheckResult::refused();
    // 3. WIC.
    if (!r.linked && r.counter.wicMode() && !p.wic) {
        if (!Screens::open("frmNotWic", r.counter.counterWindow()))
            info(r.counter, "This item is not WIC approved ", "Not Authorized...");
        r.counter.setCodeText({});
        r.counter.focusCode();
        return CheckResult::refused();
    }
    // 4. Price.
    Money price;
    if (r.embedded) {
        price = r.embeddedPrice;
    } else {
        price = p.prices[size_t(customerPriceLevel(r.counter) - 1)];
        if (price.isZero()) {
            if (!ctx.gUnitPrice.isZero())
                price = ctx.gUnitPrice;
            else if (p.manualPrice)
                return askPrice(r);
            else {
                info(r.counter,
                     QStringLiteral("%1 has no price at this customer's price level, so it was not rung.")
                         .arg(p.description.isEmpty() ? p.code : p.description),
                     "Price...");
                r.counter.setCodeText({});
                r.counter.focusCode();
                return CheckResult::refused();
            }
        }
    }
    // 5. Age.
    QString deptName;
    if (const int age = ageLimit(p.dept, &deptName); age > 0) {
        if (!AccessAllowed("Age Verify"))
            return CheckResult::refused();
        frmAgeVerify dlg(r.counter.counterWindow());
        dlg.lblAgeAllowed->setText(QString::number(age));
        dlg.setWindowTitle("Age Verify for Dept.: " + deptName + " PLU: " + r.counter.codeText());
        if (!dlg.verify()) {
            r.counter.setCodeText({});
            r.counter.focusCode();
            return CheckResult::refused();
        }
    }
    // 6. Item message.
    if (const QString message = itemMessage(p.messageId); !message.isEmpty()) {
        Sound::play("ItemMessage.wav");
        if (!AccessAllowed("Item Message on screen"))
            return CheckResult::refused();
        frmItemMessageShow dlg(r.counter.counterWindow());
        dlg.Label1->setText(p.code);
        dlg.lblLabelMessage->setText(message.trimmed());
        dlg.exec();
    }
    // 7. Tax.
    Quantity rate;
    if (p.taxed) {
        try {
            rate = storeTaxRate();
        } catch (const DbError &) {
        }
    }
    return CheckResult::ring(price, rate);
}

} // namespace pos
