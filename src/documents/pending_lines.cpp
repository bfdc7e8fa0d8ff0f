/*
 * Stores each workstation's unfinished document lines in the kind's pending table, keyed by the
 * workstation tag in CompN, and answers the duplicate-device questions asked while lines are
 * entered. savePendingLine writes lines one at a time and refreshes the workstation's session in
 * the same transaction. pendingLines and the grid statement read them back, and a delete renumbers
 * the remaining lines. The device checks combine the pending table with pendingLineHolds, so
 * another workstation's lines count only while its window is alive.
 */
#include "documents/pending_lines.h"
#include "data/database.h"
#include "data/query_ops.h"
#include "documents/document_kind.h"
#include "documents/pending_sessions.h"

#include <QRandomGenerator>

#include <algorithm>
#include <QSqlQuery>
#include <QSqlRecord>

namespace velkor {

namespace {

const QString& table(DocumentType type) {
    return documentKind(type).pendingTable;
}

// A null text binds as NULL, which compares as unknown: bind an empty text instead.
QString nonNull(const QString& s) {
    return s.isNull() ? QStringLiteral("") : s;
}

// The columns of a pending line, found by name once per statement.
struct LineColumns {
    // Column positions in the statement's record, found by name; indexOf gives -1 for a column the
    // statement does not return.
    int sno, rndt, pname, cmp, cname, mdid, mdname, qty, cost, sale, ime1, ime2, ime3, ime4, net, itm;

    explicit LineColumns(const QSqlRecord& r)
        : sno(r.indexOf(QStringLiteral("SNO"))), rndt(r.indexOf(QStringLiteral("RNDT"))),
          pname(r.indexOf(QStringLiteral("PName"))), cmp(r.indexOf(QStringLiteral("CMP"))),
          cname(r.indexOf(QStringLiteral("CName"))), mdid(r.indexOf(QStringLiteral("MDID"))),
          mdname(r.indexOf(QStringLiteral("MDName"))), qty(r.indexOf(QStringLiteral("Qty"))),
          cost(r.indexOf(QStringLiteral("Cost"))), sale(r.indexOf(QStringLiteral("Sale"))),
          ime1(r.indexOf(QStringLiteral("IME1"))), ime2(r.indexOf(QStringLiteral("IME2"))),
          ime3(r.indexOf(QStringLiteral("IME3"))), ime4(r.indexOf(QStringLiteral("IME4"))),
          net(r.indexOf(QStringLiteral("Net"))), itm(r.indexOf(QStringLiteral("ITM"))) {}

    // Converts the current row using the positions found once, so a long read does no name lookups
    // per row.
    PendingLine read(const QSqlQuery& q) const {
        PendingLine l;
        l.sno = q.value(sno).toLongLong();
        l.rndt = q.value(rndt).toString();
        l.pname = q.value(pname).toString();
        l.cmp = q.value(cmp).toLongLong();
        l.cname = q.value(cname).toString();
        l.mdid = q.value(mdid).toLongLong();
        l.mdname = q.value(mdname).toString();
        l.qty = q.value(qty).toDouble();
        l.cost = q.value(cost).toDouble();
        l.sale = q.value(sale).toDouble();
        l.ime1 = q.value(ime1).toString();
        l.ime2 = q.value(ime2).toString();
        l.ime3 = q.value(ime3).toString();
        l.ime4 = q.value(ime4).toString();
        l.net = q.value(net).toDouble();
        l.itm = q.value(itm).toLongLong();
        return l;
    }
};

} // namespace

void clearPendingLines(Database& db, DocumentType type, const QString& tag) {
    db.run(QStringLiteral("DELETE FROM %1 WHERE CompN = ?").arg(table(type)), {tag});
}

void savePendingLine(Database& db, DocumentType type, const QString& tag, const PendingLine& l,
                     const QString& replaces) {
    const DocumentKind& k = documentKind(type);
    Transaction tx(db);
    // The key that finds this workstation's existing line; with pendingMatchesSno the number is
    // part of it, so two lines of one code stay separate rows.
    QString where = QStringLiteral("CompN = ? AND RNDT = ?");
    QVariantList key{tag, l.rndt};
    if (k.pendingMatchesSno) {
        where += QStringLiteral(" AND SNO = ?");
        key << l.sno;
    }
    // A recalled line whose code changed has its old row renamed to the new code first, so the
    // update below overwrites that row and it keeps its SNO. A difference in case only is not a
    // change. Binds follow the placeholders: the new code for SET, then the tag, the old code and
    // the number.
    if (!replaces.isEmpty() && replaces.compare(l.rndt, Qt::CaseInsensitive) != 0) {
        QString recalled = QStringLiteral("CompN = ? AND RNDT = ?");
        QVariantList binds{l.rndt, tag, replaces};
        if (k.pendingMatchesSno) {
            recalled += QStringLiteral(" AND SNO = ?");
            binds << l.sno;
        }
        db.run(QStringLiteral("UPDATE %1 SET RNDT = ? WHERE %2").arg(table(type), recalled), binds);
    }
    // With no matching row, a bare row is inserted and the update below fills every other column.
    // Example: if the line shows 5 but nextNumber returns 7, the row gets 7.
    if (rowCount(db, table(type), where, key) == 0) {
        // The number shown may have been taken meanwhile by another workstation's line.
        const qint64 sno = std::max(l.sno, nextNumber(db, table(type), QStringLiteral("SNO")));
        db.run(QStringLiteral("INSERT INTO %1 (CompN, SNO, RNDT) VALUES (?, ?, ?)").arg(table(type)),
               {tag, sno, l.rndt});
        // Only then is the key's last bind the number; without pendingMatchesSno it is the code,
        // which stays as it is.
        if (k.pendingMatchesSno)
            key.last() = sno;
    }
    // Only the company name, model name and first IMEI are trimmed; the other texts are stored as
    // given.
    QString set = QStringLiteral("CMP = ?, CName = ?, MDID = ?, MDName = ?, Cost = ?, Sale = ?, IME1 = ?, IME2 = ?, "
                                 "IME3 = ?, IME4 = ?, PName = ?, Qty = ?, Net = ?");
    QVariantList binds{l.cmp,
                       l.cname.trimmed(),
                       l.mdid,
                       l.mdname.trimmed(),
                       l.cost,
                       l.sale,
                       l.ime1.trimmed(),
                       l.ime2,
                       l.ime3,
                       l.ime4,
                       l.pname,
                       l.qty,
                       l.net};
    if (k.writesItm) {
        set += QStringLiteral(", ITM = ?");
        binds << l.itm;
    }
    // The SET binds come first and the key binds after them, matching the placeholder order.
    db.run(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table(type), set, where), binds + key);
    keepPendingSessionAlive(db, type, tag);
    tx.commit();
}

