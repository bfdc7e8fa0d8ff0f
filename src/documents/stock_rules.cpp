/*
 * Works out and checks stock for document entry and posting. inHandForLine gives the units an
 * outgoing line may take from the posted quantity, the reopened document's own stored lines and
 * what pending lines hold. StockMoves gathers, per device and in first-seen order, the quantities
 * of the stored lines a save replaces and of the lines it writes; deviceMoves hands them to
 * SaveStockChange in units of stock, and check then judges the quantities the save left.
 * checkLineQuantity vets each entered line, and receiveKnownHandsets moves a purchase line of a
 * known handset onto that handset's code.
 */
#include "documents/stock_rules.h"
#include "data/database.h"
#include "data/number_rule.h"
#include "documents/document_kind.h"
#include "documents/pending_lines.h"
#include "documents/pending_sessions.h"
#include "documents/posting.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace velkor {

namespace {

// Used when a save raises a handset's quantity above 1 for a kind that does not take from stock.
const QString kHandsetInStock =
    QStringLiteral("This mobile device IME is already present is stock. Cannot receive again.");

// "Line 2, Mobile Device 356789012345678": which line a refusal speaks of.
QString lineLabel(qint64 sno, const QString& name, const QString& imei) {
    QString s = QStringLiteral("Line %1, %2").arg(sno).arg(name.trimmed());
    if (!imei.trimmed().isEmpty())
        s += u' ' + imei.trimmed();
    return s;
}

} // namespace

