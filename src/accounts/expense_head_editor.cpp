/*
 * Checks and applies edits to expense heads for the heads grid. load() reads ExpHead into heads_,
 * and rows are indexed by position in heads_. edit and deleteAt check a row against heads_ and the
 * rights from setPermissions before calling addHead, changeHead or deleteHead. Database errors
 * raised inside are shown by showingErrors, and edit then returns refused. After a stored outcome,
 * heads_ must be loaded again before row numbers match the table.
 */
#include "accounts/expense_head_editor.h"

#include "accounts/expense_book.h"
#include "data/database.h"
#include "data/number_rule.h"

#include <QSqlRecord>

namespace velkor {

namespace {
const QString kCaption = QStringLiteral("Expense Head");
} // namespace

void ExpenseHeadEditor::setPermissions(bool add, bool change, bool remove) {
    add_ = add;
    change_ = change;
    remove_ = remove;
}

void ExpenseHeadEditor::load() {
    heads_.clear();
    for (const QSqlRecord& row : db_.rows(QStringLiteral("SELECT EHead, HName FROM ExpHead ORDER BY EHead")))
        heads_.push_back(
            {row.value(QStringLiteral("EHead")).toLongLong(), row.value(QStringLiteral("HName")).toString()});
}

// Accepts codes from 1 to kLargestHeadCode. allowedExisting lets a head keep its own code; new
// rows pass 0, which is never in range, so every taken code is refused. Example: stored head 4
// typed as "4" passes, while "7" is refused when head 7 exists.
bool ExpenseHeadEditor::readCode(const QString& text, qint64& code, qint64 allowedExisting) {
    const std::optional<qint64> typed = parseNumber(text, NumberKind::Code);
    if (!typed || *typed < 1 || *typed > kLargestHeadCode) {
        prompter_.inform(dialogParent_,
                         QStringLiteral("Head code must be a whole number from 1 to %1.").arg(kLargestHeadCode),
                         kCaption, Icon::Critical);
        return false;
    }
    code = *typed;
    if (code != allowedExisting && headExists(db_, code)) {
        prompter_.inform(dialogParent_, QStringLiteral("Head code already exists."), kCaption, Icon::Critical);
        return false;
    }
    return true;
}

ExpenseHeadEditor::Outcome ExpenseHeadEditor::edit(int row, bool codeTyped, const QString& codeText,
                                                   const QString& name) {
    Outcome outcome = Outcome::refused;
    const bool ran = showingErrors(prompter_, dialogParent_, [&] {
        const QString trimmedName = name.trimmed();
        // A new row waits until both its code and its name are filled, so typing the code first
        // inserts nothing.
        if (row == newRow()) {
            if (codeText.trimmed().isEmpty() || trimmedName.isEmpty()) {
                outcome = Outcome::waiting;
                return;
            }
            qint64 code = 0;
            if (!readCode(codeText, code, 0))
                return;
            addHead(db_, code, trimmedName);
            outcome = Outcome::stored;
            return;
        }
        // Without the change right, or for a row outside heads_, the edit is ignored without a
        // message.
        if (!change_ || row < 0 || row >= int(heads_.size())) {
            outcome = Outcome::waiting;
            return;
        }
        const qint64 stored = heads_[size_t(row)].code;
        qint64 code = stored;
        // The code is read only when the code cell was edited; a name edit keeps the stored code.
        if (codeTyped && !readCode(codeText, code, stored))
            return;
        if (changeHead(db_, stored, code, trimmedName) == HeadChange::CodeInUse) {
            prompter_.inform(dialogParent_,
                             QStringLiteral("Expenses are saved under head %1. Its code cannot change.").arg(stored),
                             kCaption, Icon::Critical);
            return;
        }
        outcome = Outcome::stored;
    });
    // A database error inside the lambda makes `ran` false, and the outcome is then refused
    // whatever was set.
    return ran ? outcome : Outcome::refused;
}

bool ExpenseHeadEditor::deleteAt(int row) {
    if (!remove_ || row < 0 || row >= int(heads_.size()))
        return false;
    if (!prompter_.ask(dialogParent_, QStringLiteral("Do you want to delete?"), QStringLiteral("Delete"),
                       Icon::Question, Answer::No))
        return false;
    bool deleted = false;
    // `deleted` stays false if deleteHead throws. After a successful deletion heads_ is read
    // again.
    showingErrors(prompter_, dialogParent_, [&] {
        if (deleteHead(db_, heads_[size_t(row)].code) == HeadDeletion::InUse) {
            prompter_.inform(dialogParent_,
                             QStringLiteral("Some records are attached to this Head in Expenses. Cannot delete it."),
                             QStringLiteral("Delete"), Icon::Critical);
            return;
        }
        deleted = true;
        load();
    });
    return deleted;
}

} // namespace velkor