void deletePendingLine(Database& db, DocumentType type, const QString& tag, qint64 sno) {
    Transaction tx(db);
    db.run(QStringLiteral("DELETE FROM %1 WHERE CompN = ? AND SNO = ?").arg(table(type)), {tag, sno});
    db.run(QStringLiteral("UPDATE %1 SET SNO = SNO - 1 WHERE SNO > ? AND CompN = ?").arg(table(type)), {sno, tag});
    tx.commit();
}

std::vector<PendingLine> pendingLines(Database& db, DocumentType type, const QString& tag) {
    std::vector<PendingLine> out;
    db.read(
        QStringLiteral("SELECT SNO, RNDT, PName, CMP, CName, MDID, MDName, Qty, Cost, Sale, IME1, IME2, IME3, IME4, "
                       "Net, ITM FROM %1 WHERE CompN = ? ORDER BY SNO")
            .arg(table(type)),
        {tag}, [&](QSqlQuery& q) {
            const LineColumns columns(q.record());
            while (q.next())
                out.push_back(columns.read(q));
        });
    return out;
}

PendingTotals pendingTotals(Database& db, DocumentType type, const QString& tag) {
    PendingTotals t;
    t.count = rowCount(db, table(type), QStringLiteral("CompN = ?"), {tag});
    auto sum = [&](const char* col) {
        return sumColumn(db, QStringLiteral("SELECT %1 FROM %2 WHERE CompN = ?").arg(QLatin1String(col), table(type)),
                         {tag});
    };
    t.cost = sum("Cost");
    t.sale = sum("Sale");
    t.net = sum("Net");
    return t;
}

QString pendingGridStatement(DocumentType type) {
    if (type == DocumentType::Purchase)
        return QStringLiteral("SELECT SNO, RNDT, PName, CMP, CName, MDID, MDName, Qty, Cost, Sale, IME1, IME2, IME3, "
                              "IME4, Net, ITM FROM %1 WHERE CompN = ? ORDER BY SNO DESC")
            .arg(table(type));
    // Same columns in the same order as the Purchase statement, only with header aliases, so
    // pendingColumnShown's single list fits both.
    return QStringLiteral("SELECT SNO, RNDT, PName AS \"Product Name\", CMP, CName AS \"Company\", MDID, "
                          "MDName AS \"Model Name\", Qty, Cost, Sale, IME1, IME2, IME3, IME4, Net, ITM "
                          "FROM %1 WHERE CompN = ? ORDER BY SNO DESC")
        .arg(table(type));
}

