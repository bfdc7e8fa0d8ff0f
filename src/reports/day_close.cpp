/*
 * Works out, stores and prints one drawer's day close. `dayCloseFigures` builds the expected cash
 * from the float carried from the drawer's last earlier close (or the float the user entered) plus
 * the day's drawer cash. `saveDayClose` works those figures out again, then deletes, inserts and
 * re-reads the DayClose row inside one transaction, and audits it. `readClose` turns a DayClose
 * row back into a `StoredDayClose`, and the two report builders print that on A4 or on the receipt
 * roll. The note columns follow `kNoteValues` index by index, and an empty workstation stands for
 * the whole shop everywhere.
 */
#include "reports/day_close.h"

#include "audit/audit_trail.h"
#include "data/database.h"
#include "data/dialect.h"
#include "data/trade_model.h"

#include <QJsonObject>
#include <QLocale>
#include <QSqlRecord>
#include <QTextDocument>

namespace velkor {

namespace {

// DayClose column names for the note counts; index i holds the count of kNoteValues[i], so both
// lists must keep the same order and length.
const char* const kNoteColumns[] = {"N5000", "N1000", "N500", "N100", "N50", "N20", "N10"};

// The stored figures, in the order the Z report binds them.
const char* const kFigureColumns[] = {"OpenFloat", "WalkInSales", "WalkInReturns", "WalkInPurch", "WalkInPReturns",
                                      "Received",  "Paid",        "Expenses",      "Expected"};

QString noteColumn(size_t i) {
    return QString::fromLatin1(kNoteColumns[i]);
}

// Rebuilds a stored close from a `SELECT *` row of DayClose, reading every column by name, so
// column order in the table does not matter.
StoredDayClose readClose(const QSqlRecord& r) {
    StoredDayClose c;
    auto number = [&](const char* column) { return r.value(QString::fromLatin1(column)).toDouble(); };
    c.id = r.value(QStringLiteral("CloseID")).toLongLong();
    DayCloseFigures& f = c.figures;
    f.day = Dialect::readDate(r.value(QStringLiteral("Dat")));
    f.workstation = r.value(QStringLiteral("CompN")).toString();
    f.openingFloat = number("OpenFloat");
    f.cash.walkInSales = number("WalkInSales");
    f.cash.walkInReturns = number("WalkInReturns");
    f.cash.walkInPurchases = number("WalkInPurch");
    f.cash.walkInPurchaseReturns = number("WalkInPReturns");
    f.cash.received = number("Received");
    f.cash.paid = number("Paid");
    f.cash.expenses = number("Expenses");
    c.count.byNotes = r.value(QStringLiteral("ByNotes")).toInt() != 0;
    for (size_t i = 0; i < kNoteValues.size(); ++i)
        c.count.notes[i] = r.value(noteColumn(i)).toLongLong();
    c.count.coins = number("Coins");
    c.counted = number("Counted");
    // The one-sum field is filled from the stored total, so a close counted as one sum reads back
    // with its sum and `count.counted()` gives the same figure as `counted`.
    c.count.sum = c.counted;
    c.difference = number("Difference");
    c.note = r.value(QStringLiteral("Note")).toString();
    c.userId = r.value(QStringLiteral("USRID")).toLongLong();
    // ClosedAt is stored as epoch seconds, so it is turned back into a local date-time here.
    c.closedAt = QDateTime::fromSecsSinceEpoch(r.value(QStringLiteral("ClosedAt")).toLongLong());
    return c;
}

// The whole shop's drawer is stored as an empty tag, never as null: it is matched by value.
QString drawerKey(const QString& workstation) {
    // `CompN = ?` never matches a NULL in SQL, so every read and write binds this non-null key for
    // the whole shop.
    return workstation.isEmpty() ? QStringLiteral("") : workstation;
}

// Whole currency units with English group separators, e.g. 12345.6 is shown as "12,346".
QString money(double v) {
    return QLocale(QLocale::English).toString(v, 'f', 0);
}

} // namespace

// Counted by notes, the count is coins plus each note value times its count. For example 2 x 5000,
// 3 x 100 and 45 in coins gives 10000 + 300 + 45 = 10345. Counted as one sum, the notes and coins
// are ignored and `sum` is returned.
double DrawerCount::counted() const {
    if (!byNotes)
        return sum;
    double total = coins;
    for (size_t i = 0; i < kNoteValues.size(); ++i)
        total += double(kNoteValues[i]) * double(notes[i]);
    return total;
}

// Uses only closes dated strictly before `day`, taking the latest of them, so re-closing the same
// day never carries that day's own count.
std::optional<double> carriedFloat(Database& db, const QDate& day, const QString& workstation) {
    const QVariant counted =
        db.scalar(QStringLiteral("SELECT Counted FROM DayClose WHERE CompN = ? AND Dat < ? ORDER BY Dat DESC LIMIT 1"),
                  {drawerKey(workstation), day});
    // An invalid result is treated as "no earlier close", and the caller then falls back to the
    // entered float.
    if (!counted.isValid())
        return std::nullopt;
    return counted.toDouble();
}

DayCloseFigures dayCloseFigures(Database& db, const QDate& day, const QString& workstation, double enteredFloat) {
    DayCloseFigures f;
    f.day = day;
    f.workstation = workstation;
    const std::optional<double> carried = carriedFloat(db, day, workstation);
    f.floatCarried = carried.has_value();
    // The entered float is used only when nothing was carried, and `floatCarried` records which of
    // the two was used.
    f.openingFloat = carried.value_or(enteredFloat);
    f.cash = drawerCash(db, day, workstation);
    return f;
}

// Collects the CompN tag of every document table dated on `day`: each trade kind's master table
// plus CustAcc, SuppAcc and Expenses.
QStringList drawerWorkstations(Database& db, const QDate& day) {
    QStringList from;
    for (const TradeKind& k : tradeKinds())
        from << QStringLiteral("SELECT CompN FROM %1 WHERE Dat = ?").arg(k.masterTable);
    for (const char* table : {"CustAcc", "SuppAcc", "Expenses"})
        from << QStringLiteral("SELECT CompN FROM %1 WHERE Dat = ?").arg(QLatin1String(table));
    QStringList out;
    // Each sub-select has its own placeholder, so the day is bound once per sub-select; with N
    // trade kinds that is N + 3 binds. Null and empty tags are dropped because the whole shop is
    // always offered separately.
    for (const QSqlRecord& r : db.rows(
             QStringLiteral("SELECT DISTINCT t.CompN AS CompN FROM (%1) t WHERE t.CompN IS NOT NULL AND t.CompN <> '' "
                            "ORDER BY t.CompN")
                 .arg(from.join(QStringLiteral(" UNION ALL "))),
             QVariantList(from.size(), day)))
        out << r.value(QStringLiteral("CompN")).toString();
    return out;
}

// Only the first matching row is read; a day and drawer are expected to have one close, since
// `saveDayClose` deletes before it inserts.
std::optional<StoredDayClose> storedDayClose(Database& db, const QDate& day, const QString& workstation) {
    const QList<QSqlRecord> found =
        db.rows(QStringLiteral("SELECT * FROM DayClose WHERE Dat = ? AND CompN = ?"), {day, drawerKey(workstation)});
    if (found.isEmpty())
        return std::nullopt;
    return readClose(found.first());
}

StoredDayClose saveDayClose(Database& db, const QDate& day, const QString& workstation, double enteredFloat,
                            const DrawerCount& count, const QString& note, qint64 userId) {
    Transaction tx(db);
    // The figures are worked out again inside the transaction rather than taken from the window,
    // so the stored expected sum matches the documents at the moment of saving.
    const DayCloseFigures f = dayCloseFigures(db, day, workstation, enteredFloat);
    const double counted = count.counted();
    // Deleting first is what turns a second close of the same day and drawer into a replacement
    // rather than a second row.
    db.run(QStringLiteral("DELETE FROM DayClose WHERE Dat = ? AND CompN = ?"), {day, drawerKey(workstation)});
    QStringList columns{QStringLiteral("Dat"), QStringLiteral("CompN")};
    QVariantList values{day, drawerKey(workstation)};
    for (const char* c : kFigureColumns)
        columns << QString::fromLatin1(c);
    // These values must follow `kFigureColumns` one for one; adding a figure means changing both,
    // or values land in the wrong columns.
    values << f.openingFloat << f.cash.walkInSales << f.cash.walkInReturns << f.cash.walkInPurchases
           << f.cash.walkInPurchaseReturns << f.cash.received << f.cash.paid << f.cash.expenses << f.expected();
    columns << QStringLiteral("ByNotes");
    values << (count.byNotes ? 1 : 0);
    for (size_t i = 0; i < kNoteValues.size(); ++i) {
        columns << noteColumn(i);
        // A close counted as one sum stores zero note counts and zero coins, so only the Counted
        // column carries its total.
        values << (count.byNotes ? count.notes[i] : 0);
    }
    columns << QStringLiteral("Coins") << QStringLiteral("Counted") << QStringLiteral("Difference")
            << QStringLiteral("Note") << QStringLiteral("USRID");
    // Difference is counted less expected: expected 50,000 and counted 49,500 store -500, i.e. a
    // shortage.
    values << (count.byNotes ? count.coins : 0.0) << counted << counted - f.expected() << note.trimmed() << userId;
    // ClosedAt is written by the dialect's SQL expression for the current epoch seconds, not
    // bound; the placeholder list is sized to the bound values.
    db.run(QStringLiteral("INSERT INTO DayClose (%1, ClosedAt) VALUES (%2, %3)")
               .arg(columns.join(QStringLiteral(", ")), QStringList(values.size(), QStringLiteral("?")).join(u','),
                    db.dialect().epochSecondsNow()),
           values);
    // Reading the row back supplies its CloseID and ClosedAt; a missing row throws before the
    // audit and the commit.
    const std::optional<StoredDayClose> stored = storedDayClose(db, day, workstation);
    if (!stored)
        throw DbError("The day's close was not stored.");
    recordAudit(db, {AuditAction::dayClosed,
                     QStringLiteral("Day Close"),
                     {},
                     {},
                     auditJson(QJsonObject{{QStringLiteral("day"), day.toString(Qt::ISODate)},
                                           {QStringLiteral("drawer"), drawerName(workstation)},
                                           {QStringLiteral("expected"), f.expected()},
                                           {QStringLiteral("counted"), counted},
                                           {QStringLiteral("difference"), counted - f.expected()}})});
    // Commit is reached only after the insert, the re-read and the audit have all succeeded.
    tx.commit();
    return *stored;
}

QString drawerName(const QString& workstation) {
    return workstation.isEmpty() ? QStringLiteral("Whole shop") : workstation;
}

// The report query selects the figure, note, coins, counted, difference and note columns of this
// one close by its CloseID; the labels carry the day, the drawer and who closed it.
ReportRequest dayCloseReport(const StoredDayClose& c, const QString& userName) {
    QStringList columns;
    for (const char* column : kFigureColumns)
        columns << QString::fromLatin1(column);
    for (const char* column : kNoteColumns)
        columns << QString::fromLatin1(column);
    columns << QStringLiteral("Coins") << QStringLiteral("Counted") << QStringLiteral("Difference")
            << QStringLiteral("Note");
    ReportRequest r;
    r.layout = QStringLiteral("rptDayClose");
    r.statement = QStringLiteral("SELECT %1 FROM DayClose WHERE CloseID = ?").arg(columns.join(QStringLiteral(", ")));
    r.binds = {c.id};
    r.labels = {
        {QStringLiteral("Label1"),
         QStringLiteral("Day: %1").arg(c.figures.day.toString(QStringLiteral("dd-MMM-yyyy")))},
        {QStringLiteral("Label2"), QStringLiteral("Drawer: %1").arg(drawerName(c.figures.workstation))},
        {QStringLiteral("Label3"),
         QStringLiteral("Closed by %1 at %2").arg(userName, c.closedAt.toString(QStringLiteral("dd-MMM-yyyy hh:mm")))},
    };
    return r;
}

RollReceipt dayCloseRoll(Database& db, const StoredDayClose& c, const QString& userName, ReceiptPaper paper) {
    // Builds one two-cell table row with both cells HTML-escaped; `bold` wraps the caption and the
    // value alike.
    auto row = [](const QString& caption, const QString& value, bool bold = false) {
        const QString b = bold ? QStringLiteral("<b>") : QString(), e = bold ? QStringLiteral("</b>") : QString();
        return QStringLiteral("<tr><td>%1%2%3</td><td align=\"right\">%1%4%3</td></tr>")
            .arg(b, caption.toHtmlEscaped(), e, value.toHtmlEscaped());
    };
    QString expected = row(QStringLiteral("Opening float"), money(c.figures.openingFloat));
    for (DrawerPart part : kDrawerParts)
        expected += row(drawerPartName(part), money(drawerPartAmount(c.figures.cash, part)));
    expected += row(QStringLiteral("Expected"), money(c.figures.expected()), true);
    QString counted;
    if (c.count.byNotes) {
        // Notes with a zero count are left off the roll, and coins are shown only for a close
        // counted by notes.
        for (size_t i = 0; i < kNoteValues.size(); ++i)
            if (c.count.notes[i] != 0)
                counted += row(QStringLiteral("%1 x %2").arg(kNoteValues[i]).arg(c.count.notes[i]),
                               money(double(kNoteValues[i]) * double(c.count.notes[i])));
        counted += row(QStringLiteral("Coins"), money(c.count.coins));
    }
    counted += row(QStringLiteral("Counted"), money(c.counted), true);
    counted += row(QStringLiteral("Difference"), money(c.difference), true);
    const QString table = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\">%1</table>");
    // Heading, then the expected table, then the counted table, then the note; the note block is
    // left out when the note is blank after trimming.
    const QString html =
        QStringLiteral("%1<hr><div><b>DAY CLOSE (Z REPORT)</b><br>Day: %2<br>Drawer: %3<br>Closed by %4 at %5</div><hr>"
                       "%6<hr>%7%8")
            .arg(rollHeadingHtml(db), c.figures.day.toString(QStringLiteral("dd-MMM-yyyy")),
                 drawerName(c.figures.workstation).toHtmlEscaped(), userName.toHtmlEscaped(),
                 c.closedAt.toString(QStringLiteral("dd-MMM-yyyy hh:mm")), table.arg(expected), table.arg(counted),
                 c.note.trimmed().isEmpty()
                     ? QString()
                     : QStringLiteral("<hr><div>Note: %1</div>").arg(c.note.trimmed().toHtmlEscaped()));
    return layOutRoll(html, paper);
}

} // namespace velkor
