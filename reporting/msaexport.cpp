/*
 * Reads one department's products and sales from the store database and writes them as a
 * fixed-width text file. An object owns one named Qt connection: open() must succeed before run(),
 * and the destructor removes it. A run copies all rows into memory inside one transaction, ends
 * that transaction, builds the records while adding up the totals, and only then touches the disk.
 * Failures come back as text in the outcome, with ok set only after the file is committed. A
 * file-wide counter lets tests break the writing at a chosen record.
 */
#include "msaexport.h"

#include "db.h"
#include "dbfailure.h"
#include "money.h"
#include "programstate.h"
#include "reportingcommon.h"
#include "stationsettings.h"
#include "timefmt.h"

#include <QDir>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <vector>

namespace pos {

namespace {
// A function-local static exists from its first use, so the reset step and the setter can reach it
// whatever the order of static initialisation.
int &writeFaultAfter()
{
    static int n = 0;
    return n;
}
const ResetStep kResetMsaFault("tobacco export write fault", [] { writeFaultAfter() = 0; });

// dept is matched against the department columns and flag names a column of Customers. The three
// code texts go into the records unpadded, so a changed one must keep its length (4 for hidCode
// and hidFile, 6 for bidCode) or every later column shifts.
struct KindDef {
    const char *dept, *flag, *folder, *hidCode, *hidFile, *bidCode;
};
const KindDef &defOf(MsaKind k)
{
    static const KindDef tobacco{"MSA", "MSA", "msa", "CIGS", "0001", "003231"};
    static const KindDef smokeless{"MSA2", "MSA2", "msa2", "US  ", "0002", "003211"};
    return k == MsaKind::Tobacco ? tobacco : smokeless;
}

QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }
QString blanks(int n) { return QString(n, QChar(' ')); }
// A column's text: cut to the width, then filled.
QString cut(const QString &text, int width) { return text.left(width); }
// Fills one-character columns; the blank for an empty text keeps the columns after it in place.
QString firstChar(const QString &text) { return text.isEmpty() ? QStringLiteral(" ") : text.left(1); }
// A number column in its plain form; "" for none.
QString plain(const QVariant &v) { return v.isNull() ? QString() : Quantity::fromDb(v).toString(); }

// Carries the driver's error text from select() to the catch in run(), so that a failure in one of
// the three reads ends in the same rollback and message.
class DbFail {
public:
    explicit DbFail(QString reason) : why(std::move(reason)) {}
    QString why;
};

// Values are bound by position, so the list must follow the order of the "?" marks in the text.
QSqlQuery select(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    // Has to be set before the query runs. The rows are read once from first to last, so the
    // driver need not keep them for moving back.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbFail(q.lastError().text());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw DbFail(q.lastError().text());
    return q;
}
} // namespace

// Callers cut the text first when the column has a fixed width, because a longer text passes
// through whole. Lpad0("2.5", 11) puts eight zeros before the three characters.
QString pad(const QString &text, int width) { return text.size() >= width ? text : text + blanks(width - int(text.size())); }
QString Lpad(const QString &text, int width) { return text.size() >= width ? text : blanks(width - int(text.size())) + text; }
QString Lpad0(const QString &text, int width)
{
    return text.size() >= width ? text : QString(width - int(text.size()), QChar('0')) + text;
}

void setMsaWriteFaultAfter(int records) { writeFaultAfter() = records; }

// Qt's connection names are shared by the whole process, and adding a name twice replaces the
// first connection. The UUID gives each export object its own.
MsaExport::MsaExport() : name_(QStringLiteral("msa-readonly-") + QUuid::createUuid().toString(QUuid::Id128)) {}