qint64 inHandForLine(Database& db, DocumentType type, const QString& tag, const QString& code, qint64 editingNumber,
                     qint64 ownSno) {
    const DocumentKind& k = documentKind(type);
    qint64 inHand = db.scalar(QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = ?"), {code}).toLongLong();
    // Only a reopened document adds back its own stored lines for the code, because re-posting
    // replaces them: posted stock 3 and 2 on the stored document give 5 before holds.
    if (editingNumber > 0)
        inHand += db.scalar(QStringLiteral("SELECT COALESCE(SUM(Qty), 0) FROM %1 WHERE %2 = ? AND Rndt = ?")
                                .arg(k.lineTable, k.numberColumn),
                            {editingNumber, code})
                      .toLongLong();
    // Holds are subtracted for both outgoing kinds, each from its own pending table;
    // pendingLineHolds supplies the condition for which rows still hold.
    for (DocumentType outgoing : {DocumentType::SaleInvoice, DocumentType::PurchaseReturn}) {
        const QString& pending = documentKind(outgoing).pendingTable;
        // ownSno is excused only in the pending table of the line's own kind; the other kind's
        // table is given -1 instead.
        const qint64 skipSno = outgoing == type ? ownSno : -1;
        // The bound values follow the placeholders: code for RNDT, tag and skipSno for the
        // excluded line, then tag again for the placeholder in the hold condition.
        inHand -= db.scalar(QStringLiteral("SELECT COALESCE(SUM(t.Qty), 0) FROM %1 t WHERE t.RNDT = ? AND NOT "
                                           "(t.CompN = ? AND t.SNO = ?) AND %2")
                                .arg(pending, pendingLineHolds(db, outgoing, QStringLiteral("t"))),
                            {code, tag, skipSno, tag})
                      .toLongLong();
    }
    // Holds can outrun stock: posted 1 with 3 held gives -2, which is reported as 0.
    return std::max<qint64>(0, inHand);
}

// Keys are lower-cased, so "AB1" and "ab1" share one Move that keeps the first spelling seen. The
// returned reference can be invalidated by a later push_back, so callers use it at once.
StockMoves::Move& StockMoves::move(const QString& code) {
    const QString key = code.toLower();
    const auto it = index_.constFind(key);
    if (it != index_.constEnd())
        return moves_[*it];
    index_.insert(key, moves_.size());
    moves_.push_back(Move{code});
    return moves_.back();
}

void StockMoves::replaced(const QString& code, qint64 sno, double qty) {
    Move& m = move(code);
    // Only the first replaced line's number is kept, and a written line overrides it below.
    if (m.sno == 0)
        m.sno = sno;
    m.oldQty += roundToWhole(qty);
    ++m.oldLines;
    // oldWhole turns false once any replaced quantity is fractional and stays false.
    m.oldWhole = m.oldWhole && qty == double(roundToWhole(qty));
}

void StockMoves::written(const QString& code, qint64 sno, double qty) {
    Move& m = move(code);
    // The first written line's number replaces one taken from replaced lines; later written lines
    // leave it, so a refusal names a line that is on the document when there is one.
    if (!m.onDocument)
        m.sno = sno;
    m.onDocument = true;
    m.newQty += roundToWhole(qty);
    ++m.newLines;
}

std::vector<DeviceStockMove> StockMoves::deviceMoves(int stockSign) const {
    std::vector<DeviceStockMove> out;
    out.reserve(moves_.size());
    for (const Move& m : moves_)
        out.push_back({m.code, stockSign * m.oldQty, stockSign * m.newQty, m.oldLines, m.newLines, m.oldWhole});
    return out;
}

void StockMoves::check(Database& db, const DocumentKind& k, const QHash<QString, qint64>& recounted) const {
    for (const Move& m : moves_) {
        // The save's net change to stock: a kind with stockSign -1 going from 1 unit to 3 gives
        // -2.
        const qint64 delta = k.stockSign * (m.newQty - m.oldQty);
        const auto found = recounted.constFind(m.code.toLower());
        // A device whose stock this save leaves as it was passes.
        if (delta == 0 || found == recounted.constEnd())
            continue;
        const qint64 after = *found;
        // A drop passes while stock stays at 0 or above; a rise passes while stock is at most 1,
        // and a rise above 1 only refuses a handset, checked below.
        if ((delta < 0 && after >= 0) || (delta > 0 && after <= 1))
            continue;
        QSqlQuery q = db.exec(QStringLiteral("SELECT COALESCE(ITM, 0) AS ITM, PName, IME1 FROM Devices WHERE RNDT = ?"),
                              {m.code});
        // A code with no device row is not refused.
        if (!q.next())
            continue;
        const QSqlRecord device = q.record();
        const QString label = lineLabel(m.sno, device.value(QStringLiteral("PName")).toString(),
                                        device.value(QStringLiteral("IME1")).toString());
        if (delta < 0) {
            // Outgoing: what the document may take. Incoming: what it may take back.
            const qint64 inHand = k.stockSign < 0 ? after + m.newQty : after - delta;
            throw PostingRefused(label + QStringLiteral(" : Inhand quantity is : %1").arg(inHand),
                                 QStringLiteral("Qty??"));
        }
        // COALESCE at the query makes a null ITM read as 0, so it counts as a handset too.
        if (device.value(QStringLiteral("ITM")).toLongLong() == 0) // a handset
            throw PostingRefused(label + QStringLiteral(" : ") + (k.fromStock ? k.searchRefusalText : kHandsetInStock),
                                 QStringLiteral("Present"));
    }
}

void checkLineQuantity(const PendingLine& l) {
    const QString label = lineLabel(l.sno, l.pname, l.ime1);
    if (l.qty < 1)
        throw PostingRefused(label + QStringLiteral(" : Enter Quantity Please."), QStringLiteral("Quantity"));
    if (l.qty != double(roundToWhole(l.qty)) || l.qty > double(kMaxQuantity))
        throw PostingRefused(label + QStringLiteral(" : ") +
                                 numberRuleMessage(QStringLiteral("Qty"), NumberKind::Quantity),
                             QStringLiteral("Quantity"));
}

void receiveKnownHandsets(Database& db, const QString& tag, std::vector<PendingLine>& lines) {
    for (PendingLine& l : lines) {
        // Accessory lines (itm not 0) and lines whose code already names a device are left alone.
        if (l.itm != 0 || db.scalar(QStringLiteral("SELECT 1 FROM Devices WHERE RNDT = ?"), {l.rndt}).isValid())
            continue;
        // Up to four IMEIs are tried in order; the first one carried by a handset wins, and among
        // several such handsets the lowest RNDT is taken.
        for (const QString& raw : {l.ime1, l.ime2, l.ime3, l.ime4}) {
            const QString imei = raw.trimmed();
            if (imei.isEmpty())
                continue;
            const QVariant known = db.scalar(
                QStringLiteral("SELECT RNDT FROM Devices WHERE (IME1 = ? OR IME2 = ? OR IME3 = ? OR IME4 = ?) "
                               "AND COALESCE(ITM, 0) = 0 ORDER BY RNDT LIMIT 1"),
                {imei, imei, imei, imei});
            if (!known.isValid())
                continue;
            // The workstation's pending Purchase row is renamed while l.rndt still holds the old
            // code that the WHERE matches, and only then is the line changed.
            db.run(QStringLiteral("UPDATE %1 SET RNDT = ? WHERE CompN = ? AND RNDT = ?")
                       .arg(tradeKind(DocumentType::Purchase).pendingTable),
                   {known, tag, l.rndt});
            l.rndt = known.toString();
            break;
        }
    }
}

} // namespace velkor
