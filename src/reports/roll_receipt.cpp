/*
 * Reads and writes the receipt paper settings in Info rows, and builds a sale or sale-return
 * receipt as HTML. The HTML draws on the document's header row, its lines view and the party's
 * balance row. The receipt is laid out in a QTextDocument sized for a thermal roll and painted
 * onto a paged device or PDF. Layout works in 96-per-inch units with a fixed 3 mm margin. Page
 * height is computed from the laid-out text, and printRollReceipt sets that page on the device
 * before scaling the painter to device resolution. An A4 setting is drawn as an 80 mm roll.
 */
#include "reports/roll_receipt.h"

#include "data/database.h"
#include "data/dialect.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextDocument>

#include <cmath>

namespace velkor {

namespace {

constexpr double kMarginMm = 3;
// The receipt is laid out at 96 units an inch and scaled to the device when drawn.
constexpr double kLayoutDpi = 96;

// Example: an 80 mm roll minus two 3 mm margins is 74 mm, and 74 / 25.4 × 96 ≈ 279.7 layout units.
double mmToLayout(double mm) {
    return mm / 25.4 * kLayoutDpi;
}
double layoutToMm(double units) {
    return units / kLayoutDpi * 25.4;
}

QString esc(const QString& s) {
    return s.toHtmlEscaped();
}

QString plain(double v) {
    // Amounts print with no decimals, rounded: 1234.6 becomes "1235".
    return QString::number(v, 'f', 0);
}

// A receipt is printed for a sale or a sale return.
const TradeKind& receiptKind(DocumentType type) {
    // Any type other than SaleReturn uses the sale invoice's tables and columns.
    return tradeKind(type == DocumentType::SaleReturn ? DocumentType::SaleReturn : DocumentType::SaleInvoice);
}

QString receiptTitle(DocumentType type) {
    return type == DocumentType::SaleReturn ? QStringLiteral("Sale Return") : QStringLiteral("Sale Invoice");
}

// One line of the receipt, as the lines view holds it.
struct ReceiptLine {
    QString name;
    double qty = 0, sale = 0, net = 0;
    int itm = 0;
    QString company, model, ime1, ime2;

    // Each field is read by its column name in the lines view's record.
    explicit ReceiptLine(const QSqlRecord& r)
        : name(r.value(QStringLiteral("PName")).toString()), qty(r.value(QStringLiteral("Qty")).toDouble()),
          sale(r.value(QStringLiteral("Sale")).toDouble()), net(r.value(QStringLiteral("Net")).toDouble()),
          itm(r.value(QStringLiteral("ITM")).toInt()), company(r.value(QStringLiteral("CmpName")).toString()),
          model(r.value(QStringLiteral("MdName")).toString()), ime1(r.value(QStringLiteral("IME1")).toString()),
          ime2(r.value(QStringLiteral("IME2")).toString()) {}

    // A handset is told by its company and model; anything else by its name.
    QString shownName() const {
        // An item with a nonzero ITM shows its name. Otherwise company and model are trimmed and
        // joined by a space, and the name is used only when both are empty: company "A" with a
        // blank model gives "A".
        if (itm != 0)
            return name;
        const QString m = QStringList{company.trimmed(), model.trimmed()}.join(u' ').trimmed();
        return m.isEmpty() ? name : m;
    }
};

QString headingLines(const QStringList& lines) {
    QString html;
    // Blank lines are dropped; each other line is trimmed, escaped and preceded by a line break,
    // so it goes under the bold business name.
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty())
            html += QStringLiteral("<br>") + esc(line.trimmed());
    return html;
}

void setInfo(Database& db, int nbr, const QString& value) {
    // The row is updated first and inserted only when no row was affected, so a missing Info row
    // is created on first save.
    if (db.exec(QStringLiteral("UPDATE Info SET Vallu = ? WHERE nbr = ?"), {value, nbr}).numRowsAffected() == 0)
        db.exec(QStringLiteral("INSERT INTO Info (nbr, Vallu) VALUES (?, ?)"), {nbr, value});
}

} // namespace

