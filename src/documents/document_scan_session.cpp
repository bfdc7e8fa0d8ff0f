/*
 * Decides when the Purchase's same-model path scans the line being entered, why a scanned IMEI is
 * turned away, and keeps the turned-away scans newest first. The session holds no line data of its
 * own. Every check and change goes through the shared DocumentDraft, so each answer follows the
 * draft's current line. refuse records a reason, empties IMEI1 and signals it. nextOfBox readies
 * the draft for the next handset's IMEI.
 */
#include "documents/document_scan_session.h"
#include "documents/document_draft.h"
#include "documents/imei_check.h"

namespace velkor {

using F = DocField;

ScanSession::ScanSession(DocumentDraft& draft, QObject* parent) : QObject(parent), draft_(draft) {}

void ScanSession::setSameModel(bool on) {
    // From-stock documents have no such path, and setting the value it already has changes nothing
    // and emits no signal.
    if (draft_.kind().fromStock || on == sameModel_)
        return;
    sameModel_ = on;
    draft_.endBoxScan();
    // Switching on starts with an empty refusal list; switching off keeps it.
    if (on)
        refusedScans_.clear();
    emit sameModelChanged(on);
}

bool ScanSession::isScanning() const {
    // A recalled line never scans. A box-scan line always does. Any other handset line scans only
    // once lineReadyForScan holds.
    return sameModel_ && draft_.lineKind() == LineKind::handset && draft_.lineSource() != LineSource::recalled &&
           (draft_.lineSource() == LineSource::boxScan || lineReadyForScan());
}

bool ScanSession::lineReadyForScan() const {
    for (DocField f : {F::company, F::companyName, F::model, F::modelName, F::costPrice, F::salePrice})
        if (draft_.trimmed(f).isEmpty())
            return false;
    // The scan fills only IMEI1, so a line with any of IMEI2 to IMEI4 entered is not ready.
    for (DocField f : {F::imei2, F::imei3, F::imei4})
        if (!draft_.trimmed(f).isEmpty())
            return false;
    return true;
}

std::optional<QString> ScanSession::refusal(const QString& imei) const {
    // The checks run in order and the first match wins. The in-stock test applies only when the
    // item name is exactly "Mobile Device".
    if (draft_.trimmed(F::itemName) == QLatin1String("Mobile Device") && draft_.imeiInHand(imei))
        return QStringLiteral("already in stock");
    for (DocField other : {F::imei2, F::imei3, F::imei4})
        if (draft_.value(other) == imei)
            return QStringLiteral("already entered");
    const QString tag = draft_.tag();
    // If the IMEI's pending holder is this workstation's own tag, it counts as already entered;
    // otherwise that holder is named.
    if (const auto holder = pendingPurchaseHolder(draft_.db(), imei, tag, draft_.trimmed(F::deviceCode)))
        return *holder == tag ? QStringLiteral("already entered")
                              : QStringLiteral("on a pending line of %1").arg(*holder);
    // A failing check digit is let through only for IMEIs the draft lists as answered.
    if (failsImeiCheckDigit(imei) && !draft_.checkDigitAnswered().contains(imei))
        return QStringLiteral("fails its check digit");
    return std::nullopt;
}

void ScanSession::refuse(const QString& imei, const QString& reason) {
    // prepend keeps the list newest first, so first() is the refusal just added.
    refusedScans_.prepend({imei, reason});
    draft_.clear(F::imei1);
    draft_.focus(F::imei1);
    emit scanRefused(refusedScans_.first());
}

void ScanSession::nextOfBox() {
    draft_.setLineSource(LineSource::boxScan);
    for (DocField f : {F::imei2, F::imei3, F::imei4})
        draft_.setEditable(f, false);
    draft_.focus(F::imei1);
}

} // namespace velkor
