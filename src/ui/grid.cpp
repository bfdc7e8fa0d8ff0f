/*
 * Wraps a QTableView over a GridModel and translates the window code's addressing into the
 * model's. That addressing has the header at row 0, data rows from 1, and widths in twips. The
 * model counts data rows from 0 and the view takes pixel widths. Fills go through load, which
 * hands the result to the model and then sets the widths that hide the serial column. Key,
 * focus-loss and double-click events are passed on as signals carrying key codes and 1-based rows.
 */
#include "ui/grid.h"
#include "ui/grid_model.h"
#include "data/database.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QToolTip>

namespace velkor {

namespace {
// At 15 twips a pixel, kFillWidth (1500) is 100 pixels and kFirstColumnWidth (600) is 40.
constexpr int kTwipsPerPixel = 15;
constexpr int kFillWidth = 1500;
constexpr int kFirstColumnWidth = 600;
} // namespace

Grid::Grid(QWidget* parent) : QTableView(parent), model_(new GridModel(this)) {
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    // Tab and Shift+Tab leave the grid for the next control; the arrows move inside it.
    setTabKeyNavigation(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(0);
    // Each row is one line of the font plus 6 pixels, and the fixed resize mode keeps that height.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // The designed widths hold: the header's own minimum follows the font and would widen them.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultSectionSize(kFillWidth / kTwipsPerPixel);
    horizontalHeader()->setHighlightSections(false);
}

int Grid::rows() const {
    // The header row is counted too, so an empty grid still gives 1.
    return model_->rowCount() + 1;
}
int Grid::cols() const {
    return model_->columnCount();
}

void Grid::setRows(int rows) {
    // The count includes the header, so both setRows(1) and setRows(0) leave no data rows.
    model_->resize(std::max(0, rows - 1), cols());
}
void Grid::setCols(int cols) {
    model_->resize(model_->rowCount(), std::max(0, cols));
}

QString Grid::textMatrix(int row, int col) const {
    return row == 0 ? model_->header(col) : model_->text(row - 1, col);
}

void Grid::setTextMatrix(int row, int col, const QString& text) {
    if (row == 0)
        model_->setHeader(col, text);
    else
        model_->setText(row - 1, col, text);
}

QVariant Grid::value(int row, int col) const {
    // Row 0 asks the model for row -1, which its bounds check answers with a null value.
    return model_->value(row - 1, col);
}

int Grid::row() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

int Grid::firstShownColumn() const {
    for (int c = 0; c < cols(); ++c)
        if (!isColumnHidden(c))
            return c;
    // When every column is hidden, 0 is returned all the same, and setRow then lands on a hidden
    // column.
    return 0;
}

void Grid::setRow(int row) {
    // The header row and rows past the end are ignored, and the current row stays as it was.
    if (row < 1 || row >= rows())
        return;
    const QModelIndex current = currentIndex();
    // From a hidden column the arrow keys find no cell to move to.
    const int col = current.isValid() && !isColumnHidden(current.column()) ? current.column() : firstShownColumn();
    setCurrentIndex(model_->index(row - 1, col));
}

void Grid::setColWidth(int col, int twips) {
    // A width of 0 or less hides the column. If that column held the current cell, the current
    // cell moves to the first shown column of the same row so the arrow keys keep working.
    if (twips <= 0) {
        setColumnHidden(col, true);
        const QModelIndex current = currentIndex();
        if (current.isValid() && current.column() == col)
            setCurrentIndex(model_->index(current.row(), firstShownColumn()));
        return;
    }
    setColumnHidden(col, false);
    // Integer division loses the remainder: 1000 twips gives 66 pixels, and colWidth then reads
    // back 990.
    setColumnWidth(col, twips / kTwipsPerPixel);
}

// Columns keep their designed widths; a cell cut short shows its whole text on hover.
bool Grid::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.data().toString();
    const QRect cell = visualRect(index);
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    // The tooltip shows only when the text plus the frame margins on both sides is wider than the
    // cell. Otherwise any tooltip still showing is hidden.
    if (index.isValid() && fontMetrics().horizontalAdvance(text) + margins > cell.width())
        QToolTip::showText(help->globalPos(), text, viewport(), cell);
    else
        QToolTip::hideText();
    // The tooltip event counts as handled in both cases, so the base view does not handle it
    // again.
    return true;
}

int Grid::colWidth(int col) const {
    return isColumnHidden(col) ? 0 : columnWidth(col) * kTwipsPerPixel;
}

void Grid::setCellBold(int row, int col, bool bold) {
    model_->setBold(row - 1, col, bold);
}

bool Grid::cellBold(int row, int col) const {
    // Row 0 reads the header font. setCellBold(0, c) stores under model row -1, which is the
    // model's header key, so the two agree.
    const QVariant font = row == 0 ? model_->headerData(col, Qt::Horizontal, Qt::FontRole)
                                   : model_->data(model_->index(row - 1, col), Qt::FontRole);
    return font.isValid() && font.value<QFont>().bold();
}

void Grid::setColAlignment(int col, Qt::Alignment alignment) {
    model_->setAlignment(col, alignment);
}

void Grid::setColAlignment(std::initializer_list<int> cols, Qt::Alignment alignment) {
    for (int c : cols)
        model_->setAlignment(c, alignment);
}

Qt::Alignment Grid::colAlignment(int col) const {
    return model_->alignment(col);
}

QRect Grid::cellRect(int row, int col) const {
    return visualRect(model_->index(row - 1, col));
}

void Grid::clearAll() {
    model_->resize(0, 0);
}

void Grid::load(GridData data, CellFormatter format) {
    // setResult prepends the S.NO header and clears alignments, bold cells and the more-rows
    // source. Callers therefore set these again after each fill.
    model_->setResult(data.headers, std::move(data.values), std::move(data.rows), std::move(format));
    // The widths are set after the model reset: every query column gets 1500 twips, then column 0
    // is hidden and column 1 is narrowed to 600.
    for (int c = 1; c < cols(); ++c)
        setColWidth(c, kFillWidth);
    setColWidth(0, 0);
    if (cols() > 1)
        setColWidth(1, kFirstColumnWidth);
}

void Grid::setMoreRows(std::function<std::vector<std::vector<QVariant>>()> more) {
    model_->setMoreRows(std::move(more));
}

void Grid::fill(const GridData& data, const CellFormatter& format) {
    load(data, format);
}

void Grid::fill(Database& db, const QString& statement, const QVariantList& binds, const CellFormatter& format) {
    GridData data;
    try {
        data = queryValues(db, statement, binds);
    } catch (const DbError&) {
        // The old rows are dropped before the error goes on, so a failed statement leaves an empty
        // grid rather than the previous result.
        clearAll();
        throw;
    }
    load(std::move(data), format);
}

void Grid::keyPressEvent(QKeyEvent* event) {
    int key = 0;
    switch (event->key()) {
    // Enter and Escape are signalled as 13 and 27 and not passed to the view. Any other key
    // reaches the view first and is then signalled by the code of its first typed character. Keys
    // that type nothing, such as the arrows, raise no signal.
    case Qt::Key_Return:
    case Qt::Key_Enter: key = 13; break;
    case Qt::Key_Escape: key = 27; break;
    default:
        if (!event->text().isEmpty())
            key = event->text().at(0).unicode();
    }
    if (key == 13 || key == 27) {
        emit keyPressed(key);
        return;
    }
    QTableView::keyPressEvent(event);
    if (key)
        emit keyPressed(key);
}

void Grid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    emit focusLost();
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    // The row is read after the base class has handled the double-click; it is 0 when no row is
    // current.
    emit rowDoubleClicked(row());
}

} // namespace velkor
