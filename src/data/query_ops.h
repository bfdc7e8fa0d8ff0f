#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <vector>

namespace velkor {

class Database;

// The shared query operations. A condition is SQL text without the word WHERE whose
// values are '?' placeholders, bound from `binds`; table and field names are the
// program's own constants, never typed text.

int rowCount(Database& db, const QString& table, const QString& condition, const QVariantList& binds = {});
// One more than the largest value of the field, or 1 for an empty table.
qint64 nextNumber(Database& db, const QString& table, const QString& field);
qint64 nextNumberWhere(Database& db, const QString& table, const QString& field, const QString& condition,
                       const QVariantList& binds = {});
// The first row's value (may be null), or the number 0 when no row matches.
QVariant lookupValue(Database& db, const QString& table, const QString& field, const QString& condition,
                     const QVariantList& binds = {});
// The last row's value in the given order; 0 when there is no row. A failing statement throws
// DbError like every other operation.
QVariant lastValue(Database& db, const QString& table, const QString& field, const QString& condition,
                   const QString& order, const QVariantList& binds = {});

// Rows are written or named a slice at a time: one statement, and on a server one round
// trip, per slice instead of per row, with few distinct statements to keep prepared.
inline constexpr qsizetype kRowsPerStatement = 16;
// "?, ?, ?" for `n` values.
QString bindMarks(qsizetype n);
// Calls `slice(first, count)` for consecutive slices of at most kRowsPerStatement of `total` rows.
void forEachSlice(qsizetype total, const std::function<void(qsizetype first, qsizetype count)>& slice);
// `head` ("INSERT INTO T (a, b)") with one VALUES group per row; every row holds the same
// number of values.
void insertRows(Database& db, const QString& head, const std::vector<QVariantList>& rows);

// Items of a selection list: "code     name" (five blanks) with code, else column 0;
// a blank first item when asked; empty when the statement gives no row.
QStringList listItems(Database& db, const QString& statement, bool withCode, bool blankFirst,
                      const QVariantList& binds = {});

// Sum of the first column in double precision; non-numeric and null values add 0.
double sumColumn(Database& db, const QString& statement, const QVariantList& binds = {});
// The same sum as text with exactly two decimals ("12.50").
QString sumColumnFixed2(Database& db, const QString& statement, const QVariantList& binds = {});

// Text of a stored value as the grids show it: numbers as plain digits, null as "0".
QString cellText(const QVariant& value);

// The whole result of a query, as stored and as text, for a grid.
struct GridData {
    QStringList headers;                       // column names as the statement names them
    std::vector<QStringList> rows;             // cells as text; nulls are "0"
    std::vector<std::vector<QVariant>> values; // the same cells as stored

    // The column the statement names so, capitals ignored (the engines fold names
    // differently); -1 when there is none.
    int column(const QString& name) const;
    // A cell by its column's name; null when the row or the column is missing.
    QVariant value(size_t row, const QString& name) const;
    // The same cell as a grid shows it.
    QString text(size_t row, const QString& name) const { return cellText(value(row, name)); }
};
// Per-column conversion of a stored value to its shown text (index counts query columns from 0).
using CellFormatter = std::function<QString(int column, const QVariant& value)>;
// Shows the given columns' dates as "dd-MMM-yyyy" (both engines hand dates back differently).
CellFormatter datesAt(std::vector<int> columns);
// Both throw DbError when the statement fails.
GridData openQuery(Database& db, const QString& statement, const QVariantList& binds = {},
                   const CellFormatter& format = {});
// The same without the texts (rows stays empty), for a grid that makes them as it shows them.
GridData queryValues(Database& db, const QString& statement, const QVariantList& binds = {});
// Puts the query's result in `into`; a failing statement empties `into` before its DbError passes on,
// so a grid never shows rows of an earlier search as if they were the answer.
void refill(GridData& into, const std::function<GridData()>& query);

// A number as plain digits: 12345678, 1234.5, never an exponent.
QString plainNumber(double value);
// The leading number of typed text, or 0 (fields are read this way).
double leadingNumber(const QString& text);
// The code a "code     name" list item begins with, every digit of it (0 when none), so
// codes of any length read back whole.
qint64 codeOfListItem(const QString& item);

// Deletes folder/replacement.jpg, then renames every file whose name contains `find`.
// Errors are ignored step by step.
void renameFiles(const QString& folder, const QString& find, const QString& replacement);

} // namespace velkor