ReceiptSettings loadReceiptSettings(Database& db) {
    ReceiptSettings s;
    const QString paper = db.scalar(QStringLiteral("SELECT Vallu FROM Info WHERE nbr = 19")).toString().trimmed();
    // Only "80" and "58" select a roll; anything else, including "A4" or a missing row, leaves the
    // default A4.
    if (paper == QLatin1String("80"))
        s.paper = ReceiptPaper::Roll80;
    else if (paper == QLatin1String("58"))
        s.paper = ReceiptPaper::Roll58;
    s.footer = db.scalar(QStringLiteral("SELECT Vallu FROM Info WHERE nbr = 20")).toString();
    return s;
}

void saveReceiptSettings(Database& db, const ReceiptSettings& s) {
    // Both Info rows are written under one transaction, and the commit is reached only after both
    // writes return.
    Transaction tx(db);
    const QString paper = s.paper == ReceiptPaper::Roll80   ? QStringLiteral("80")
                          : s.paper == ReceiptPaper::Roll58 ? QStringLiteral("58")
                                                            : QStringLiteral("A4");
    setInfo(db, 19, paper);
    setInfo(db, 20, s.footer.trimmed());
    tx.commit();
}

double rollWidthMm(ReceiptPaper paper) {
    switch (paper) {
    case ReceiptPaper::Roll80: return 80;
    case ReceiptPaper::Roll58: return 58;
    case ReceiptPaper::A4: return 0;
    }
    // The switch covers every enumerator; this return only serves a value outside them.
    return 0;
}

RollReceipt rollReceipt(Database& db, DocumentType type, qint64 number, const ReceiptSettings& settings) {
    const TradeKind& k = receiptKind(type);
    // An A4 setting still gets a roll receipt, drawn at 80 mm.
    const ReceiptPaper paper = settings.paper == ReceiptPaper::A4 ? ReceiptPaper::Roll80 : settings.paper;

    QString party, when;
    // When no header row matches the number, party and date stay empty and the code stays -1 for
    // the balance lookup.
    qint64 partyCode = -1;
    QSqlQuery head = db.exec(QStringLiteral("SELECT %1, %2, Dat, STime FROM %3 WHERE %4 = ?")
                                 .arg(k.partyCode, k.partyName, k.masterTable, k.numberColumn),
                             {number});
    if (head.next()) {
        const QSqlRecord h = head.record();
        partyCode = h.value(k.partyCode).toLongLong();
        party = h.value(k.partyName).toString();
        // Date and time read through the dialect and show as day-month-year then hours and
        // minutes, separated by one space.
        when = Dialect::readDate(h.value(QStringLiteral("Dat"))).toString(QStringLiteral("dd-MMM-yyyy")) + u' ' +
               Dialect::readTime(h.value(QStringLiteral("STime"))).toString(QStringLiteral("hh:mm"));
    }
    // Each result is finished before the next statement runs on the same connection.
    head.finish();

    QString rows;
    double total = 0;
    QSqlQuery lines = db.exec(QStringLiteral("SELECT PName, Qty, Sale, Net, ITM, CmpName, MdName, IME1, IME2 FROM %1 "
                                             "WHERE %2 = ? ORDER BY SNO")
                                  .arg(k.linesView, k.numberColumn),
                              {number});
    while (lines.next()) {
        const ReceiptLine line(lines.record());
        // The total is the sum of the stored net amounts, not quantity times price.
        total += line.net;
        QString name = esc(line.shownName());
        // A quantity other than 1 adds quantity and unit price: quantity 2 at 150 shows as "name ×
        // 2 @ 150".
        if (line.qty != 1)
            name += QStringLiteral(" &times; %1 @ %2").arg(plain(line.qty), plain(line.sale));
        rows += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>").arg(name, plain(line.net));
        QStringList imeis;
        // Both IMEI columns are trimmed, and empty or repeated ones are dropped, so the same
        // number in both prints once.
        for (const QString& raw : {line.ime1, line.ime2}) {
            const QString imei = raw.trimmed();
            if (!imei.isEmpty() && !imeis.contains(imei))
                imeis << imei;
        }
        for (const QString& imei : imeis)
            rows += QStringLiteral("<tr><td colspan=\"2\"><small>IMEI %1</small></td></tr>").arg(esc(imei));
    }
    lines.finish();

    QString balance;
    QSqlQuery bal = db.exec(
        QStringLiteral("SELECT Balance FROM %1 WHERE %2 = ? AND Typ = 0").arg(k.partyTable, k.partyCode), {partyCode});
    if (bal.next())
        balance = QStringLiteral("<tr><td>Balance</td><td align=\"right\">%1</td></tr>")
                      .arg(plain(bal.record().value(QStringLiteral("Balance")).toDouble()));
    bal.finish();

    // Data values are escaped here. The line rows were escaped as they were built, and the heading
    // comes from rollHeadingHtml, which escapes its own parts. The footer and its rule appear only
    // when the footer is not blank after trimming.
    const QString html =
        QStringLiteral("%1<hr>"
                       "<div>%2 No. %3<br>%4<br>%5</div><hr>"
                       "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\">%6</table><hr>"
                       "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\">"
                       "<tr><td><b>Total</b></td><td align=\"right\"><b>%7</b></td></tr>%8</table>"
                       "%9")
            .arg(rollHeadingHtml(db), receiptTitle(type), QString::number(number), esc(when), esc(party), rows,
                 plain(total), balance,
                 settings.footer.trimmed().isEmpty()
                     ? QString()
                     : QStringLiteral("<hr><div align=\"center\">%1</div>").arg(esc(settings.footer.trimmed())));
    return layOutRoll(html, paper);
}

