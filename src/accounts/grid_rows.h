#pragma once

#include "data/query_ops.h"

#include <QString>
#include <QVariant>

namespace velkor {

// Reads a query result by column name, so reordering a SELECT cannot move a value.
// Rows count from 0; a name the statement lacks, or a row past the end, reads as null.

// The column of that name (canonical on both engines), or -1.
int columnOf(const GridData& data, const QString& name);
// The value as stored.
QVariant valueAt(const GridData& data, int row, const QString& name);
// The text as the grid shows it.
QString textAt(const GridData& data, int row, const QString& name);

} // namespace velkor
