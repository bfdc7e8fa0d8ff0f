#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace velkor {

class DocumentDraft;

// A scanned IMEI the same-model path did not take, and why.
struct RefusedScan {
    QString imei;
    QString reason;
};

// The Purchase's same-model path for a box of handsets read by a scanner: once a handset
// line is added, company, model, name and prices stay, and each IMEI entered in IMEI1 adds a
// line of its own. A refusal is listed rather than shown in a box, which would swallow the
// scans that follow. Off unless switched on.
class ScanSession : public QObject {
    Q_OBJECT
public:
    explicit ScanSession(DocumentDraft& draft, QObject* parent = nullptr);

    void setSameModel(bool on);
    bool isSameModel() const { return sameModel_; }
    // With the path on, Enter in IMEI1 adds the handset: after a handset line was added, or
    // when company, model and prices are there for the first one.
    bool isScanning() const;
    // Newest first; emptied when the path is switched on and when the document is cleared.
    const QList<RefusedScan>& refusedScans() const { return refusedScans_; }
    void clearRefusals() { refusedScans_.clear(); }

    // Why the scanned IMEI may not go in; nothing when it may. A misread code, failing its
    // check digit, is refused rather than asked about.
    std::optional<QString> refusal(const QString& imei) const;
    void refuse(const QString& imei, const QString& reason);
    // A handset of the box is on the list: only the next one's IMEI is to be scanned.
    void nextOfBox();

signals:
    void sameModelChanged(bool on);
    // A scanned IMEI was refused without a message box, so that the next scan is not lost.
    void scanRefused(const velkor::RefusedScan& refusal);

private:
    // The first handset of a box may be scanned too: everything but its IMEI is on the line.
    bool lineReadyForScan() const;

    DocumentDraft& draft_;
    bool sameModel_ = false;
    QList<RefusedScan> refusedScans_;
};

} // namespace velkor