MsaExport::~MsaExport()
{
    if (QSqlDatabase::contains(name_)) {
        // The handle is a temporary that is gone by the end of the statement. Qt expects no handle
        // to be in use when the connection is removed. The false keeps a closed connection from
        // being opened just to be closed.
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
}

bool MsaExport::isOpen() const { return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen(); }

bool MsaExport::open(QString *why)
{
    const auto target = DbTarget::parse(StationSettings::value(StationSettings::kDbPath));
    if (!target) {
        *why = QStringLiteral("This station has no store database set up.");
        return false;
    }
    // Remembered for run(), which has to begin its transaction differently on each engine.
    postgres_ = target->dialect == Dialect::PostgreSQL;
    QSqlDatabase db = QSqlDatabase::addDatabase(postgres_ ? "QPSQL" : "QSQLITE", name_);
    if (postgres_) {
        db.setDatabaseName(target->dbname);
        // An empty host, user or password is not set, which leaves the choice to the defaults of
        // the PostgreSQL client library.
        if (!target->host.isEmpty())
            db.setHostName(target->host);
        db.setPort(target->port);
        if (!target->user.isEmpty())
            db.setUserName(target->user);
        const QString password = StationSettings::value(StationSettings::kDbPassword);
        if (!password.isEmpty())
            db.setPassword(password);
        db.setConnectOptions("connect_timeout=10");
    } else {
        db.setDatabaseName(target->path);
        // The busy timeout is in milliseconds: a read waits up to ten seconds for a lock held by
        // another connection. The PostgreSQL limit above is ten seconds too, but covers connecting
        // only.
        db.setConnectOptions("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000");
    }
    if (!db.open()) {
        *why = QStringLiteral("The store database (%1) cannot be opened for reading: %2")
                   .arg(target->describe(), db.lastError().databaseText());
        // The local handle must be dropped before the connection is removed, and the message above
        // must be built before that, as it reads the error from the handle. Afterwards isOpen() is
        // false again.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        return false;
    }
    // Makes read-only the default for later transactions of this session. SQLite needs no such
    // step, because its file is opened read-only.
    if (postgres_)
        QSqlQuery(db).exec("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
    return true;
}

QString MsaExport::fileName(const QDate &end) { return end.toString(QStringLiteral("MMddyyyy")) + QStringLiteral(".txt"); }

MsaOutcome MsaExport::run(MsaKind kind, const QDate &start, const QDate &end, const QDate &today)
{
    const KindDef &k = defOf(kind);
    MsaOutcome out;
    const QString folder = ExportFolder(QString::fromLatin1(k.folder));
    // Set before the first check, so a failed outcome also names the file it was meant for.
    out.path = QDir(folder).filePath(fileName(end));
    if (!isOpen()) {
        out.error = QStringLiteral("The store database is not open for the export.");
        return out;
    }
    if (!QDir(folder).exists()) {
        out.error = QStringLiteral("The folder %1 is missing: the file was not written.").arg(QDir::toNativeSeparators(folder));
        return out;
    }
    QSqlDatabase db = QSqlDatabase::database(name_, false);

    // Everything is read first, in one snapshot.
    QSqlRecord store;
    // onHand stays a QVariant so that plain() can tell NULL from a number; NULL gives an empty
    // text and so eleven zeros in the BID record.
    struct ProductRow { QString upc, sku, description, prom, units, promotion, distributer, mpc; QVariant onHand; };
    std::vector<ProductRow> products;
    struct SaleRow { qint64 customer; QString number, shipTo, company, street, city, state, zip, upc, sku; QVariant qty, price; };
    std::vector<SaleRow> sales;
    // Under PostgreSQL's default level each SELECT would see its own state of the data; REPEATABLE
    // READ holds one state for all three. In SQLite a plain BEGIN takes its snapshot at the first
    // SELECT, and the later ones share it.
    QSqlQuery(db).exec(postgres_ ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY" : "BEGIN");
    try {
        QSqlQuery s = select(db, R"(SELECT "VendorID", "LocationName", "AddressOne", "City", "State", "ZipCode", "Country",
                                    "ContactLast", "ContactFirst", "ContactNumber", "InventoryResubmission" FROM "LocationInfo")",
                             {});
        // Only the first row is used. Without one the record stays empty and col() below yields
        // empty texts, so the store columns come out blank.
        if (s.next())
            store = s.record();
        QSqlQuery p = select(db, QStringLiteral(R"(SELECT "UPCCode", "SKU", "ItemDescription", "PromDescrip", "Units",
                                                  "Promotion", "DistributerShip", "MPC", "OnHand" FROM "Inventory"
                                                  WHERE LOWER("DeparmentID") = LOWER(?) ORDER BY "UPCCode")"),
                             {QString::fromLatin1(k.dept)});
        while (p.next()) {
            ProductRow r;
            r.upc = p.value(0).toString();
            r.sku = p.value(1).toString();
            r.description = p.value(2).toString();
            r.prom = p.value(3).toString();
            r.units = p.value(4).toString();
            r.promotion = p.value(5).toString();
            r.distributer = p.value(6).toString();
            r.mpc = p.value(7).toString();
            r.onHand = p.value(8);
            products.push_back(r);
        }
        // The grouping further down relies on this order: rows of one customer, and within it of
        // one UPC, must be adjacent. The invoice and detail numbers come last so that the final
        // row of a group is its latest by number. The flag is a column name, which cannot be
        // bound, so it is quoted into the text. Both end dates are included.
        QSqlQuery l = select(db, QStringLiteral(R"(SELECT c."CustomerID", c."custnumber", c."shiptonumber", c."CompanyName",
                                                  c."StreetShip", c."CityShip", c."StateShip", c."ZipCodeShip",
                                                  p."UPCCode", p."SKU", d."Qty", d."UnitPrice"
                                                  FROM "Customers" c
                                                  JOIN "Invoices" i ON i."CustomerID" = c."CustomerID"
                                                  JOIN "InvoiceDetails" d ON d."OrderID" = i."InvoiceID"
                                                  JOIN "Inventory" p ON LOWER(p."UPCCode") = LOWER(d."ProductID")
                                                  WHERE c.%1 = TRUE AND c."CustomerID" <> 0
                                                    AND i."OrderDate" >= ? AND i."OrderDate" <= ?
                                                    AND LOWER(d."DeptID") = LOWER(?)
                                                  ORDER BY c."CustomerID", p."UPCCode", i."InvoiceID", d."InvoiceDetailID")")
                                     .arg(Database::quote(QString::fromLatin1(k.flag))),
                             {dateToDb(start), dateToDb(end), QString::fromLatin1(k.dept)});
        while (l.next()) {
            SaleRow r;
            r.customer = l.value(0).toLongLong();
            // Result columns 1 to 9 go into the fields in the order of the SELECT list; a change
            // there needs the same change in this array.
            for (int i = 1; i <= 9; ++i) {
                QString *texts[] = {&r.number, &r.shipTo, &r.company, &r.street, &r.city, &r.state, &r.zip, &r.upc, &r.sku};
                *texts[i - 1] = l.value(i).toString();
            }
            r.qty = l.value(10);
            r.price = l.value(11);
            sales.push_back(r);
        }
    } catch (const DbFail &e) {
        // The queries belong to the try block and are already destroyed here, so no open statement
        // stands in the way of the rollback. The outcome gets a general message, while the
        // driver's own text goes to the log.
        QSqlQuery(db).exec("ROLLBACK");
        out.error = QStringLiteral("The tobacco sales could not be read; please try again.");
        LogDbFailure(out.error, DbError(e.why));
        return out;
    }
    // Nothing was written, so a rollback simply ends the snapshot; it is released before the
    // slower work of building and writing the file.
    QSqlQuery(db).exec("ROLLBACK");

    auto col = [&](const char *name) { return store.isEmpty() ? QString() : store.value(name).toString(); };
    QStringList records;
    const QString vendor = col("VendorID");
    // A vendor number shorter than 8 characters is trimmed before it is filled: " 123" becomes
    // "123" and five blanks. A longer one is cut to its first 8. With each part at its stated
    // width the record is 337 characters long.
    records << QStringLiteral("HID") + pad(cut(vendor, 8).size() < 8 ? vendor.trimmed() : cut(vendor, 8), 8) +
                   QString::fromLatin1(k.hidCode) + ' ' + 'W' + ymd(end) + pad(cut(col("LocationName"), 32), 32) +
                   pad(cut(col("AddressOne"), 90), 90) + pad(cut(col("City"), 25), 25) + pad(cut(col("State"), 2), 2) +
                   pad(cut(col("ZipCode"), 9), 9) + pad(cut(col("Country"), 3), 3) + pad(cut(col("ContactLast"), 20), 20) +
                   pad(cut(col("ContactFirst"), 20), 20) + blanks(5) + pad(cut(col("ContactNumber"), 10), 10) +
                   blanks(75) + "0001" + "0000" + QString::fromLatin1(k.hidFile) + ymd(today) +
                   firstChar(col("InventoryResubmission"));
    Quantity onHandTotal;
    for (const ProductRow &p : products) {
        // The UPC is filled with blanks and the SKU with zeros, both to 14 and both on the left.
        // The record is 261 characters long.
        records << QStringLiteral("BID") + Lpad(cut(p.upc, 14), 14) + Lpad0(cut(p.sku, 14), 14) +
                       pad(cut(p.description, 50), 50) + pad(cut(p.prom, 50), 50) + Lpad0(cut(p.units, 6), 6) +
                       firstChar(p.promotion) + blanks(6) + QString::fromLatin1(k.bidCode) + blanks(26) +
                       firstChar(p.distributer) + pad(cut(p.mpc, 10), 10) + blanks(60) + "003" +
                       Lpad0(cut(plain(p.onHand), 11), 11);
        // Adds the stored value, not the text cut to 11 characters. The sum is printed for the
        // smokeless kind only.
        onHandTotal += Quantity::fromDb(p.onHand);
    }
    Quantity totalQty;
    Money priceTotal;
    // The loop head has no increment: the innermost loop moves i. It always takes at least one
    // row, since the first row of a group matches itself, so the outer loops cannot stall.
    for (size_t i = 0; i < sales.size();) {
        const SaleRow &first = sales[i];
        const QString number = pad(cut(first.number, 8), 8), shipTo = pad(cut(first.shipTo, 8), 8);
        records << QStringLiteral("SID") + number + shipTo + blanks(8) + pad(cut(first.company, 32), 32) + blanks(8) +
                       pad(cut(first.street, 90), 90) + pad(cut(first.city, 25), 25) + pad(cut(first.state, 2), 2) +
                       pad(cut(first.zip, 9), 9);
        ++out.customers;
        // One PUR record per UPC of the customer. Rows A 2 at 5.00, A 3 at 5.50 and B 1 at 4.00
        // give two records: A with quantity 5 and price 5.50, and B with quantity 1 and price
        // 4.00. They count as one customer and three lines.
        while (i < sales.size() && sales[i].customer == first.customer) {
            const SaleRow &groupFirst = sales[i];
            Quantity groupQty;
            const SaleRow *last = &groupFirst;
            while (i < sales.size() && sales[i].customer == first.customer && sales[i].upc == groupFirst.upc) {
                groupQty += Quantity::fromDb(sales[i].qty);
                totalQty += Quantity::fromDb(sales[i].qty);
                priceTotal += Money::fromDb(sales[i].price);
                last = &sales[i];
                ++i;
            }
            const QString price = Lpad0(cut(plain(last->price), 11), 11);
            records << QStringLiteral("PUR") + number + shipTo + blanks(8) + Lpad0(cut(groupFirst.sku, 14), 14) +
                           blanks(61) + "001" + Lpad0(groupQty.toString(), 11) +
                           (kind == MsaKind::Tobacco ? blanks(14) : QStringLiteral("002")) + price;
        }
    }
    out.products = int(products.size());
    // Counts the sale rows read, not the PUR records, which can be fewer.
    out.lines = int(sales.size());
    // The tobacco kind leaves 18 blanks where the smokeless one writes "003" and a 15-character
    // total, so the column keeps its width in both.
    records << QStringLiteral("TOT") + pad(cut(vendor, 8), 8) + ymd(end) + Lpad0(QString::number(out.products), 9) +
                   Lpad0(QString::number(out.customers), 9) + Lpad0(QString::number(out.lines), 9) + blanks(40) + "001" +
                   Lpad0(totalQty.toString(), 15) + "002" +
                   Lpad0(Quantity::fromUnits(priceTotal.units()).toString(), 15) +
                   (kind == MsaKind::Tobacco ? blanks(18) : QStringLiteral("003") + Lpad0(onHandTotal.toString(), 15));

    QSaveFile f(out.path);
    if (!f.open(QIODevice::WriteOnly)) {
        out.error = QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(out.path), f.errorString());
        return out;
    }
    int written = 0;
    for (const QString &r : std::as_const(records)) {
        // The line end is written out and the file is not opened in text mode, so no platform
        // changes it. Latin-1 gives one byte per character, which keeps the column positions valid
        // in bytes.
        const QByteArray bytes = r.toLatin1() + "\r\n";
        // With a fault after 2, records 1 and 2 are written and the message names record 3. A
        // short write takes the same path.
        if ((writeFaultAfter() > 0 && written == writeFaultAfter()) || f.write(bytes) != bytes.size()) {
            f.cancelWriting();
            out.error = QStringLiteral("The file %1 could not be written to the end (record %2): the earlier file is kept.")
                            .arg(QDir::toNativeSeparators(out.path))
                            .arg(written + 1);
            return out;
        }
        ++written;
    }
    // Until this succeeds the records are only in a temporary file. Problems in flushing or
    // replacing the target show up here, so the result has to be checked before ok is set.
    if (!f.commit()) {
        out.error = QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(out.path), f.errorString());
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace pos
