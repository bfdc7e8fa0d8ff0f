// Purchase line entry: new handsets by IMEI, quantity items by code or name.
#include "documents/document_window.h"
#include "data/database.h"
#include "data/dialect.h"
#include "data/query_ops.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/prompter.h"

#include <QLineEdit>
#include <QSqlRecord>
#include <cmath>
#include <limits>

namespace velkor {

namespace {

// The item name a handset line carries. imeiRefused runs its stock test only for lines with this
// name, and a purchase line with no name gets it.
const QString kMobileDevice = QStringLiteral("Mobile Device");

// This uses the same rule as the party code key: a fractional or oversized number binds the lowest
// qint64, not a truncated value.
QVariant numberKey(const QString& text) {
    const double v = leadingNumber(text);
    if (v != std::floor(v) || std::abs(v) > 1e15)
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

} // namespace

void DocumentWindow::codeStep() {
    const QString code = box(17)->text().trimmed();
    // An empty item code means a handset. A random code is made, item mode is switched off and
    // entry moves to the company box.
    if (code.isEmpty()) {
        box(17)->setText(randomDeviceCode(ctx_.db));
        itemMode_ = false;
        focusBox(6);
        return;
    }
    // A code already in Devices switches to item mode. It is copied into the name box so that
    // nameStep's RNDT = ? match can find that device.
    if (rowCount(ctx_.db, QStringLiteral("Devices"), QStringLiteral("RNDT = ?"), {code}) > 0) {
        box(18)->setText(box(17)->text());
        itemMode_ = true;
        nameStep();
        return;
    }
    // An unknown code is kept, and the user types the name next.
    box(18)->clear();
    focusBox(18);
}

void DocumentWindow::closingNameSteps() {
    // These are the handset defaults: the fixed name, quantity 1 and locked, item mode off.
    box(18)->setText(kMobileDevice);
    box(19)->setText(QStringLiteral("1"));
    setEditable(19, false);
    itemMode_ = false;
    focusBox(6);
}

void DocumentWindow::nameStep() {
    const QString name = box(18)->text().trimmed();
    // In item mode the typed name, or a code copied there by codeStep, is matched as an exact RNDT
    // or as a PName containing it.
    if (itemMode_ && !name.isEmpty()) {
        const QList<QSqlRecord> rows = ctx_.db.rows(
            QStringLiteral("SELECT RNDT, PName, CMP, MDID, Cost, Sale, IME1, IME2, IME3, IME4 FROM Devices "
                           "WHERE RNDT = ? OR %1 ORDER BY PName")
                .arg(Dialect::like(QStringLiteral("PName"))),
            {name, Dialect::containsPattern(name)});
        // A single match fills the whole line. companyLookup and modelLookup each run after their
        // code is set, so boxes 7 and 9 get the names.
        if (rows.size() == 1) {
            const QSqlRecord& r = rows.first();
            box(17)->setText(r.value(0).toString());
            box(18)->setText(r.value(1).toString());
            box(6)->setText(cellText(r.value(2)));
            companyLookup();
            // Box 8 is set only after companyLookup, because that call clears boxes 8 and 9 when
            // it settles on one company.
            box(8)->setText(cellText(r.value(3)));
            modelLookup();
            box(15)->setText(cellText(r.value(4)));
            box(16)->setText(cellText(r.value(5)));
            // Items start at quantity 0 with the box editable, so the user must type a quantity
            // before addPurchaseLine accepts the line.
            box(19)->setText(QStringLiteral("0"));
            setEditable(19, true);
            for (int i = 0; i < 4; ++i)
                box(11 + i)->setText(r.value(6 + i).toString());
            focusBox(19);
            // applyPartyLocks runs last and may move focus again, to the name box when the party
            // type is positive.
            applyPartyLocks();
        } else if (rows.isEmpty()) {
            hideLookup();
            focusBox(6);
        } else {
            // The list matches on the name only. Its constant 2 in column 7 sends a pick through
            // onLookupKey to pickPurchaseDevice. Columns 7 (marker) and 8 (IME1) are given zero
            // width.
            lookup_->fill(ctx_.db,
                          QStringLiteral("SELECT RNDT, PName, CMP, MDID, Cost, Sale, 2 AS Ty, IME1, IME2, IME3, IME4 "
                                         "FROM Devices WHERE %1 ORDER BY PName")
                              .arg(Dialect::like(QStringLiteral("PName"))),
                          {Dialect::containsPattern(name)});
            lookup_->setColWidth(7, 0);
            lookup_->setColWidth(8, 0);
            for (int c = 9; c <= 11; ++c) // IME2 to IME4
                lookup_->setColWidth(c, kImeiTwips);
            lookup_->show();
            lookup_->setRow(1);
            lookup_->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    // In item mode an empty name replaces the item code with a fresh random one and turns the line
    // back into a handset.
    if (itemMode_) {
        box(17)->setText(randomDeviceCode(ctx_.db));
        closingNameSteps();
        return;
    }
    // In handset mode a typed name is kept and entry moves on to the company box.
    if (!name.isEmpty()) {
        focusBox(6);
        return;
    }
    // In handset mode with no name, a code is made only when none was typed; then the handset
    // defaults apply.
    if (box(17)->text().trimmed().isEmpty())
        box(17)->setText(randomDeviceCode(ctx_.db));
    closingNameSteps();
}

void DocumentWindow::pickPurchaseDevice(int row) {
    // Grid columns follow the nameStep list: 1 RNDT to 6 Sale, 7 the marker, 8 to 11 IME1 to IME4.
    auto cell = [&](int c) { return lookup_->value(row, c); };
    box(17)->setText(cell(1).toString());
    box(18)->setText(cell(2).toString());
    box(6)->setText(cellText(cell(3)));
    companyLookup();
    // As in nameStep, box 8 is filled only after companyLookup, which would clear it.
    box(8)->setText(cellText(cell(4)));
    modelLookup();
    box(15)->setText(cellText(cell(5)));
    box(16)->setText(cellText(cell(6)));
    box(19)->setText(QStringLiteral("0"));
    for (int i = 0; i < 4; ++i)
        box(11 + i)->setText(cell(8 + i).toString());
    setEditable(19, true);
    lookup_->clearAll();
    lookup_->hide();
    focusBox(19);
}

void DocumentWindow::companyLookup() {
    // A company matches by its number or by a name containing the typed text. A single match
    // clears the model boxes, since models are looked up within one company.
    const QString typed = box(6)->text().trimmed();
    const QString where = QStringLiteral("CMP = ? OR %1").arg(Dialect::like(QStringLiteral("CName")));
    const QVariantList binds{numberKey(box(6)->text()), Dialect::containsPattern(typed)};
    const QList<QSqlRecord> rows =
        ctx_.db.rows(QStringLiteral("SELECT CMP, CName FROM Company WHERE %1 ORDER BY CName").arg(where), binds);
    if (rows.size() == 1) {
        box(6)->setText(cellText(rows.first().value(0)));
        box(7)->setText(rows.first().value(1).toString());
        box(8)->clear();
        box(9)->clear();
        focusBox(8);
    } else if (rows.isEmpty()) {
        modelList_->hide();
    } else {
        // The same grid lists companies or models. The constant in column 3 (1 for a company, 2
        // for a model) lets onModelListKey tell them apart.
        modelList_->fill(ctx_.db,
                         QStringLiteral("SELECT CMP, CName, 1 AS Ty FROM Company WHERE %1 ORDER BY CName").arg(where),
                         binds);
        modelList_->setColWidth(3, 0);
        modelList_->show();
        modelList_->setRow(1);
        modelList_->setFocus(Qt::OtherFocusReason);
    }
}

void DocumentWindow::modelLookup() {
    const QString typed = box(8)->text().trimmed();
    // Models are filtered by the company number bound from box 6, so box 6 must hold a company
    // code for any model to match.
    const QVariant company = numberKey(box(6)->text());
    const QList<QSqlRecord> rows = ctx_.db.rows(
        QStringLiteral("SELECT MdID AS \"ID\", MdName AS \"Model\" FROM DevModels WHERE (MdID = ? OR %1) AND Cmp = ? "
                       "ORDER BY MdName")
            .arg(Dialect::like(QStringLiteral("MdName"))),
        {numberKey(box(8)->text()), Dialect::containsPattern(typed), company});
    if (rows.size() == 1) {
        box(8)->setText(cellText(rows.first().value(0)));
        box(9)->setText(rows.first().value(1).toString());
        // Items leave the quantity open. A handset gets quantity 1, locked, and goes on to the
        // cost box.
        if (itemMode_) {
            setEditable(19, true);
            focusBox(19);
        } else {
            box(19)->setText(QStringLiteral("1"));
            setEditable(19, false);
            focusBox(15);
        }
    } else if (rows.isEmpty()) {
        modelList_->hide();
    } else {
        // The list matches on the model name only, still within the company.
        modelList_->fill(ctx_.db,
                         QStringLiteral("SELECT MdID AS \"ID\", MdName AS \"Model\", 2 AS Ty FROM DevModels "
                                        "WHERE (%1) AND Cmp = ? ORDER BY MdName")
                             .arg(Dialect::like(QStringLiteral("MdName"))),
                         {Dialect::containsPattern(typed), company});
        modelList_->setColWidth(3, 0);
        modelList_->show();
        modelList_->setRow(1);
        modelList_->setFocus(Qt::OtherFocusReason);
    }
}

void DocumentWindow::onModelListKey(int key) {
    // Keys other than 13 and 27 are ignored.
    if (key != 13 && key != 27)
        return;
    const int row = std::max(1, modelList_->row());
    // A row counts as a model when the list has rows and its column 3 marker is not 1. On key 27
    // that sends focus back to the model box, and otherwise to the company box.
    const bool modelRow = modelList_->rows() > 1 && modelList_->value(row, 3).toInt() != 1;
    if (key == 27) {
        modelList_->hide();
        focusBox(modelRow ? 8 : 6);
        return;
    }
    // Key 13 on an empty list just closes it.
    if (modelList_->rows() <= 1) {
        modelList_->hide();
        focusBox(6);
        return;
    }
    if (modelRow) {
        box(8)->setText(cellText(modelList_->value(row, 1)));
        box(9)->setText(modelList_->value(row, 2).toString());
        focusBox(itemMode_ ? 19 : 15);
    } else {
        box(6)->setText(cellText(modelList_->value(row, 1)));
        box(7)->setText(modelList_->value(row, 2).toString());
        box(8)->clear();
        box(9)->clear();
        focusBox(8);
    }
    // Either pick applies the quantity rule of the current mode: editable for items, 1 and locked
    // for handsets.
    if (itemMode_) {
        setEditable(19, true);
    } else {
        box(19)->setText(QStringLiteral("1"));
        setEditable(19, false);
    }
    modelList_->hide();
}

bool DocumentWindow::imeiAlreadyEntered(const QString& imei, int position) {
    // Items carry no IMEI test, and a blank IMEI is never a duplicate.
    if (itemMode_ || imei.isEmpty())
        return false;
    // The line's other IMEI boxes (11 to 14) are compared by exact text. At position 2, for
    // example, boxes 11, 13 and 14 are checked.
    for (int p = 1; p <= 4; ++p)
        if (p != position && box(10 + p)->text() == imei)
            return true;
    // Then the pending purchase lines are asked, with this workstation's tag and the current item
    // code.
    return imeiOnPendingPurchase(ctx_.db, imei, tag(), box(17)->text().trimmed());
}

// The stock and duplicate tests of one IMEI field; a refusal shows its message and
// puts the focus back on the field.
bool DocumentWindow::imeiRefused(int position) {
    // Positions 1 to 4 map to boxes 11 to 14.
    const int self = 10 + position;
    const QString imei = box(self)->text().trimmed();
    // A blank IMEI is no code: it is neither in stock nor entered twice.
    if (imei.isEmpty())
        return false;
    // Only a line named as a handset faces the stock test.
    if (box(18)->text().trimmed() == kMobileDevice && imeiInStock(ctx_.db, imei, box(17)->text().trimmed())) {
        ctx_.prompter.inform(
            this, QStringLiteral("This mobile device IME is already present is stock. Cannot receive again."),
            QStringLiteral("Present"), Icon::Critical);
        focusBox(self);
        return true;
    }
    if (imeiAlreadyEntered(imei, position)) {
        ctx_.prompter.inform(this, QStringLiteral("IMEI already entered. Try another please."),
                             QStringLiteral("Double"), Icon::Critical);
        focusBox(self);
        return true;
    }
    return false;
}

void DocumentWindow::imeiStep(int position) {
    // In item mode Enter on an IMEI box writes the line at once.
    if (itemMode_) {
        addPurchaseLine();
        return;
    }
    // A filled IMEI opens and focuses the next box, while an empty one locks it. This keeps IMEIs
    // from being entered with gaps.
    const int self = 10 + position, next = self + 1;
    if (!box(self)->text().trimmed().isEmpty()) {
        setEditable(next, true);
        focusBox(next);
    } else {
        setEditable(next, false);
    }
    // The tests run after focus has moved, so a refusal pulls focus back to this IMEI box; the
    // result is not needed here.
    imeiRefused(position);
}

// "+" writes the line; a handset's IMEIs pass the same tests as on Enter first, so a
// handset in stock cannot be received twice by skipping them.
void DocumentWindow::plusAddsLine() {
    if (!itemMode_)
        for (int p = 1; p <= 4; ++p)
            if (imeiRefused(p))
                return;
    addPurchaseLine();
}

void DocumentWindow::lastImeiStep() {
    // Enter on the last IMEI box acts exactly as "+".
    plusAddsLine();
}

void DocumentWindow::addPurchaseLine() {
    auto refuse = [&](const char* text, const char* caption, int focus) {
        ctx_.prompter.inform(this, QString::fromLatin1(text), QString::fromLatin1(caption), Icon::Critical);
        focusBox(focus);
    };
    // IMEI1 is required only for handsets.
    if (!itemMode_ && box(11)->text().trimmed().isEmpty())
        return refuse("Enter IMEI1 code please.", "IMEI1", 11);
    // The company, model, cost and sale boxes must each pass requireText; the first failure stops
    // the line.
    for (int n : {6, 7, 8, 9, 15, 16})
        if (!requireText(n))
            return;
    // A missing code, name or quantity is an error for an item, but for a handset it is filled
    // with the defaults.
    if (box(17)->text().trimmed().isEmpty()) {
        if (itemMode_)
            return refuse("Enter Itemcode Please.", "Code", 17);
        box(17)->setText(randomDeviceCode(ctx_.db));
    }
    if (box(18)->text().trimmed().isEmpty()) {
        if (itemMode_)
            return refuse("Enter Item Name Please.", "Name", 18);
        box(18)->setText(kMobileDevice);
    }
    if (leadingNumber(box(19)->text()) == 0) {
        if (itemMode_)
            return refuse("Enter Quantity Please.", "Quantity", 19);
        box(19)->setText(QStringLiteral("1"));
    }
    const double cost = leadingNumber(box(15)->text()), sale = leadingNumber(box(16)->text());
    if (cost == 0)
        return refuse("Enter cost price, please.", "Cost", 15);
    if (sale == 0)
        return refuse("Enter Sale price, please.", "Sale", 16);
    // Equal prices pass: cost 100 with sale 100 is accepted, while sale 99 is refused.
    if (sale < cost)
        return refuse("Cost price should not be greater than sale price, please.", "Invalid Price", 15);
    // The amount is computed before lineFromFields reads the boxes into the line that is saved.
    computeLineAmount();

    // The line is stored as a pending line under this workstation's tag. The grid is rebuilt from
    // the database at the end rather than appended to.
    savePendingLine(ctx_.db, kind_.type, tag(), lineFromFields());
    // The next line number is read back from the pending lines of this document type and shown in
    // box 10.
    nextLine_ = nextPendingLineNumber(ctx_.db, kind_.type);
    box(10)->setText(QString::number(nextLine_));
    // Items clear the whole line and return to the code box. Handsets keep company and model for
    // the next handset and move to the cost box with a new code.
    if (itemMode_) {
        for (int n : {6, 7, 8, 9, 17, 18})
            box(n)->clear();
        box(19)->setText(QStringLiteral("0"));
        setEditable(17, true);
        focusBox(17);
    } else {
        box(19)->setText(QStringLiteral("1"));
        box(18)->setText(kMobileDevice);
        box(17)->setText(randomDeviceCode(ctx_.db));
        focusBox(15);
    }
    for (int n : {15, 16, 11, 12, 13, 14})
        box(n)->clear();
    box(20)->setText(QStringLiteral("0"));
    // A new line marks the document Changed, so print refuses until it is saved, and it drops the
    // recalled state and its colour.
    recalled_ = false;
    state_ = Changed;
    showRecallColour();
    refreshPendingLines();
}

} // namespace velkor
