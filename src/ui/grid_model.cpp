/*
 * Holds each cell as a stored value and builds the shown text only on request, through the
 * formatter or cellText, unless the row carries texts of its own. A result set with setResult is
 * numbered: column 0 is a serial computed from the row index and not stored. A resize, or a write
 * to column 0, calls storeAll. storeAll turns every row into full stored texts and values with the
 * serial included, ending the numbering and the formatter. While a result is numbered, setMoreRows
 * lets the view page in further rows through fetchMore.
 */
#include "ui/grid_model.h"

#include <QFont>

namespace velkor {

namespace {
// Packs row and column into one key for the bold set. Row -1 fills the high half with ones, so
// header cells get keys of their own.
quint64 cellKey(int row, int col) {
    return (quint64(quint32(row)) << 32) | quint32(col);
}
} // namespace

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(headers_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: return text(index.row(), index.column());
    case ValueRole: return value(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const Qt::Alignment a = alignment(index.column());
        // Only the horizontal part is stored, and vertical centring is added here. A column with
        // no alignment gives no value, which leaves the view's default.
        return a ? QVariant(int(a | Qt::AlignVCenter)) : QVariant();
    }
    case Qt::FontRole:
        // Only data cells reach here; header bold is read in headerData under row -1.
        if (bold_.contains(cellKey(index.row(), index.column()))) {
            QFont f; // only the weight is set, the view's font gives the rest
            f.setBold(true);
            return f;
        }
        return {};
    default: return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) // a narrow column cuts its caption
        return headers_.value(section);
    if (role == Qt::FontRole && bold_.contains(cellKey(-1, section))) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return {};
}

void GridModel::setResult(const QStringList& headers, std::vector<std::vector<QVariant>> values,
                          std::vector<QStringList> texts, CellFormatter format) {
    beginResetModel();
    // S.NO is prepended, so headers_ holds one column more than the query gave.
    headers_ = QStringList{QStringLiteral("S.NO")} + headers;
    // Values and texts may differ in length, and the longer one sets the row count. For example, 3
    // value rows and 5 text lists make 5 rows, the last 2 holding only texts.
    const size_t count = std::max(values.size(), texts.size());
    rows_.assign(count, Row{});
    for (size_t r = 0; r < count; ++r) {
        if (r < values.size())
            rows_[r].values = std::move(values[r]);
        if (r < texts.size())
            rows_[r].texts = std::move(texts[r]);
    }
    alignments_.clear();
    bold_.clear();
    format_ = std::move(format);
    // A new result forgets any earlier more-rows source; callers set it again after the fill.
    more_ = {};
    numbered_ = true;
    endResetModel();
}

void GridModel::setMoreRows(MoreRows more) {
    more_ = std::move(more);
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
    // Rows are fetched only while the result is numbered; once storeAll has run, no further rows
    // are asked for.
    return !parent.isValid() && more_ && numbered_;
}

void GridModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    std::vector<std::vector<QVariant>> rows = more_();
    // An empty batch marks the end, and the source is dropped so the view stops asking.
    if (rows.empty()) {
        more_ = {};
        return;
    }
    const int first = int(rows_.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    for (auto& values : rows)
        rows_.push_back(Row{std::move(values), {}});
    endInsertRows();
}

void GridModel::storeAll() {
    if (!numbered_)
        return;
    for (size_t r = 0; r < rows_.size(); ++r) {
        Row& row = rows_[r];
        // The texts are built through text() while numbered_ is still true, so the serial and the
        // formatter's output are captured before either goes.
        QStringList texts{QString::number(r + 1)};
        for (int c = 1; c < headers_.size(); ++c)
            texts << text(int(r), c);
        // The serial is put in front of the values, so value(r, 0) still gives r+1 once
        // firstStored() drops to 0.
        row.values.insert(row.values.begin(), QVariant(qint64(r + 1)));
        row.texts = std::move(texts);
    }
    format_ = {};
    numbered_ = false;
}

