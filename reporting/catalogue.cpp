#include "catalogue.h"

#include "money.h"
#include "report.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

namespace pos {

namespace {
const QString kPopup = QStringLiteral("~ReportPopup");
const QString kFiles = QStringLiteral("~ReportFiles");
// The column that marks a shipped row with its catalogue's version (empty:
// a row the store added, or one shipped before the catalogue had a version).
const QString kVersionColumn = QStringLiteral("CatalogueVersion");

ListParameter readList(const QSqlRecord &r, const QString &p)
{
    auto t = [&](const char *c) { return r.value(p + QLatin1String(c)).toString(); };
    auto b = [&](const char *c) { return r.value(p + QLatin1String(c)).toBool(); };
    ListParameter l;
    l.Required = b("Required");
    l.Caption = t("Caption");
    l.DatabaseField = t("DatabaseField");
    l.DefaultValue = t("DefaultValue");
    l.SQL = t("SQL");
    l.Compulsory = b("Compulsory");
    l.IsMultiSelect = b("IsMultiSelect");
    l.FilterRequired = b("FilterRequired");
    l.FilterFieldName = t("FilterFieldName");
    l.FilterCondition = t("FilterCondition");
    l.IDColumn = r.value(p + "IDColumn").toInt();
    l.HideIDInPopup = b("HideIDInPopup");
    l.IsIDString = b("IsIDString");
    l.ColCaptions = t("ColCaptions");
    l.HideColumns = t("HideColumns");
    return l;
}

// A value of the file as the column stores it.
std::optional<QVariant> columnValue(ColType type, const QString &text)
{
    const QString v = text.trimmed();
    switch (type) {
    case ColType::Bool: {
        const QString l = v.toLower();
        if (l == "yes" || l == "true")
            return QVariant(true);
        if (l == "no" || l == "false" || l.isEmpty())
            return QVariant(false);
        return std::nullopt;
    }
    case ColType::Int: {
        if (v.isEmpty())
            return QVariant(QMetaType::fromType<qlonglong>());
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        return ok ? std::optional<QVariant>(n) : std::nullopt;
    }
    case ColType::Fixed: {
        if (v.isEmpty())
            return QVariant(QMetaType::fromType<qlonglong>());
        auto q = Quantity::fromText(v);
        return q ? std::optional<QVariant>(q->toDb()) : std::nullopt;
    }
    default:
        return QVariant(text);
    }
}

// A catalogue file read: its version and its rows as the tables store them.
struct CatalogueText {
    QString file;      // the file's name, for the faults
    int version = 0;   // its "Version:" line; 0 when it has none
    struct Entry {
        const TableDef *table = nullptr;
        Row values;
    };
    std::vector<Entry> rows;
    QString fault;     // what is wrong with it, with its line
    // The form numbers it has rows of.
    QVariantList forms() const
    {
        QVariantList out;
        for (const Entry &e : rows)
            for (const auto &[column, value] : e.values)
                if (column == QLatin1String("FormID") && !value.isNull() && !out.contains(value))
                    out << value;
        return out;
    }
};

CatalogueText readCatalogue(const QString &path)
{
    CatalogueText out;
    out.file = QFileInfo(path).fileName();
    const QString &file = out.file;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        out.fault = QStringLiteral("The report catalogue %1 cannot be read: %2").arg(path, f.errorString());
        return out;
    }
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');

