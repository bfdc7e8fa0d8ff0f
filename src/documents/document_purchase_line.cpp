// Purchase line entry: new handsets by IMEI, quantity items by code or name.
#include "documents/document_purchase_line.h"
#include "documents/document_draft.h"
#include "documents/document_party_header.h"
#include "documents/document_scan_session.h"
#include "data/database.h"
#include "data/dialect.h"
#include "documents/device_lookup.h"
#include "documents/imei_check.h"

#include <QSqlRecord>
#include <cmath>
#include <limits>

namespace velkor {

using F = DocField;

namespace {

// Handset lines carry this item name, and imeiRefused runs its stock test only on lines named this
// way.
const QString kMobileDevice = QStringLiteral("Mobile Device");

// A device the name or code finds, and the pick list of the devices the name finds.
const QString kPurchaseRows =
    QStringLiteral("SELECT RNDT, PName, CMP, MDID, Cost, Sale, IME1, IME2, IME3, IME4 FROM Devices");
// The same columns as kPurchaseRows plus a constant Ty of 2, which marks these rows in the pick
// list.
const QString kPurchaseListRows =
    QStringLiteral("SELECT RNDT, PName, CMP, MDID, Cost, Sale, 2 AS Ty, IME1, IME2, IME3, IME4 FROM Devices");

// Turns typed text into a whole-number key in the same way as the party header's code key; a
// fractional value binds the smallest qint64 instead.
QVariant numberKey(const QString& text) {
    const double v = leadingNumber(text);
    if (v != std::floor(v) || std::abs(v) > 1e15)
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

// A stored row's cells by column name.
std::function<QVariant(const QString&)> recordCells(const QSqlRecord& r) {
    // The record is captured by value, so the returned function stays usable after the caller's
    // record goes away.
    return [r](const QString& column) { return r.value(column); };
}

// This relies on imei1 to imei4 being consecutive DocField values: position 1 gives imei1 and
// position 3 gives imei3.
DocField imeiField(int position) {
    return F(int(F::imei1) + position - 1);
}

} // namespace

// An empty code starts a new handset under a fresh random code, with entry moving on to its
// company.
void PurchaseLine::enterCode() {
    draft_.endBoxScan();
    const QString code = draft_.trimmed(F::deviceCode);
    if (code.isEmpty()) {
        draft_.set(F::deviceCode, randomDeviceCode(draft_.db()));
        draft_.setLineKind(LineKind::handset);
        draft_.focus(F::company);
        return;
    }
    const QList<QSqlRecord> device = draft_.db().rows(
        QStringLiteral(
            "SELECT RNDT, PName, CMP, MDID, Cost, Sale, IME1, IME2, IME3, IME4, ITM FROM Devices WHERE RNDT = ?"),
        {code});
    // A handset is one unit known by its IMEIs: it takes the handset path and its tests.
    const QVariant itm = device.isEmpty() ? QVariant() : device.first().value(QStringLiteral("ITM"));
    // A device row whose ITM is present and equal to 0 is a handset; a null ITM is not taken as 0
    // here, so such a row goes the item path.
    if (!device.isEmpty() && itm.toLongLong() == 0 && !itm.isNull()) {
        draft_.setLineKind(LineKind::handset);
        fillFromDevice(recordCells(device.first()), kMobileDevice);
        // Codes the shop already stores were taken once: their check digit is not asked about again.
        for (int p = 1; p <= 4; ++p)
            draft_.checkDigitAnswered().insert(draft_.trimmed(imeiField(p)));
        draft_.set(F::quantity, QStringLiteral("1"));
        draft_.setEditable(F::quantity, false);
        draft_.focus(F::imei1);
        return;
    }
    // A known item's code is copied into the name box, and enterName then searches it as an item.
    if (!device.isEmpty()) {
        draft_.set(F::itemName, draft_.value(F::deviceCode));
        draft_.setLineKind(LineKind::item);
        enterName();
        return;
    }
    // An unknown code is kept as typed, and the name box is emptied so the item can be named.
    draft_.clear(F::itemName);
    draft_.focus(F::itemName);
}

// The company must be set and resolved before the model, because a single match in enterCompany
// clears the model; the model is then written and resolved against that company.
void PurchaseLine::fillFromDevice(const std::function<QVariant(const QString& column)>& cell, const QString& name) {
    draft_.set(F::deviceCode, cell(QStringLiteral("RNDT")).toString());
    draft_.set(F::itemName, name);
    draft_.set(F::company, cellText(cell(QStringLiteral("CMP"))));
    enterCompany();
    draft_.set(F::model, cellText(cell(QStringLiteral("MDID"))));
    enterModel();
    draft_.set(F::costPrice, cellText(cell(QStringLiteral("Cost"))));
    draft_.set(F::salePrice, cellText(cell(QStringLiteral("Sale"))));
    for (int p = 1; p <= 4; ++p)
        draft_.set(imeiField(p), cell(QStringLiteral("IME%1").arg(p)).toString());
}

// Ends name entry as a handset: it is named "Mobile Device", its quantity is fixed at 1, and it
// moves on to the company.
void PurchaseLine::closingNameSteps() {
    draft_.set(F::itemName, kMobileDevice);
    draft_.set(F::quantity, QStringLiteral("1"));
    draft_.setEditable(F::quantity, false);
    draft_.setLineKind(LineKind::handset);
    draft_.focus(F::company);
}

// Four cases: an item with a name is searched, an item without one becomes a new handset, and a
// handset goes to its company once named or is closed under a code otherwise.
void PurchaseLine::enterName() {
    const QString name = draft_.trimmed(F::itemName);
    if (isItem() && !name.isEmpty()) {
        // Two rows tell one device from several; the list then pages through the names alone.
        GridData rows = DeviceFinder(draft_.db(), name, DeviceKeys::Code, kPurchaseRows).firstPage(2);
        // Exactly one device found fills the line and opens the quantity at 0; lockAndMoveOn then
        // moves the focus on from the party's details.
        if (rows.values.size() == 1) {
            fillFromDevice([&rows](const QString& column) { return rows.value(0, column); },
                           rows.value(0, QStringLiteral("PName")).toString());
            draft_.set(F::quantity, QStringLiteral("0"));
            draft_.setEditable(F::quantity, true);
            draft_.focus(F::quantity);
            party_.lockAndMoveOn();
        } else if (rows.values.empty()) {
            draft_.hideList(DocList::lookup);
            draft_.focus(F::company);
        } else {
            // The finder is handed to the draft together with the list, so later pages can be
            // fetched by name alone.
            auto finder = std::make_unique<DeviceFinder>(draft_.db(), name, DeviceKeys::NameOnly, kPurchaseListRows);
            draft_.showList(DocList::lookup, finder->firstPage(),
                            QStringList{QStringLiteral("Ty"), QStringLiteral("IME1")},
                            QStringList{QStringLiteral("IME2"), QStringLiteral("IME3"), QStringLiteral("IME4")});
            draft_.keepListFinder(std::move(finder));
        }
        return;
    }
    // An item line whose name was left blank is turned into a new handset under a fresh code.
    if (isItem()) {
        draft_.set(F::deviceCode, randomDeviceCode(draft_.db()));
        closingNameSteps();
        return;
    }
    if (!name.isEmpty()) {
        draft_.focus(F::company);
        return;
    }
    // A handset keeps a code it already has; only a blank code gets a random one.
    if (draft_.trimmed(F::deviceCode).isEmpty())
        draft_.set(F::deviceCode, randomDeviceCode(draft_.db()));
    closingNameSteps();
}

// A device picked from the list fills the line as an item, with its quantity open at 0 for the
// user to type.
void PurchaseLine::pick(size_t row) {
    const GridData& list = draft_.list(DocList::lookup);
    const auto cell = [&list, row](const QString& column) { return list.value(row, column); };
    fillFromDevice(cell, cell(QStringLiteral("PName")).toString());
    draft_.set(F::quantity, QStringLiteral("0"));
    draft_.setEditable(F::quantity, true);
    draft_.hideList(DocList::lookup);
    draft_.focus(F::quantity);
}

// A company is matched by its code key or by any part of its name, in the same way the party
// lookup works.
void PurchaseLine::enterCompany() {
    const QString where = QStringLiteral("CMP = ? OR %1").arg(Dialect::like(QStringLiteral("CName")));
    const QVariantList binds{numberKey(draft_.value(F::company)), Dialect::containsPattern(draft_.trimmed(F::company))};
    const QList<QSqlRecord> rows =
        draft_.db().rows(QStringLiteral("SELECT CMP, CName FROM Company WHERE %1 ORDER BY CName").arg(where), binds);
    // One company found replaces the typed text with its code and name and clears the model, since
    // the old model belonged to another company.
    if (rows.size() == 1) {
        draft_.set(F::company, cellText(rows.first().value(QStringLiteral("CMP"))));
        draft_.set(F::companyName, rows.first().value(QStringLiteral("CName")).toString());
        draft_.clear(F::model);
        draft_.clear(F::modelName);
        draft_.focus(F::model);
    } else if (rows.isEmpty()) {
        // With no match, the list is hidden and the typed text is left for the user to correct.
        draft_.hideList(DocList::models);
    } else {
        // Each company row is marked Ty 1, so modelListKey can tell them from model rows, which
        // are marked 2.
        GridData found = openQuery(
            draft_.db(), QStringLiteral("SELECT CMP, CName, 1 AS Ty FROM Company WHERE %1 ORDER BY CName").arg(where),
            binds);
        draft_.showList(DocList::models, std::move(found), QStringList{QStringLiteral("Ty")});
    }
}

// Models are matched by code or by part of their name, but only within the company already in the
// company field.
void PurchaseLine::enterModel() {
    const QString typed = draft_.trimmed(F::model);
    const QVariant company = numberKey(draft_.value(F::company));
    const QList<QSqlRecord> rows = draft_.db().rows(
        QStringLiteral("SELECT MdID AS \"ID\", MdName AS \"Model\" FROM DevModels WHERE (MdID = ? OR %1) AND Cmp = ? "
                       "ORDER BY MdName")
            .arg(Dialect::like(QStringLiteral("MdName"))),
        {numberKey(draft_.value(F::model)), Dialect::containsPattern(typed), company});
    // A single model ends the choice: an item goes on to its quantity, while a handset gets
    // quantity 1, locked, and goes on to its cost price.
    if (rows.size() == 1) {
        draft_.set(F::model, cellText(rows.first().value(QStringLiteral("ID"))));
        draft_.set(F::modelName, rows.first().value(QStringLiteral("Model")).toString());
        if (isItem()) {
            draft_.setEditable(F::quantity, true);
            draft_.focus(F::quantity);
        } else {
            draft_.set(F::quantity, QStringLiteral("1"));
            draft_.setEditable(F::quantity, false);
            draft_.focus(F::costPrice);
        }
    } else if (rows.isEmpty()) {
        draft_.hideList(DocList::models);
    } else {
        // The list query matches by name alone, leaving out the MdID test.
        GridData found = openQuery(draft_.db(),
                                   QStringLiteral("SELECT MdID AS \"ID\", MdName AS \"Model\", 2 AS Ty FROM DevModels "
                                                  "WHERE (%1) AND Cmp = ? ORDER BY MdName")
                                       .arg(Dialect::like(QStringLiteral("MdName"))),
                                   {Dialect::containsPattern(typed), company});
        draft_.showList(DocList::models, std::move(found), QStringList{QStringLiteral("Ty")});
    }
}

// Any key other than Escape, Return or Enter is ignored.
void PurchaseLine::modelListKey(Qt::Key key, int row) {
    const bool escape = key == Qt::Key_Escape;
    if (!escape && key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const GridData& list = draft_.list(DocList::models);
    const int count = int(list.values.size());
    // An out-of-range row is pulled into the list; for example, row 7 in a list of 3 becomes row
    // 2, and an empty list gives row 0.
    row = std::clamp(row, 0, std::max(count - 1, 0));
    const auto cell = [&list, row](const QString& column) { return list.value(size_t(row), column); };
    // The list holds companies (marked 1) or the models of one company (marked 2).
    const bool modelRow = count > 0 && cell(QStringLiteral("Ty")).toInt() != 1;
    // Escape hides the list and goes back to the field whose list it was, without changing either
    // field.
    if (escape) {
        draft_.hideList(DocList::models);
        draft_.focus(modelRow ? F::model : F::company);
        return;
    }
    if (count == 0) {
        draft_.hideList(DocList::models);
        draft_.focus(F::company);
        return;
    }
    // A model picked completes the model; a company picked empties the model so that the model is
    // chosen again within that company.
    if (modelRow) {
        draft_.set(F::model, cellText(cell(QStringLiteral("ID"))));
        draft_.set(F::modelName, cell(QStringLiteral("Model")).toString());
        draft_.focus(isItem() ? F::quantity : F::costPrice);
    } else {
        draft_.set(F::company, cellText(cell(QStringLiteral("CMP"))));
        draft_.set(F::companyName, cell(QStringLiteral("CName")).toString());
        draft_.clear(F::model);
        draft_.clear(F::modelName);
        draft_.focus(F::model);
    }
    // The quantity rule is the same as on a single match: item lines type it, and handset lines
    // are fixed at one.
    if (isItem()) {
        draft_.setEditable(F::quantity, true);
    } else {
        draft_.set(F::quantity, QStringLiteral("1"));
        draft_.setEditable(F::quantity, false);
    }
    draft_.hideList(DocList::models);
}

// Item lines have no IMEIs to compare; a handset's IMEI is first compared with its own other
// fields, then with pending purchase lines, which are matched by the draft's tag and this line's
// code.
bool PurchaseLine::imeiAlreadyEntered(const QString& imei, int position) const {
    if (isItem() || imei.isEmpty())
        return false;
    for (int p = 1; p <= 4; ++p)
        if (p != position && draft_.value(imeiField(p)) == imei)
            return true;
    return imeiOnPendingPurchase(draft_.db(), imei, draft_.tag(), draft_.trimmed(F::deviceCode));
}

// The stock and duplicate tests of one IMEI field; a refusal shows its message and
// puts the focus back on the field.
bool PurchaseLine::imeiRefused(int position) {
    // Tests run in this order: stock, then duplicates, then the check digit; the first refusal
    // stops the rest.
    const DocField self = imeiField(position);
    const QString imei = draft_.trimmed(self);
    // A blank IMEI is no code: it is neither in stock nor entered twice.
    if (imei.isEmpty())
        return false;
    // Only a line named "Mobile Device" is tested against stock, so an item carrying IMEIs skips
    // this test.
    if (draft_.trimmed(F::itemName) == kMobileDevice && draft_.imeiInHand(imei)) {
        draft_.refuse(QStringLiteral("This mobile device IME is already present is stock. Cannot receive again."),
                      QStringLiteral("Present"), self);
        return true;
    }
    if (imeiAlreadyEntered(imei, position)) {
        draft_.refuse(QStringLiteral("IMEI already entered. Try another please."), QStringLiteral("Double"), self);
        return true;
    }
    // An IMEI with a failing check digit that the user declines is cleared, and the focus returns
    // to its field.
    if (!checkDigitTaken(imei)) {
        draft_.clear(self);
        draft_.focus(self);
        return true;
    }
    return false;
}

// An IMEI that passes its check digit, or that was accepted once already, is taken without asking;
// a yes is remembered so the question is not asked again.
bool PurchaseLine::checkDigitTaken(const QString& imei) {
    if (!failsImeiCheckDigit(imei) || draft_.checkDigitAnswered().contains(imei))
        return true;
    if (!draft_.ask(imeiCheckDigitQuestion(imei), QStringLiteral("Check Digit")))
        return false;
    draft_.checkDigitAnswered().insert(imei);
    return true;
}

// A handset bought back goes onto its own device row, so its history stays in one place.
void PurchaseLine::takeReturningHandset() {
    // The code is switched only when exactly one handset row (ITM 0) holds IMEI1 in any of its
    // four IMEI columns; none or several leave the line's code as it is.
    const QString imei = draft_.trimmed(F::imei1);
    const QList<QSqlRecord> rows = draft_.db().rows(
        QStringLiteral("SELECT RNDT FROM Devices WHERE (IME1 = ? OR IME2 = ? OR IME3 = ? OR IME4 = ?) AND ITM = 0"),
        {imei, imei, imei, imei});
    if (rows.size() == 1)
        draft_.set(F::deviceCode, rows.first().value(QStringLiteral("RNDT")).toString());
}

// A handset line carries the code of the handset its IMEI1 belongs to: a known handset's own
// row, or a device of its own. A code left from another handset (a line recalled and its IMEI
// corrected) would otherwise rewrite that handset's IMEIs, and with them its history.
void PurchaseLine::settleHandsetCode() {
    takeReturningHandset();
    const QString code = draft_.trimmed(F::deviceCode);
    const QString imei = draft_.trimmed(F::imei1);
    // A code with no device row is a new handset, and the line keeps it.
    if (rowCount(draft_.db(), QStringLiteral("Devices"), QStringLiteral("RNDT = ?"), {code}) == 0)
        return;
    // The code's device already holds this IMEI, so the line is that handset's own.
    if (rowCount(draft_.db(), QStringLiteral("Devices"),
                 QStringLiteral("RNDT = ? AND (IME1 = ? OR IME2 = ? OR IME3 = ? OR IME4 = ?)"),
                 {code, imei, imei, imei, imei}) > 0)
        return;
    // A handset that only this reopened document names is this line's own: its IMEI is corrected.
    if (deviceOnlyOnThisDocument(code))
        return;
    // Otherwise the code named another handset, and a fresh code makes this line a new device.
    draft_.set(F::deviceCode, randomDeviceCode(draft_.db()));
}

// Only an unsaved, reopened document whose lines hold the code can own it; then no other
// document's lines of any of the four kinds may name it.
bool PurchaseLine::deviceOnlyOnThisDocument(const QString& code) const {
    if (draft_.mode() != DocumentMode::reopened || draft_.state() == DocumentState::saved ||
        draft_.heldByThisDocument(code) == 0)
        return false;
    for (DocumentType t :
         {DocumentType::Purchase, DocumentType::PurchaseReturn, DocumentType::SaleInvoice, DocumentType::SaleReturn}) {
        const DocumentKind& k = documentKind(t);
        const bool own = t == draft_.kind().type;
        // On the document's own kind, its own number is left out, so this document's lines do not
        // count against it.
        const QString where =
            own ? QStringLiteral("Rndt = ? AND %1 <> ?").arg(k.numberColumn) : QStringLiteral("Rndt = ?");
        if (rowCount(draft_.db(), k.lineTable, where,
                     own ? QVariantList{code, draft_.documentNumber()} : QVariantList{code}) > 0)
            return false;
    }
    return true;
}

// Item lines write at once, and a scan in progress writes each IMEI1 as its own line.
void PurchaseLine::imeiStep(int position) {
    if (isItem()) {
        add();
        return;
    }
    if (position == 1 && scan_.isScanning())
        return scanStep();
    const DocField next = imeiField(position + 1);
    // The next IMEI field opens only when this one has text; a blank field keeps the next one
    // closed.
    if (!draft_.trimmed(imeiField(position)).isEmpty()) {
        draft_.setEditable(next, true);
        draft_.focus(next);
    } else {
        draft_.setEditable(next, false);
    }
    // A code not taken leaves the field blank, and a blank field opens no next one.
    if (imeiRefused(position) && draft_.trimmed(imeiField(position)).isEmpty())
        draft_.setEditable(next, false);
}

// One scanned IMEI: the tests of the purchase line, then a line of its own at once.
void PurchaseLine::scanStep() {
    // A blank scan writes nothing and waits in IMEI1.
    const QString imei = draft_.trimmed(F::imei1);
    if (imei.isEmpty()) {
        draft_.focus(F::imei1);
        return;
    }
    // The scan session decides the refusal and reports it for that IMEI; nothing is written.
    if (const std::optional<QString> reason = scan_.refusal(imei))
        return scan_.refuse(imei, *reason);
    add();
}

// "+" writes the line; a handset's IMEIs pass the same tests as on Enter first, so a
// handset in stock cannot be received twice by skipping them.
void PurchaseLine::enterImei(DocField f) {
    // The position comes from the field's offset from imei1, so imei3 gives 3.
    imeiStep(int(f) - int(F::imei1) + 1);
}

// Typing a name in the Purchase means a quantity item, not a new handset.
void PurchaseLine::typedInName() {
    // Switching to an item line ends any box scan in progress.
    draft_.setLineKind(LineKind::item);
    draft_.endBoxScan();
}

bool PurchaseLine::isItem() const {
    return draft_.lineKind() == LineKind::item;
}

// During a scan, "+" takes the same path as a scanned IMEI; otherwise each of the four IMEIs is
// tested in turn, and the first refusal stops the line.
void PurchaseLine::plus() {
    if (scan_.isScanning())
        return scanStep();
    if (!isItem())
        for (int p = 1; p <= 4; ++p)
            if (imeiRefused(p))
                return;
    add();
}

// Checks run from the identity of the line down to its prices; each refusal names the field that
// gets the focus.
void PurchaseLine::add() {
    auto refuseWith = [&](const char* text, const char* caption, DocField f) {
        draft_.refuse(QString::fromLatin1(text), QString::fromLatin1(caption), f);
    };
    if (!isItem() && draft_.trimmed(F::imei1).isEmpty())
        return refuseWith("Enter IMEI1 code please.", "IMEI1", F::imei1);
    for (DocField f : {F::company, F::companyName, F::model, F::modelName, F::costPrice, F::salePrice})
        if (!draft_.requireText(f))
            return;
    // A handset may lack a code, name or quantity and gets a default for each; an item is refused
    // for any of them.
    if (draft_.trimmed(F::deviceCode).isEmpty()) {
        if (isItem())
            return refuseWith("Enter Itemcode Please.", "Code", F::deviceCode);
        draft_.set(F::deviceCode, randomDeviceCode(draft_.db()));
    }
    if (draft_.trimmed(F::itemName).isEmpty()) {
        if (isItem())
            return refuseWith("Enter Item Name Please.", "Name", F::itemName);
        draft_.set(F::itemName, kMobileDevice);
    }
    if (draft_.number(F::quantity) == 0) {
        if (isItem())
            return refuseWith("Enter Quantity Please.", "Quantity", F::quantity);
        draft_.set(F::quantity, QStringLiteral("1"));
    }
    // The numbers are checked as numbers before the prices are compared.
    if (draft_.numbersRefused({F::quantity, F::costPrice, F::salePrice}))
        return;
    const double cost = draft_.number(F::costPrice), sale = draft_.number(F::salePrice);
    if (cost == 0)
        return refuseWith("Enter cost price, please.", "Cost", F::costPrice);
    if (sale == 0)
        return refuseWith("Enter Sale price, please.", "Sale", F::salePrice);
    // A sale price below cost is refused: cost 100 with sale 90 stops here, while 100 and 100
    // pass.
    if (sale < cost)
        return refuseWith("Cost price should not be greater than sale price, please.", "Invalid Price", F::costPrice);
    // The sink may still refuse the line, and it does so before any amount or code is changed.
    if (!sink_.mayWriteLine())
        return;
    // The amount is computed and the handset's code settled before writeLine, which writes what
    // the fields then hold.
    draft_.computeLineAmount();
    if (!isItem())
        settleHandsetCode();

    sink_.writeLine();
    // After an item, the whole line is emptied and the quantity goes back to 0 for the next code.
    if (isItem()) {
        for (DocField f : {F::company, F::companyName, F::model, F::modelName, F::deviceCode, F::itemName})
            draft_.clear(f);
        draft_.set(F::quantity, QStringLiteral("0"));
        draft_.setEditable(F::deviceCode, true);
        draft_.focus(F::deviceCode);
        sink_.lineDone();
        return;
    }
    // After a handset, the next line is prepared as a new handset under a fresh code, with
    // company, model and prices kept.
    draft_.set(F::quantity, QStringLiteral("1"));
    draft_.set(F::itemName, kMobileDevice);
    draft_.set(F::deviceCode, randomDeviceCode(draft_.db()));
    // Outside a same-model box, entry goes on to the cost price, so the next handset can be
    // priced.
    if (!scan_.isSameModel()) {
        draft_.focus(F::costPrice);
        sink_.lineDone();
        return;
    }
    // The next handset of the box: same company, model, name and prices; only its IMEI is scanned.
    sink_.lineDone(true);
    // Within the box, the scan session moves straight on to the next handset's IMEI.
    scan_.nextOfBox();
}

} // namespace velkor