void GridModel::resize(int rows, int cols) {
    beginResetModel();
    more_ = {};
    // Rows that go are not worth turning into text.
    if (rows_.size() > size_t(std::max(0, rows)))
        rows_.resize(size_t(std::max(0, rows)));
    storeAll();
    while (headers_.size() < cols)
        headers_ << QString();
    headers_.resize(cols);
    rows_.resize(size_t(std::max(0, rows)));
    // Every row ends with exactly cols values and cols texts, so text and value index them
    // directly after a resize.
    for (Row& row : rows_) {
        row.values.resize(size_t(cols));
        while (row.texts.size() < cols)
            row.texts << QString();
        row.texts.resize(cols);
    }
    // Alignments past the last column are dropped. A shorter list is left as it is, because
    // alignment() reads a missing entry as none.
    if (alignments_.size() > size_t(cols))
        alignments_.resize(size_t(cols));
    endResetModel();
}

QString GridModel::text(int row, int col) const {
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return {};
    if (numbered_ && col == 0)
        return QString::number(row + 1);
    const Row& r = rows_[size_t(row)];
    const int stored = col - firstStored();
    // A row with texts shows them; an index past its list gives an empty string.
    if (!r.texts.isEmpty())
        return r.texts.value(stored);
    const QVariant v = size_t(stored) < r.values.size() ? r.values[size_t(stored)] : QVariant();
    // Null values skip the formatter and take cellText's form.
    return format_ && !v.isNull() ? format_(stored, v) : cellText(v);
}

QVariant GridModel::value(int row, int col) const {
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return {};
    if (numbered_ && col == 0)
        return qint64(row + 1);
    const Row& r = rows_[size_t(row)];
    const size_t stored = size_t(col - firstStored());
    if (stored < r.values.size())
        return r.values[stored];
    // Rows given as text only hold their text as value.
    return r.texts.isEmpty() ? QVariant() : QVariant(r.texts.value(int(stored)));
}

void GridModel::setText(int row, int col, const QString& text) {
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return;
    // A write to the serial column first stores every row, so the serial becomes an ordinary cell
    // that can be changed.
    if (numbered_ && col == 0)
        storeAll();
    Row& r = rows_[size_t(row)];
    const int stored = col - firstStored();
    // A value-only row first gets the shown texts of all its stored columns, so setting one cell
    // leaves its neighbours' texts as they were.
    if (r.texts.isEmpty()) {
        QStringList texts;
        for (int c = firstStored(); c < columnCount(); ++c)
            texts << this->text(row, c);
        r.texts = std::move(texts);
    }
    while (r.texts.size() <= stored)
        r.texts << QString();
    r.texts[stored] = text;
    if (r.values.size() <= size_t(stored))
        r.values.resize(size_t(stored) + 1);
    // The value becomes the text as well, so a pick that reads value() sees what was set, not the
    // old query value.
    r.values[size_t(stored)] = text;
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i, {Qt::DisplayRole, ValueRole});
}

void GridModel::setHeader(int col, const QString& text) {
    if (col < 0 || col >= columnCount())
        return;
    headers_[col] = text;
    emit headerDataChanged(Qt::Horizontal, col, col);
}

void GridModel::setBold(int row, int col, bool bold) {
    if (bold)
        bold_.insert(cellKey(row, col));
    else
        bold_.remove(cellKey(row, col));
    // Row -1 refreshes the header. A cell outside the model only changes the set, and its key
    // stays there through later resizes.
    if (row < 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else if (row < rowCount() && col < columnCount())
        emit dataChanged(index(row, col), index(row, col), {Qt::FontRole});
}

void GridModel::setAlignment(int col, Qt::Alignment alignment) {
    if (col < 0 || col >= columnCount())
        return;
    if (alignments_.size() <= size_t(col))
        alignments_.resize(size_t(col) + 1);
    // Vertical bits are dropped, since data() always adds vertical centring.
    alignments_[size_t(col)] = alignment & Qt::AlignHorizontal_Mask;
    if (rowCount() > 0)
        emit dataChanged(index(0, col), index(rowCount() - 1, col), {Qt::TextAlignmentRole});
}

Qt::Alignment GridModel::alignment(int col) const {
    return size_t(col) < alignments_.size() ? alignments_[size_t(col)] : Qt::Alignment();
}

} // namespace velkor
