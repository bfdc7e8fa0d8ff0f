/*
 * Maps each of the four stock document types to the fixed kind text its trail rows carry. Any
 * other value gives an empty string.
 */
#include "audit/audit_kind.h"

namespace velkor {

QString documentAuditKind(DocumentType type) {
    switch (type) {
    case DocumentType::Purchase: return QStringLiteral("Purchase");
    case DocumentType::PurchaseReturn: return QStringLiteral("Purchase Return");
    case DocumentType::SaleInvoice: return QStringLiteral("Sale Invoice");
    case DocumentType::SaleReturn: return QStringLiteral("Sale Return");
    }
    return {};
}

} // namespace velkor