    struct PendingRow {
        const TableDef *table = nullptr;
        int line = 0;
        std::vector<std::pair<QString, QString>> values;
    };
    std::vector<PendingRow> rows;
    QString *continued = nullptr;
    auto fail = [&out](const QString &why) {
        out.fault = why;
        return out;
    };
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        const QString bare = line.trimmed();
        if (bare.isEmpty() || bare.startsWith('#'))
            continue;
        if (line.front().isSpace()) {
            if (!continued)
                return fail(QStringLiteral("%1, line %2: an indented line follows no column.").arg(file).arg(i + 1));
            if (!continued->isEmpty())
                *continued += '\n';
            *continued += bare;
            continue;
        }
        if (bare.startsWith('[')) {
            const QString name = bare.mid(1, bare.size() - 2);
            if (!bare.endsWith(']') || (name != kPopup && name != kFiles))
                return fail(QStringLiteral("%1, line %2: a row starts with [~ReportPopup] or [~ReportFiles].")
                                .arg(file)
                                .arg(i + 1));
            rows.push_back({Schema::table(name), i + 1, {}});
            continued = nullptr;
            continue;
        }
        const int colon = line.indexOf(':');
        const QString column = line.left(colon).trimmed();
        if (rows.empty() && colon > 0 && column == QLatin1String("Version")) {
            // The catalogue's own version, before its first row.
            bool ok = false;
            out.version = line.mid(colon + 1).trimmed().toInt(&ok);
            if (!ok || out.version < 1)
                return fail(QStringLiteral("%1, line %2: the version is a whole number from 1.").arg(file).arg(i + 1));
            continue;
        }
        if (rows.empty() || colon < 1)
            return fail(QStringLiteral("%1, line %2: write \"Column: value\" inside a row.").arg(file).arg(i + 1));
        PendingRow &row = rows.back();
        const bool known = std::any_of(row.table->columns.begin(), row.table->columns.end(),
                                       [&](const ColumnDef &c) { return c.name == column; });
        if (!known)
            return fail(
                QStringLiteral("%1, line %2: %3 has no column \"%4\".").arg(file).arg(i + 1).arg(row.table->name, column));
        row.values.push_back({column, line.mid(colon + 1).trimmed()});
        continued = &row.values.back().second;
    }

    for (const PendingRow &row : rows) {
        CatalogueText::Entry entry{row.table, {}};
        for (const auto &[column, text] : row.values) {
            const auto def = std::find_if(row.table->columns.begin(), row.table->columns.end(),
                                          [&](const ColumnDef &c) { return c.name == column; });
            auto v = columnValue(def->type, text);
            if (!v)
                return fail(QStringLiteral("%1, row of line %2: \"%3\" is not a value of %4.")
                                .arg(file)
                                .arg(row.line)
                                .arg(text, column));
            entry.values.push_back({column, *v});
        }
        out.rows.push_back(std::move(entry));
    }
    return out;
}

// Writes the catalogue's rows in one transaction, marked with its version
// when it has one, after `makeRoom` (when given) has cleared the rows they
// replace; `makeRoom` returning false leaves everything as it was.
QString storeRows(const CatalogueText &c, Database &db, const std::function<bool()> &makeRoom = {})
{
    const QString &file = c.file;
    try {
        Transaction tx(db);
        if (makeRoom && !makeRoom())
            return {};
        for (const CatalogueText::Entry &row : c.rows) {
            Row values = row.values;
            if (c.version > 0)
                values.push_back({kVersionColumn, c.version});
            db.insert(row.table->name, values);
        }
        tx.commit();
    } catch (const DbError &e) {
        return QStringLiteral("%1: the catalogue rows were not stored: %2").arg(file, e.text());
    }
    return {};
}

// What the store holds of the catalogue: whether it has rows at all, and
// the newest shipped version among them (0: none is marked).
struct StoredCatalogue {
    bool empty = true;
    int version = 0;
    bool current(int shipped) const { return !empty && version >= shipped; }
};
StoredCatalogue storedCatalogue(Database &db)
{
    const QSqlRecord r = db.firstRow(QStringLiteral(R"(SELECT COUNT(*), MAX(v) FROM (
                                       SELECT "%1" AS v FROM "~ReportPopup" UNION ALL
                                       SELECT "%1" FROM "~ReportFiles") AS catalogue)")
                                         .arg(kVersionColumn));
    return {r.value(0).toLongLong() == 0, r.value(1).toInt()};
}

