#include "catalogue.h"

#include "money.h"
#include "report.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pos {

namespace {
const QString kPopup = QStringLiteral("~ReportPopup");
const QString kFiles = QStringLiteral("~ReportFiles");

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
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("The report catalogue %1 cannot be read: %2").arg(path, f.errorString());
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    const QString file = QFileInfo(path).fileName();

    struct PendingRow {
        const TableDef *table = nullptr;
        int line = 0;
        std::vector<std::pair<QString, QString>> values;
    };
    std::vector<PendingRow> rows;
    QString *continued = nullptr;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        const QString bare = line.trimmed();
        if (bare.isEmpty() || bare.startsWith('#'))
            continue;
        if (line.front().isSpace()) {
            if (!continued)
                return QStringLiteral("%1, line %2: an indented line follows no column.").arg(file).arg(i + 1);
            if (!continued->isEmpty())
                *continued += '\n';
            *continued += bare;
            continue;
        }
        if (bare.startsWith('[')) {
            const QString name = bare.mid(1, bare.size() - 2);
            if (!bare.endsWith(']') || (name != kPopup && name != kFiles))
                return QStringLiteral("%1, line %2: a row starts with [~ReportPopup] or [~ReportFiles].").arg(file).arg(i + 1);
            rows.push_back({Schema::table(name), i + 1, {}});
            continued = nullptr;
            continue;
        }
        const int colon = line.indexOf(':');
        if (rows.empty() || colon < 1)
            return QStringLiteral("%1, line %2: write \"Column: value\" inside a row.").arg(file).arg(i + 1);
        const QString column = line.left(colon).trimmed();
        PendingRow &row = rows.back();
        const bool known = std::any_of(row.table->columns.begin(), row.table->columns.end(),
                                       [&](const ColumnDef &c) { return c.name == column; });
        if (!known)
            return QStringLiteral("%1, line %2: %3 has no column \"%4\".").arg(file).arg(i + 1).arg(row.table->name, column);
        row.values.push_back({column, line.mid(colon + 1).trimmed()});
        continued = &row.values.back().second;
    }

    try {
        Transaction tx(db);
        for (const PendingRow &row : rows) {
            Row values;
            for (const auto &[column, text] : row.values) {
                const auto def = std::find_if(row.table->columns.begin(), row.table->columns.end(),
                                              [&](const ColumnDef &c) { return c.name == column; });
                auto v = columnValue(def->type, text);
                if (!v)
                    return QStringLiteral("%1, row of line %2: \"%3\" is not a value of %4.")
                        .arg(file).arg(row.line).arg(text, column);
                values.push_back({column, *v});
            }
            db.insert(row.table->name, values);
        }
        tx.commit();
    } catch (const DbError &e) {
        return QStringLiteral("%1: the catalogue rows were not stored: %2").arg(file, e.text());
    }
    return {};
}

QString EnsureReportCatalogue(Database &db)
{
    try {
        if (db.scalar(R"(SELECT COUNT(*) FROM "~ReportPopup")").toInt() > 0 ||
            db.scalar(R"(SELECT COUNT(*) FROM "~ReportFiles")").toInt() > 0)
            return {};
    } catch (const DbError &e) {
        return QStringLiteral("The report catalogue could not be read: %1").arg(e.text());
    }
    return LoadReportCatalogue(CatalogueFilePath(), db);
}

} // namespace pos
