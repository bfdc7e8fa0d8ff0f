// Purchase line entry: new handsets by IMEI, quantity items by code or name.
#include "documents/document_editor.h"
#include "data/database.h"
#include "data/dialect.h"
#include "documents/imei_check.h"

#include <QSqlRecord>
#include <cmath>
#include <limits>

namespace velkor {

using F = DocField;

namespace {

const QString kMobileDevice = QStringLiteral("Mobile Device");

QVariant numberKey(const QString& text) {
    const double v = leadingNumber(text);
    if (v != std::floor(v) || std::abs(v) > 1e15)
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

DocField imeiField(int position) {
    return F(int(F::imei1) + position - 1);
}

} // namespace

void DocumentEditor::codeStep() {
    scanReady_ = false;
    const QString code = trimmed(F::deviceCode);
    if (code.isEmpty()) {
        set(F::deviceCode, randomDeviceCode(db_));
        itemMode_ = false;
        focus(F::company);
        return;
    }
    const QList<QSqlRecord> device = db_.rows(
        QStringLiteral(
            "SELECT RNDT, PName, CMP, MDID, Cost, Sale, IME1, IME2, IME3, IME4, ITM FROM Devices WHERE RNDT = ?"),
        {code});
    // A handset is one unit known by its IMEIs: it takes the handset path and its tests.
    if (!device.isEmpty() && device.first().value(10).toLongLong() == 0 && !device.first().value(10).isNull()) {
        itemMode_ = false;
        fillFromDevice(device.first(), kMobileDevice);
        // Codes the shop already stores were taken once: their check digit is not asked about again.
        for (int p = 1; p <= 4; ++p)
            checkDigitAnswered_.insert(trimmed(imeiField(p)));
        set(F::quantity, QStringLiteral("1"));
        setEditable(F::quantity, false);
        focus(F::imei1);
        return;
    }
    if (!device.isEmpty()) {
        set(F::itemName, value(F::deviceCode));
        itemMode_ = true;
        nameStep();
        return;
    }
    clear(F::itemName);
    focus(F::itemName);
}

void DocumentEditor::fillFromDevice(const QSqlRecord& r, const QString& name) {
    set(F::deviceCode, r.value(0).toString());
    set(F::itemName, name);
    set(F::company, cellText(r.value(2)));
    companyLookup();
    set(F::model, cellText(r.value(3)));
    modelLookup();
    set(F::costPrice, cellText(r.value(4)));
    set(F::salePrice, cellText(r.value(5)));
    for (int i = 0; i < 4; ++i)
        set(imeiField(i + 1), r.value(6 + i).toString());
}

void DocumentEditor::closingNameSteps() {
    set(F::itemName, kMobileDevice);
    set(F::quantity, QStringLiteral("1"));
    setEditable(F::quantity, false);
    itemMode_ = false;
    focus(F::company);
}

void DocumentEditor::nameStep() {
    const QString name = trimmed(F::itemName);
    if (itemMode_ && !name.isEmpty()) {
        const QList<QSqlRecord> rows =
            db_.rows(QStringLiteral("SELECT RNDT, PName, CMP, MDID, Cost, Sale, IME1, IME2, IME3, IME4 FROM Devices "
                                    "WHERE RNDT = ? OR %1 ORDER BY PName")
                         .arg(Dialect::like(QStringLiteral("PName"))),
                     {name, Dialect::containsPattern(name)});
        if (rows.size() == 1) {
            fillFromDevice(rows.first(), rows.first().value(1).toString());
            set(F::quantity, QStringLiteral("0"));
            setEditable(F::quantity, true);
            focus(F::quantity);
            applyPartyLocks();
        } else if (rows.isEmpty()) {
            hideList(DocList::lookup);
            focus(F::company);
        } else {
            GridData found =
                openQuery(db_,
                          QStringLiteral("SELECT RNDT, PName, CMP, MDID, Cost, Sale, 2 AS Ty, IME1, IME2, IME3, IME4 "
                                         "FROM Devices WHERE %1 ORDER BY PName")
                              .arg(Dialect::like(QStringLiteral("PName"))),
                          {Dialect::containsPattern(name)});
            if (found.failed)
                throw DbError(found.error.toStdString());
            showList(DocList::lookup, std::move(found), {7, 8}, {9, 10, 11});
        }
        return;
    }
    if (itemMode_) {
        set(F::deviceCode, randomDeviceCode(db_));
        closingNameSteps();
        return;
    }
    if (!name.isEmpty()) {
        focus(F::company);
        return;
    }
    if (trimmed(F::deviceCode).isEmpty())
        set(F::deviceCode, randomDeviceCode(db_));
    closingNameSteps();
}

void DocumentEditor::takePurchaseDevice(const std::vector<QVariant>& cells) {
    set(F::deviceCode, cells[0].toString());
    set(F::itemName, cells[1].toString());
    set(F::company, cellText(cells[2]));
    companyLookup();
    set(F::model, cellText(cells[3]));
    modelLookup();
    set(F::costPrice, cellText(cells[4]));
    set(F::salePrice, cellText(cells[5]));
    set(F::quantity, QStringLiteral("0"));
    for (size_t i = 0; i < 4; ++i)
        set(imeiField(int(i) + 1), cells[7 + i].toString());
    setEditable(F::quantity, true);
    hideList(DocList::lookup);
    focus(F::quantity);
}

void DocumentEditor::companyLookup() {
    const QString where = QStringLiteral("CMP = ? OR %1").arg(Dialect::like(QStringLiteral("CName")));
    const QVariantList binds{numberKey(value(F::company)), Dialect::containsPattern(trimmed(F::company))};
    const QList<QSqlRecord> rows =
        db_.rows(QStringLiteral("SELECT CMP, CName FROM Company WHERE %1 ORDER BY CName").arg(where), binds);
    if (rows.size() == 1) {
        set(F::company, cellText(rows.first().value(0)));
        set(F::companyName, rows.first().value(1).toString());
        clear(F::model);
        clear(F::modelName);
        focus(F::model);
    } else if (rows.isEmpty()) {
        hideList(DocList::models);
    } else {
        GridData found = openQuery(
            db_, QStringLiteral("SELECT CMP, CName, 1 AS Ty FROM Company WHERE %1 ORDER BY CName").arg(where), binds);
        if (found.failed)
            throw DbError(found.error.toStdString());
        showList(DocList::models, std::move(found), {3});
    }
}

void DocumentEditor::modelLookup() {
    const QString typed = trimmed(F::model);
    const QVariant company = numberKey(value(F::company));
    const QList<QSqlRecord> rows = db_.rows(
        QStringLiteral("SELECT MdID AS \"ID\", MdName AS \"Model\" FROM DevModels WHERE (MdID = ? OR %1) AND Cmp = ? "
                       "ORDER BY MdName")
            .arg(Dialect::like(QStringLiteral("MdName"))),
        {numberKey(value(F::model)), Dialect::containsPattern(typed), company});
    if (rows.size() == 1) {
        set(F::model, cellText(rows.first().value(0)));
        set(F::modelName, rows.first().value(1).toString());
        if (itemMode_) {
            setEditable(F::quantity, true);
            focus(F::quantity);
        } else {
            set(F::quantity, QStringLiteral("1"));
            setEditable(F::quantity, false);
            focus(F::costPrice);
        }
    } else if (rows.isEmpty()) {
        hideList(DocList::models);
    } else {
        GridData found = openQuery(db_,
                                   QStringLiteral("SELECT MdID AS \"ID\", MdName AS \"Model\", 2 AS Ty FROM DevModels "
                                                  "WHERE (%1) AND Cmp = ? ORDER BY MdName")
                                       .arg(Dialect::like(QStringLiteral("MdName"))),
                                   {Dialect::containsPattern(typed), company});
        if (found.failed)
            throw DbError(found.error.toStdString());
        showList(DocList::models, std::move(found), {3});
    }
}

void DocumentEditor::modelListKey(int key, int row) {
    if (key != 13 && key != 27)
        return;
    const GridData& list = lists_[size_t(DocList::models)];
    const int count = int(list.values.size());
    row = std::clamp(row, 1, std::max(count, 1));
    const std::vector<QVariant> cells = count > 0 ? list.values[size_t(row - 1)] : std::vector<QVariant>(3);
    // The list holds companies (marked 1) or the models of one company (marked 2).
    const bool modelRow = count > 0 && cells[2].toInt() != 1;
    if (key == 27) {
        hideList(DocList::models);
        focus(modelRow ? F::model : F::company);
        return;
    }
    if (count == 0) {
        hideList(DocList::models);
        focus(F::company);
        return;
    }
    if (modelRow) {
        set(F::model, cellText(cells[0]));
        set(F::modelName, cells[1].toString());
        focus(itemMode_ ? F::quantity : F::costPrice);
    } else {
        set(F::company, cellText(cells[0]));
        set(F::companyName, cells[1].toString());
        clear(F::model);
        clear(F::modelName);
        focus(F::model);
    }
    if (itemMode_) {
        setEditable(F::quantity, true);
    } else {
        set(F::quantity, QStringLiteral("1"));
        setEditable(F::quantity, false);
    }
    hideList(DocList::models);
}

bool DocumentEditor::imeiAlreadyEntered(const QString& imei, int position) const {
    if (itemMode_ || imei.isEmpty())
        return false;
    for (int p = 1; p <= 4; ++p)
        if (p != position && value(imeiField(p)) == imei)
            return true;
    return imeiOnPendingPurchase(db_, imei, tag(), trimmed(F::deviceCode));
}

// The stock and duplicate tests of one IMEI field; a refusal shows its message and
// puts the focus back on the field.
bool DocumentEditor::imeiRefused(int position) {
    const DocField self = imeiField(position);
    const QString imei = trimmed(self);
    // A blank IMEI is no code: it is neither in stock nor entered twice.
    if (imei.isEmpty())
        return false;
    if (trimmed(F::itemName) == kMobileDevice && imeiInHand(imei)) {
        refuse(QStringLiteral("This mobile device IME is already present is stock. Cannot receive again."),
               QStringLiteral("Present"), self);
        return true;
    }
    if (imeiAlreadyEntered(imei, position)) {
        refuse(QStringLiteral("IMEI already entered. Try another please."), QStringLiteral("Double"), self);
        return true;
    }
    if (!checkDigitTaken(imei)) {
        clear(self);
        focus(self);
        return true;
    }
    return false;
}

bool DocumentEditor::checkDigitTaken(const QString& imei) {
    if (!failsImeiCheckDigit(imei) || checkDigitAnswered_.contains(imei))
        return true;
    if (!prompter_.ask(dialogParent_, imeiCheckDigitQuestion(imei), QStringLiteral("Check Digit"), Icon::Question,
                       Answer::No))
        return false;
    checkDigitAnswered_.insert(imei);
    return true;
}

// A handset carrying the IMEI is in stock, apart from what this reopened purchase
// itself brought in. A handset sold or sent back may be bought again.
bool DocumentEditor::imeiInHand(const QString& imei) const {
    const QList<QSqlRecord> rows =
        db_.rows(QStringLiteral("SELECT RNDT FROM Devices WHERE IME1 = ? OR IME2 = ? OR IME3 = ? OR IME4 = ?"),
                 {imei, imei, imei, imei});
    for (const QSqlRecord& r : rows)
        if (stockBeforeThisDocument(r.value(0).toString()) >= 1)
            return true;
    return false;
}

// A handset bought back goes onto its own device row, so its history stays in one place.
void DocumentEditor::takeReturningHandset() {
    const QString imei = trimmed(F::imei1);
    const QList<QSqlRecord> rows = db_.rows(
        QStringLiteral("SELECT RNDT FROM Devices WHERE (IME1 = ? OR IME2 = ? OR IME3 = ? OR IME4 = ?) AND ITM = 0"),
        {imei, imei, imei, imei});
    if (rows.size() == 1)
        set(F::deviceCode, rows.first().value(0).toString());
}

// A handset line carries the code of the handset its IMEI1 belongs to: a known handset's own
// row, or a device of its own. A code left from another handset (a line recalled and its IMEI
// corrected) would otherwise rewrite that handset's IMEIs, and with them its history.
void DocumentEditor::settleHandsetCode() {
    takeReturningHandset();
    const QString code = trimmed(F::deviceCode);
    const QString imei = trimmed(F::imei1);
    if (rowCount(db_, QStringLiteral("Devices"), QStringLiteral("RNDT = ?"), {code}) == 0)
        return;
    if (rowCount(db_, QStringLiteral("Devices"),
                 QStringLiteral("RNDT = ? AND (IME1 = ? OR IME2 = ? OR IME3 = ? OR IME4 = ?)"),
                 {code, imei, imei, imei, imei}) > 0)
        return;
    // A handset that only this reopened document names is this line's own: its IMEI is corrected.
    if (deviceOnlyOnThisDocument(code))
        return;
    set(F::deviceCode, randomDeviceCode(db_));
}

bool DocumentEditor::deviceOnlyOnThisDocument(const QString& code) const {
    if (!editing_ || state_ == State::saved || heldByThisDocument(code) == 0)
        return false;
    for (DocumentType t :
         {DocumentType::Purchase, DocumentType::PurchaseReturn, DocumentType::SaleInvoice, DocumentType::SaleReturn}) {
        const DocumentKind& k = documentKind(t);
        const bool own = t == kind_.type;
        const QString where =
            own ? QStringLiteral("Rndt = ? AND %1 <> ?").arg(k.numberColumn) : QStringLiteral("Rndt = ?");
        if (rowCount(db_, k.lineTable, where, own ? QVariantList{code, number_} : QVariantList{code}) > 0)
            return false;
    }
    return true;
}

void DocumentEditor::imeiStep(int position) {
    if (itemMode_) {
        addPurchaseLine();
        return;
    }
    if (position == 1 && isScanning())
        return scanStep();
    const DocField next = imeiField(position + 1);
    if (!trimmed(imeiField(position)).isEmpty()) {
        setEditable(next, true);
        focus(next);
    } else {
        setEditable(next, false);
    }
    // A code not taken leaves the field blank, and a blank field opens no next one.
    if (imeiRefused(position) && trimmed(imeiField(position)).isEmpty())
        setEditable(next, false);
}

void DocumentEditor::setSameModel(bool on) {
    if (kind_.fromStock || on == sameModel_)
        return;
    sameModel_ = on;
    scanReady_ = false;
    if (on)
        refusedScans_.clear();
    emit sameModelChanged(on);
}

void DocumentEditor::refuseScan(const QString& imei, const QString& reason) {
    refusedScans_.prepend({imei, reason});
    clear(F::imei1);
    focus(F::imei1);
    emit scanRefused(refusedScans_.first());
}

// One scanned IMEI: the tests of the purchase line, then a line of its own at once. A refusal
// is listed rather than shown in a box, which would swallow the scans that follow; a misread
// code, failing its check digit, is refused the same way rather than asked about.
void DocumentEditor::scanStep() {
    const QString imei = trimmed(F::imei1);
    if (imei.isEmpty()) {
        focus(F::imei1);
        return;
    }
    if (trimmed(F::itemName) == kMobileDevice && imeiInHand(imei))
        return refuseScan(imei, QStringLiteral("already in stock"));
    for (DocField other : {F::imei2, F::imei3, F::imei4})
        if (value(other) == imei)
            return refuseScan(imei, QStringLiteral("already entered"));
    if (const auto holder = pendingPurchaseHolder(db_, imei, tag(), trimmed(F::deviceCode)))
        return refuseScan(imei, *holder == tag() ? QStringLiteral("already entered")
                                                 : QStringLiteral("on a pending line of %1").arg(*holder));
    if (failsImeiCheckDigit(imei) && !checkDigitAnswered_.contains(imei))
        return refuseScan(imei, QStringLiteral("fails its check digit"));
    addPurchaseLine();
}

// The first handset of a box may be scanned too: everything but its IMEI is on the line.
bool DocumentEditor::lineReadyForScan() const {
    for (DocField f : {F::company, F::companyName, F::model, F::modelName, F::costPrice, F::salePrice})
        if (trimmed(f).isEmpty())
            return false;
    for (DocField f : {F::imei2, F::imei3, F::imei4})
        if (!trimmed(f).isEmpty())
            return false;
    return true;
}

// "+" writes the line; a handset's IMEIs pass the same tests as on Enter first, so a
// handset in stock cannot be received twice by skipping them.
void DocumentEditor::plusAddsLine() {
    if (isScanning())
        return scanStep();
    if (!itemMode_)
        for (int p = 1; p <= 4; ++p)
            if (imeiRefused(p))
                return;
    addPurchaseLine();
}

void DocumentEditor::addPurchaseLine() {
    auto refuseWith = [&](const char* text, const char* caption, DocField f) {
        refuse(QString::fromLatin1(text), QString::fromLatin1(caption), f);
    };
    if (!itemMode_ && trimmed(F::imei1).isEmpty())
        return refuseWith("Enter IMEI1 code please.", "IMEI1", F::imei1);
    for (DocField f : {F::company, F::companyName, F::model, F::modelName, F::costPrice, F::salePrice})
        if (!requireText(f))
            return;
    if (trimmed(F::deviceCode).isEmpty()) {
        if (itemMode_)
            return refuseWith("Enter Itemcode Please.", "Code", F::deviceCode);
        set(F::deviceCode, randomDeviceCode(db_));
    }
    if (trimmed(F::itemName).isEmpty()) {
        if (itemMode_)
            return refuseWith("Enter Item Name Please.", "Name", F::itemName);
        set(F::itemName, kMobileDevice);
    }
    if (number(F::quantity) == 0) {
        if (itemMode_)
            return refuseWith("Enter Quantity Please.", "Quantity", F::quantity);
        set(F::quantity, QStringLiteral("1"));
    }
    if (numbersRefused({F::quantity, F::costPrice, F::salePrice}))
        return;
    const double cost = number(F::costPrice), sale = number(F::salePrice);
    if (cost == 0)
        return refuseWith("Enter cost price, please.", "Cost", F::costPrice);
    if (sale == 0)
        return refuseWith("Enter Sale price, please.", "Sale", F::salePrice);
    if (sale < cost)
        return refuseWith("Cost price should not be greater than sale price, please.", "Invalid Price", F::costPrice);
    if (!mayWriteLine())
        return;
    computeLineAmount();
    if (!itemMode_)
        settleHandsetCode();

    savePendingLine(db_, kind_.type, tag(), lineFromFields(), replacedLineCode());
    lineWritten();
    if (itemMode_) {
        for (DocField f : {F::company, F::companyName, F::model, F::modelName, F::deviceCode, F::itemName})
            clear(f);
        set(F::quantity, QStringLiteral("0"));
        setEditable(F::deviceCode, true);
        focus(F::deviceCode);
        lineDone();
        return;
    }
    set(F::quantity, QStringLiteral("1"));
    set(F::itemName, kMobileDevice);
    set(F::deviceCode, randomDeviceCode(db_));
    if (!sameModel_) {
        focus(F::costPrice);
        lineDone();
        return;
    }
    // The next handset of the box: same company, model, name and prices; only its IMEI is scanned.
    lineDone(true);
    scanReady_ = true;
    for (DocField f : {F::imei2, F::imei3, F::imei4})
        setEditable(f, false);
    focus(F::imei1);
}

} // namespace velkor
