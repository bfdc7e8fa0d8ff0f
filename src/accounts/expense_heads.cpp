#include "accounts/expense_heads.h"

#include "accounts/expense_book.h"
#include "data/database.h"
#include "data/query_ops.h"
#include "ui/app_context.h"
#include "ui/prompter.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSqlRecord>
#include <QTimer>

namespace velkor {

namespace {
constexpr int kTwipsPerPixel = 15;
const QString kCaption = QStringLiteral("Expense Head");
} // namespace

ExpenseHeadGrid::ExpenseHeadGrid(AppContext& ctx, QWidget* parent) : QTableWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("DGEx"));
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("EHead"), QStringLiteral("HName")});
    horizontalHeader()->setMinimumSectionSize(0); // the designed widths, whatever the font
    setColumnWidth(0, 800 / kTwipsPerPixel);
    setColumnWidth(1, 3500 / kTwipsPerPixel);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(this, &QTableWidget::itemChanged, this, &ExpenseHeadGrid::cellEdited);
}

void ExpenseHeadGrid::setPermissions(bool add, bool change, bool remove) {
    add_ = add;
    change_ = change;
    remove_ = remove;
}

void ExpenseHeadGrid::load() {
    loading_ = true;
    setRowCount(0);
    codes_.clear();
    const auto rows = ctx_.db.rows(QStringLiteral("SELECT EHead, HName FROM ExpHead ORDER BY EHead"));
    setRowCount(int(rows.size()) + (add_ ? 1 : 0));
    const Qt::ItemFlags stored =
        Qt::ItemIsSelectable | Qt::ItemIsEnabled | (change_ ? Qt::ItemIsEditable : Qt::NoItemFlags);
    for (int r = 0; r < int(rows.size()); ++r) {
        const QVariant code = rows[r].value(QStringLiteral("EHead"));
        codes_.push_back(code.toLongLong());
        auto* codeItem = new QTableWidgetItem(cellText(code));
        auto* nameItem = new QTableWidgetItem(rows[r].value(QStringLiteral("HName")).toString());
        for (QTableWidgetItem* item : {codeItem, nameItem})
            item->setFlags(stored);
        setItem(r, 0, codeItem);
        setItem(r, 1, nameItem);
    }
    if (add_)
        for (int c = 0; c < 2; ++c)
            setItem(int(rows.size()), c, new QTableWidgetItem);
    loading_ = false;
}

bool ExpenseHeadGrid::readCode(const QString& text, qint64& code, qint64 allowedExisting) {
    const std::optional<qint64> typed = parseNumber(text, NumberKind::Code);
    if (!typed || *typed < 1 || *typed > kLargestHeadCode) {
        ctx_.prompter.inform(this,
                             QStringLiteral("Head code must be a whole number from 1 to %1.").arg(kLargestHeadCode),
                             kCaption, Icon::Critical);
        return false;
    }
    code = *typed;
    if (code != allowedExisting && headExists(ctx_.db, code)) {
        ctx_.prompter.inform(this, QStringLiteral("Head code already exists."), kCaption, Icon::Critical);
        return false;
    }
    return true;
}

void ExpenseHeadGrid::restore(int row, int column, const QString& text) {
    loading_ = true;
    if (QTableWidgetItem* it = item(row, column))
        it->setText(text);
    loading_ = false;
}

void ExpenseHeadGrid::reloadSoon() {
    // Not from inside the edit that is still being committed.
    QTimer::singleShot(0, this, [this] {
        guarded(ctx_, this, [&] { load(); });
        emit headsChanged();
    });
}

void ExpenseHeadGrid::cellEdited(QTableWidgetItem* changed) {
    if (loading_)
        return;
    const int row = changed->row();
    guarded(ctx_, this, [&] {
        const QString codeText = item(row, 0) ? item(row, 0)->text() : QString();
        const QString name = item(row, 1) ? item(row, 1)->text().trimmed() : QString();
        if (row == newRow()) {
            // A new head is stored once it has both its code and its name.
            if (codeText.trimmed().isEmpty() || name.isEmpty())
                return;
            qint64 code = 0;
            if (!readCode(codeText, code, 0))
                return;
            addHead(ctx_.db, code, name);
            reloadSoon();
            return;
        }
        if (row < 0 || row >= int(codes_.size()))
            return;
        const qint64 stored = codes_[size_t(row)];
        qint64 code = stored;
        if (changed->column() == 0 && !readCode(codeText, code, stored)) {
            restore(row, 0, QString::number(stored));
            return;
        }
        if (changeHead(ctx_.db, stored, code, name) == HeadChange::CodeInUse) {
            ctx_.prompter.inform(
                this, QStringLiteral("Expenses are saved under head %1. Its code cannot change.").arg(stored), kCaption,
                Icon::Critical);
            restore(row, 0, QString::number(stored));
            return;
        }
        reloadSoon();
    });
}

bool ExpenseHeadGrid::deleteHeadAt(int row) {
    if (!remove_ || row < 0 || row >= int(codes_.size()))
        return false;
    if (!ctx_.prompter.ask(this, QStringLiteral("Do you want to delete?"), QStringLiteral("Delete"), Icon::Question,
                           Answer::No))
        return false;
    bool deleted = false;
    guarded(ctx_, this, [&] {
        if (deleteHead(ctx_.db, codes_[size_t(row)]) == HeadDeletion::InUse) {
            ctx_.prompter.inform(
                this, QStringLiteral("Some records are attached to this Head in Expenses. Cannot delete it."),
                QStringLiteral("Delete"), Icon::Critical);
            return;
        }
        deleted = true;
        load();
    });
    if (deleted)
        emit headsChanged();
    return deleted;
}

void ExpenseHeadGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        deleteHeadAt(currentRow());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace velkor
