/*
 * Reads one cell of a GridData by a header name matched without regard to case: values holds the
 * stored values, rows the shown text. An unknown name, a negative row, a row past the end or a
 * short row reads as empty.
 */
#include "accounts/grid_rows.h"

namespace velkor {

int columnOf(const GridData& data, const QString& name) {
    // With duplicate headers the first match wins.
    for (int c = 0; c < data.headers.size(); ++c)
        if (data.headers.at(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QVariant valueAt(const GridData& data, int row, const QString& name) {
    const int c = columnOf(data, name);
    if (c < 0 || row < 0 || size_t(row) >= data.values.size() || size_t(c) >= data.values[size_t(row)].size())
        return {};
    return data.values[size_t(row)][size_t(c)];
}

QString textAt(const GridData& data, int row, const QString& name) {
    const int c = columnOf(data, name);
    if (c < 0 || row < 0 || size_t(row) >= data.rows.size() || c >= data.rows[size_t(row)].size())
        return {};
    return data.rows[size_t(row)].at(c);
}

} // namespace velkor
