#pragma once

#include "documents/document_kind.h"
#include "documents/pending_lines.h"

#include <QJsonObject>
#include <optional>
#include <vector>

namespace velkor {

class Database;
struct PostingInput;

// A document as the trail shows it: party code and name, lines (device code, quantity,
// price, net) and net total.
QJsonObject storedDocumentContent(Database& db, const DocumentKind& k, qint64 number);

// Writes the trail rows of a save inside its transaction: the document saved or re-posted
// (with what it held before), and on a re-post the lines it no longer holds.
void recordPosting(Database& db, const DocumentKind& k, const PostingInput& in, qint64 number,
                   const std::optional<QJsonObject>& before, const std::vector<PendingLine>& lines, double net);

} // namespace velkor
