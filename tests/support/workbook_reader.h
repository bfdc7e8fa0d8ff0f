/*
 * Reads an .xlsx back through the unzip command and Qt's XML stream reader, so tests can check
 * what a spreadsheet program would see. The Workbook constructor makes three passes in a fixed
 * order: shared strings, then styles, then the first worksheet, since worksheet cells refer to
 * shared strings by position and to styles by index. Styles are flattened into one entry per
 * cellXfs record, holding bold, the left border, whether all four edges match, alignment and a
 * custom number format. Lookups by reference such as "B2" give default values for cells that are
 * absent.
 */
#pragma once

// What a spreadsheet program would read back from an .xlsx: cells, styles and widths.
#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace velkor::test {

inline QByteArray unzipped(const QString& file, const QString& member) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    // Waits up to 30 seconds; a timeout or a nonzero exit ends the whole test run through qFatal.
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        qFatal("unzip failed for %s", qPrintable(member));
    return unzip.readAllStandardOutput();
}

// What a spreadsheet program would read back from the workbook.
struct Workbook {
    struct Cell {
        QString text;
        bool number = false;
        bool formula = false;
        int style = 0;
    };
    struct Style {
        bool bold = false;
        QString border;        // style of the left edge ("thin", "hair", or empty)
        bool allEdges = false; // left, right, top and bottom alike
        QString horizontal;    // "left", "center", "right" or empty (general)
        QString numberFormat;  // a custom number format's code, empty for the built-in ones
    };
    QHash<QString, Cell> cells; // "A1" -> cell
    QHash<int, double> widths;  // 1-based column -> width
    QList<Style> styles;        // by cell style index

    // An absent cell has style 0, so it gets the first style, or a default Style when the list is
    // empty.
    Style styleOf(const QString& ref) const { return styles.value(cells.value(ref).style); }
    QString text(const QString& ref) const { return cells.value(ref).text; }
    // A date cell: a number shown through a day-month-year format.
    QDate date(const QString& ref) const {
        const Cell cell = cells.value(ref);
        // Only numbers with exactly the dd-mmm-yyyy custom format count as dates; anything else
        // gives a null QDate.
        if (!cell.number || styleOf(ref).numberFormat != QLatin1String("dd-mmm-yyyy"))
            return {};
        // Serial days count from 30 Dec 1899, the spreadsheet date origin: a serial of 2 gives 1
        // Jan 1900, and any fraction of a day is dropped by the cast.
        return QDate(1899, 12, 30).addDays(qint64(cell.text.toDouble()));
    }

    explicit Workbook(const QString& file) {
        QStringList shared;
        QXmlStreamReader s(unzipped(file, QStringLiteral("xl/sharedStrings.xml")));
        while (!s.atEnd()) {
            s.readNext();
            // Each t element is one shared string, so its position in this list is the index a
            // worksheet cell's value names.
            if (s.isStartElement() && s.name() == QLatin1String("t"))
                shared << s.readElementText();
        }

        QXmlStreamReader st(unzipped(file, QStringLiteral("xl/styles.xml")));
        QList<bool> fontsBold;
        QList<QPair<QString, bool>> borders;
        QHash<int, QString> numberFormats;
        QString section, edge;
        QStringList edgeStyles;
        while (!st.atEnd()) {
            st.readNext();
            const auto name = st.name().toString();
            if (st.isStartElement()) {
                // Entering one of these lists sets section, which decides what the font, border
                // and xf elements below mean; the end tag of the same name clears it.
                if (name == "fonts" || name == "borders" || name == "cellXfs" || name == "cellStyleXfs")
                    section = name;
                else if (name == "numFmt")
                    numberFormats[st.attributes().value("numFmtId").toInt()] =
                        st.attributes().value("formatCode").toString();
                else if (section == "fonts" && name == "font")
                    fontsBold << false;
                else if (section == "fonts" && name == "b")
                    fontsBold.last() = true;
                else if (section == "borders" && name == "border")
                    edgeStyles.clear();
                else if (section == "borders" &&
                         (name == "left" || name == "right" || name == "top" || name == "bottom"))
                    edgeStyles << st.attributes().value("style").toString();
                else if (section == "cellXfs" && name == "xf") {
                    Style style;
                    // An xf's fontId, borderId and numFmtId index what was gathered earlier in
                    // this file; a built-in format has no numFmt record and gives an empty code.
                    style.bold = fontsBold.value(st.attributes().value("fontId").toInt());
                    const auto b = borders.value(st.attributes().value("borderId").toInt());
                    style.border = b.first;
                    style.allEdges = b.second;
                    style.numberFormat = numberFormats.value(st.attributes().value("numFmtId").toInt());
                    styles << style;
                } else if (section == "cellXfs" && name == "alignment")
                    styles.last().horizontal = st.attributes().value("horizontal").toString();
            } else if (st.isEndElement()) {
                if (section == "borders" && name == "border")
                    borders << qMakePair(edgeStyles.value(0),
                                         edgeStyles.size() == 4 && edgeStyles.count(edgeStyles.value(0)) == 4);
                if (name == section)
                    section.clear();
            }
        }

        QXmlStreamReader ws(unzipped(file, QStringLiteral("xl/worksheets/sheet1.xml")));
        QString ref;
        while (!ws.atEnd()) {
            ws.readNext();
            if (!ws.isStartElement())
                continue;
            const auto name = ws.name().toString();
            // A col record covers min to max, so min 2, max 4 and width 18 set columns 2, 3 and 4
            // to 18.
            if (name == "col") {
                const int min = ws.attributes().value("min").toInt();
                const int max = ws.attributes().value("max").toInt();
                for (int c = min; c <= max; ++c)
                    widths[c] = ws.attributes().value("width").toDouble();
            } else if (name == "c") {
                // ref keeps the current cell so the f and v elements nested in it land on that
                // cell.
                ref = ws.attributes().value("r").toString();
                Cell cell;
                cell.style = ws.attributes().value("s").toInt();
                // A cell without a t attribute holds a number; any other cell's value is read as a
                // shared string index.
                cell.number = ws.attributes().value("t").isEmpty();
                cells[ref] = cell;
            } else if (name == "f") {
                cells[ref].formula = true;
            } else if (name == "v") {
                Cell& cell = cells[ref];
                const QString v = ws.readElementText();
                // A number keeps its raw text, such as "1234567"; a value of "3" on a string cell
                // gives the fourth shared string.
                cell.text = cell.number ? v : shared.value(v.toInt());
            }
        }
    }
};

} // namespace velkor::test