bool pendingColumnShown(DocumentType type, int column) {
    // The grid statement's columns, in its order.
    static const QStringList columns{
        QStringLiteral("SNO"),   QStringLiteral("RNDT"), QStringLiteral("PName"),  QStringLiteral("CMP"),
        QStringLiteral("CName"), QStringLiteral("MDID"), QStringLiteral("MDName"), QStringLiteral("Qty"),
        QStringLiteral("Cost"),  QStringLiteral("Sale"), QStringLiteral("IME1"),   QStringLiteral("IME2"),
        QStringLiteral("IME3"),  QStringLiteral("IME4"), QStringLiteral("Net"),    QStringLiteral("ITM")};
    static const QStringList hiddenInPurchase{QStringLiteral("CMP"), QStringLiteral("MDID")};
    static const QStringList hiddenFromStock{QStringLiteral("CMP"),  QStringLiteral("MDID"), QStringLiteral("Cost"),
                                             QStringLiteral("IME3"), QStringLiteral("IME4"), QStringLiteral("ITM")};
    // Columns are 1-based, so column 1 is SNO and 0 or anything past 16 is not shown. Example:
    // column 9 is Cost, shown for Purchase and hidden for the other kinds.
    if (column < 1 || column > columns.size())
        return false;
    const QStringList& hidden = type == DocumentType::Purchase ? hiddenInPurchase : hiddenFromStock;
    return !hidden.contains(columns.at(column - 1));
}

qint64 nextPendingLineNumber(Database& db, DocumentType type) {
    return nextNumber(db, table(type), QStringLiteral("SNO"));
}

int pendingLinesWithDevice(Database& db, DocumentType type, const QString& code, const QString& ownTag,
                           bool ownLinesCount) {
    // Binds: the code, then the tag twice, once to exclude this workstation's lines and once for
    // the holds condition's own-tag test. The exclusion makes that test never true, so only live
    // windows of other workstations count.
    if (!ownLinesCount)
        return rowCount(db, table(type) + QStringLiteral(" t"),
                        QStringLiteral("t.RNDT = ? AND t.CompN <> ? AND ") +
                            pendingLineHolds(db, type, QStringLiteral("t")),
                        {code, nonNull(ownTag), nonNull(ownTag)});
    // Here the tag is bound only for the holds condition, so all of this workstation's lines count
    // along with those of live windows.
    return rowCount(db, table(type) + QStringLiteral(" t"),
                    QStringLiteral("t.RNDT = ? AND ") + pendingLineHolds(db, type, QStringLiteral("t")),
                    {code, nonNull(ownTag)});
}

bool imeiInStock(Database& db, const QString& imei, const QString& ownCode) {
    return rowCount(db, QStringLiteral("QDevDetail"),
                    QStringLiteral("(IME1 = ? OR IME2 = ? OR IME3 = ? OR IME4 = ?) AND Qty > 0 AND RNDT <> ?"),
                    {imei, imei, imei, imei, nonNull(ownCode)}) > 0;
}

std::optional<QString> pendingPurchaseHolder(Database& db, const QString& imei, const QString& ownTag,
                                             const QString& ownCode) {
    // Binds: the IMEI for the four columns, then the tag and code that exclude the line being
    // written back, then the tag again for pendingLineHolds. When several lines match, the tag of
    // the lowest SNO is returned; it can be this workstation's own when another of its lines
    // carries the IMEI.
    const QList<QSqlRecord> rows = db.rows(
        QStringLiteral("SELECT t.CompN AS CompN FROM %1 t WHERE (t.IME1 = ? OR t.IME2 = ? OR t.IME3 = ? OR t.IME4 = ?) "
                       "AND NOT (t.CompN = ? AND t.RNDT = ?) AND ")
                .arg(table(DocumentType::Purchase)) +
            pendingLineHolds(db, DocumentType::Purchase, QStringLiteral("t")) + QStringLiteral(" ORDER BY t.SNO"),
        {imei, imei, imei, imei, nonNull(ownTag), nonNull(ownCode), nonNull(ownTag)});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().value(QStringLiteral("CompN")).toString();
}

bool imeiOnPendingPurchase(Database& db, const QString& imei, const QString& ownTag, const QString& ownCode) {
    return pendingPurchaseHolder(db, imei, ownTag, ownCode).has_value();
}

QString randomDeviceCode(Database& db) {
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    static const QString digits = QStringLiteral("0123456789");
    QRandomGenerator* rng = QRandomGenerator::global();
    for (;;) {
        QString code;
        code += letters.at(rng->bounded(26));
        // After the leading capital, each of the 19 remaining places is a digit or a capital with
        // even odds.
        while (code.size() < 20) {
            if (rng->bounded(2) == 0)
                code += digits.at(rng->bounded(10));
            else
                code += letters.at(rng->bounded(26));
        }
        // A new code is drawn until no Devices row already has it; the loop has no other exit.
        if (rowCount(db, QStringLiteral("Devices"), QStringLiteral("RNDT = ?"), {code}) == 0)
            return code;
    }
}

} // namespace velkor
