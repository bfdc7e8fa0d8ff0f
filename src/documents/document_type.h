#pragma once

namespace velkor {

// The four stock documents. Everything that differs between them is kept in one
// table per concern, keyed by this value.
enum class DocumentType { Purchase, PurchaseReturn, SaleInvoice, SaleReturn };

} // namespace velkor
