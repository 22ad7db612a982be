#pragma once
// Turns a catalogue query and the parameter form's choices into SQL with
// "?" marks and the values to bind. No chosen value ever becomes query text.
//
// Placeholders (exact, case-sensitive words of the catalogue's texts; a
// placeholder written inside apostrophes or # marks is taken the same):
//   xoxPassFromDate, xoxPassToDate  the date boxes, bound as dates (date panel shown)
//   xoxParaOperator                 the chosen operator of the fixed list (numeric panel shown)
//   xoxPassNumericPara              the number box, bound as a whole number
//   xoxPassPara1, xoxPassPara2      outside the report's own query: that
//                                   parameter's whole condition, "1 = 1"
//                                   for "All" or no choice (panel shown)
//   xoxFilter                       in the report's query: the condition of
//                                   the list parameters, "1 = 1" for none
// The list parameters' condition is each shown parameter on "Specific" with
// a choice: (field IN (?, ?)) for a multiple choice, (field = ?) for one,
// joined with AND, parameter 1 first; a field written LOWER(...) compares
// without regard to case, each value bound through LOWER(?). A report
// query without xoxFilter gets it where its own WHERE ends (not one inside
// a sub-query): before its GROUP BY, HAVING, WINDOW, ORDER BY, LIMIT or
// OFFSET, else at its end; " AND " after a WHERE of its own (whose
// condition is put in parentheses when it holds an OR of its own), else
// " WHERE ". A query of several selects (UNION ...) without the mark is
// refused with a message, as nothing says which select the choice narrows.
#include <QDate>
#include <QString>
#include <QVariant>

namespace pos {

struct ListChoice {
    bool shown = false;       // the parameter's panel is shown
    bool specific = false;    // "Specific" is selected
    bool multi = false;
    bool isString = false;    // text values; otherwise each must be a whole number
    QString field;            // the column (or expression) it filters
    QVariantList values;      // the chosen values
};

struct ComposeChoices {
    bool dateShown = false;
    QDate from, to;
    bool numericShown = false;
    int operatorIndex = -1;   // 0..5, -1 none
    QString numberText;       // the number box
    ListChoice para1, para2;
};

struct Composed {
    QString sql;
    QVariantList values;
    QString error;            // a chosen value that is not what its parameter takes
    bool ok() const { return error.isEmpty(); }
};

class QueryComposer {
public:
    explicit QueryComposer(ComposeChoices choices) : c_(std::move(choices)) {}

    // A list or sub-report query: every placeholder filled.
    Composed fill(const QString &text) const;
    // The report's own query: dates, operator and number filled, then the
    // list parameters' condition at xoxFilter or where its WHERE ends.
    Composed reportQuery(const QString &text) const;
    // The report's sub-heading: "from - to" when the date panel is shown,
    // then " Criteria : caption : operator text number" when asked.
    QString subHeading(bool printCriteria, const QString &numericCaption) const;

    // The operator list of the numeric panel.
    static QString operatorListText(int index); // "=  (Equal To)" ...
    static QString operatorText(int index);     // " = " ...; "" for none
    // True when the text has WHERE outside parentheses and quotes.
    static bool hasOwnWhere(const QString &sql);
    // The whole number of the number box (its digits; 0 when none).
    static qint64 numberOf(const QString &text);

private:
    Composed expand(const QString &text, bool reportQuery) const;
    // The condition of one list parameter; "" for none.
    QString condition(const ListChoice &p, QVariantList &values, QString &error) const;
    QString filter(QVariantList &values, QString &error) const;
    ComposeChoices c_;
};

} // namespace pos
