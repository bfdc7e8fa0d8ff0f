#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

namespace velkor {

// ComputerTag: a workstation's computer tag, at most kComputerTagLength characters.
enum class ColumnType { Integer, Real, Text, Text50, ComputerTag, Date, Time, Blob, RowKey };
inline constexpr int kComputerTagLength = 255;

// Every difference between the two engines lives here.
class Dialect {
public:
    virtual ~Dialect() = default;
    virtual QString columnType(ColumnType type) const = 0;
    virtual QString beginWrite() const = 0;           // statement that starts a locked transaction
    virtual QString afterBegin() const { return {}; } // statement run right after it, if any
    virtual bool hasTable(const class Database& db, const QString& table) const = 0;
    // Triggers that add every new device name to DevNames.
    virtual QStringList deviceNameTriggers() const = 0;
    // A statement whose single value changes whenever another connection has committed a
    // change to `tables` of changeCountTriggers since it was last read.
    virtual QString othersChanged() const = 0;
    // What an engine needs to count the statements that change `tables` (none where the
    // engine counts commits itself).
    virtual QStringList changeCountTriggers(const QStringList& tables) const = 0;
    // Settings for a connection that reads a long result in order, a slice at a time: it takes
    // rows in an index's order (sorting only within a group of equal leading keys) rather than
    // sorting the whole result before its first row.
    virtual QStringList firstRowsFirst() const { return {}; }
    // The database server's clock in whole seconds since 1970: one clock for every workstation.
    virtual QString epochSecondsNow() const = 0;
    // The same clock as text, "YYYY-MM-DD HH:MM:SS" in UTC, the same on both engines.
    virtual QString timestampNow() const = 0;
    // Triggers that note in StockChanged every device whose lines or quantity change.
    virtual QStringList stockChangeTriggers() const = 0;
    // The same for a device's opening quantity (StockOpening).
    virtual QStringList openingChangeTriggers() const = 0;
    // Which transaction wrote a stock note: an expression for the running one, and the column
    // that takes it by default. A note is removed only by the transaction that wrote it, or by
    // one that read it before counting the device's lines.
    virtual QString stockNoteWriter() const = 0;
    virtual QString stockNoteWriterColumn() const = 0;

    // Values bound to date and time columns, and read back from them.
    virtual QVariant dateValue(const QDate& d) const = 0;
    virtual QVariant timeValue(const QTime& t) const = 0;
    static QDate readDate(const QVariant& v);
    static QTime readTime(const QVariant& v);

    // "col LIKE ? ESCAPE '\'": case-insensitive on both engines; the pattern from these
    // helpers makes a typed % or _ match itself.
    static QString like(const QString& column) { return column + QStringLiteral(" LIKE ? ESCAPE '\\'"); }
    static QString containsPattern(const QString& typed);
    static QString startsWithPattern(const QString& typed);
};

} // namespace velkor