// Takes the shipped rows out of the way of a newer catalogue (inside its
// transaction): the rows marked with a version, and the store's own popup
// row of a form number the new catalogue ships (the table keys it). A
// store whose rows carry no version yet counts every row of a form number
// the catalogue ships as shipped. False when the store is current by now.
bool clearShippedRows(const CatalogueText &shipped, Database &db)
{
    // The upgrade's lock (the version row): of several stations opening the
    // store with a newer program, one replaces the rows and the others then
    // find them current.
    db.exec(R"(UPDATE "SchemaVersion" SET "Version" = "Version")");
    const StoredCatalogue stored = storedCatalogue(db);
    if (stored.current(shipped.version))
        return false;
    const QVariantList forms = shipped.forms();
    QStringList marks;
    for (int i = 0; i < forms.size(); ++i)
        marks << QStringLiteral("?");
    const QString ofShippedForms =
        forms.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral(R"("FormID" IN (%1))").arg(marks.join(", "));
    for (const QString &table : {kPopup, kFiles}) {
        const bool byForm = stored.version == 0 || table == kPopup;
        QString where = QStringLiteral(R"("%1" IS NOT NULL)").arg(kVersionColumn);
        if (byForm)
            where += QStringLiteral(" OR ") + ofShippedForms;
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(Database::quote(table), where),
                byForm ? forms : QVariantList());
    }
    return true;
}
} // namespace

std::optional<ReportPopupRow> ReadReportPopup(int formId)
{
    const QSqlRecord r = gConn().firstRow(R"(SELECT * FROM "~ReportPopup" WHERE "FormID" = ?)", {formId});
    if (r.isEmpty())
        return std::nullopt;
    ReportPopupRow row;
    row.FormID = r.value("FormID").toInt();
    row.FormDescr = r.value("FormDescr").toString();
    row.FormTitle = r.value("FormTitle").toString();
    row.RequiredSubReport = r.value("RequiredSubReport").toBool();
    row.PrintButtonSQL = r.value("PrintButtonSQL").toString();
    row.SubReportSQL = r.value("SubReportSQL").toString();
    row.ParaDate = r.value("ParaDate").toBool();
    row.ParaDateCaption = r.value("ParaDateCaption").toString();
    row.ParaNumeric1 = r.value("ParaNumeric1").toBool();
    row.ParaNumeric1_Caption = r.value("ParaNumeric1_Caption").toString();
    row.ParaNumeric1_DefaltValue = Quantity::fromDb(r.value("ParaNumeric1_DefaltValue")).units() / fixed::kScale;
    const QVariant op = r.value("ParaNumeric1_DefaltOperatorNumber");
    row.ParaNumeric1_DefaltOperatorNumber = op.isNull() ? 0 : op.toInt();
    row.ParaNumeric1_PrintCriteriaInReport = r.value("ParaNumeric1_PrintCriteriaInReport").toBool();
    row.Para1 = readList(r, "Para1_");
    row.Para2 = readList(r, "Para2_");
    return row;
}

QString CatalogueFilePath() { return QDir(ReportFiles::folder()).filePath("Reports/Catalogue.txt"); }

QString LoadReportCatalogue(const QString &path, Database &db)
{
    const CatalogueText c = readCatalogue(path);
    if (!c.fault.isEmpty())
        return c.fault;
    return storeRows(c, db);
}

QString EnsureReportCatalogue(Database &db)
{
    const CatalogueText shipped = readCatalogue(CatalogueFilePath());
    if (!shipped.fault.isEmpty())
        return shipped.fault;
    try {
        if (storedCatalogue(db).current(shipped.version))
            return {};
    } catch (const DbError &e) {
        return QStringLiteral("The report catalogue could not be read: %1").arg(e.text());
    }
    return storeRows(shipped, db, [&] { return clearShippedRows(shipped, db); });
}

} // namespace pos