QString rollHeadingHtml(Database& db) {
    const QString business = db.scalar(QStringLiteral("SELECT Vallu FROM Info WHERE nbr = 1")).toString();
    const QString address = db.scalar(QStringLiteral("SELECT Vallu FROM Info WHERE nbr = 2")).toString().trimmed();
    const QString contact = db.scalar(QStringLiteral("SELECT Vallu FROM Info WHERE nbr = 3")).toString();
    return QStringLiteral("<div align=\"center\"><b><big>%1</big></b>%2</div>")
        .arg(esc(business), headingLines({address, contact}));
}

RollReceipt layOutRoll(const QString& html, ReceiptPaper requested) {
    // Repeats the A4-to-80 mm choice, since callers may lay out HTML directly.
    const ReceiptPaper paper = requested == ReceiptPaper::A4 ? ReceiptPaper::Roll80 : requested;
    RollReceipt r;
    r.document = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("DejaVu Sans"));
    // 58 mm paper uses 7-point text and 80 mm paper 8.5-point.
    font.setPointSizeF(paper == ReceiptPaper::Roll58 ? 7 : 8.5);
    // Ligatures would turn "fi" into one glyph and break text search in the PDF.
    font.setStyleStrategy(QFont::PreferNoShaping);
    r.document->setDefaultFont(font);
    r.document->setDocumentMargin(0);
    r.document->setHtml(html);
    const double widthMm = rollWidthMm(paper);
    // The text width is the roll width less both side margins.
    r.document->setTextWidth(mmToLayout(widthMm - 2 * kMarginMm));
    // Room under the last line for a printer's own bottom margin and the tear-off bar, rounded up
    // to whole millimetres: the page never ends inside the text.
    const double textMm = layoutToMm(r.document->documentLayout()->documentSize().height());
    const double footMm = layoutToMm(2 * QFontMetricsF(font).lineSpacing());
    // Example: 79.4 mm of text plus 8 mm of foot room plus two 3 mm margins is 93.4 mm, rounded up
    // to a 94 mm page.
    r.pageMm = QSizeF(widthMm, std::ceil(textMm + footMm + 2 * kMarginMm));
    return r;
}

void printRollReceipt(const RollReceipt& receipt, QPagedPaintDevice& device) {
    // ExactMatch keeps the computed size instead of snapping to the nearest standard paper.
    device.setPageSize(QPageSize(receipt.pageMm, QPageSize::Millimeter, QStringLiteral("Roll"), QPageSize::ExactMatch));
    device.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    QPainter painter(&device);
    // The painter maps 96-per-inch layout units to the device: at 300 dpi one unit becomes 3.125
    // device pixels.
    const double scale = device.logicalDpiX() / kLayoutDpi;
    painter.scale(scale, scale);
    receipt.document->drawContents(&painter);
}

bool writeRollReceiptPdf(const RollReceipt& receipt, const QString& path, const QString& title) {
    QPdfWriter writer(path);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Velkor"));
    // At this resolution the painter scale is 300 / 96 = 3.125.
    writer.setResolution(300);
    printRollReceipt(receipt, writer);
    // The painter in printRollReceipt ends when that call returns, which completes the file, so
    // this check sees the written output; a missing or empty file counts as failure.
    return QFile::exists(path) && QFile(path).size() > 0;
}

} // namespace velkor
