#pragma once

#include "data/prompter.h"

#include <QString>
#include <vector>

class QWidget;

namespace velkor {

class Database;

struct ExpenseHead {
    qint64 code = 0;
    QString name;
};

// The expense heads as staff change them in place: a head is added in a blank last row once it
// has its code and its name, changed where it stands, deleted after a question, each as the
// rights allow; a code is a whole number not taken by another head; a head that expenses use
// keeps its code and is never deleted. Messages go through the prompter.
class ExpenseHeadEditor {
public:
    ExpenseHeadEditor(Database& db, Prompter& prompter) : db_(db), prompter_(prompter) {}

    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }
    void setPermissions(bool add, bool change, bool remove);
    bool canAdd() const { return add_; }
    bool canChange() const { return change_; }

    // Reads the heads again, in code order. Throws DbError.
    void load();
    const std::vector<ExpenseHead>& heads() const { return heads_; }
    // The row of the blank new head, or -1.
    int newRow() const { return add_ ? int(heads_.size()) : -1; }

    enum class Outcome {
        waiting, // a new head still lacks its code or its name
        refused, // told why; the row shows its stored values again
        stored,  // the heads changed: read them again
    };
    // The code or the name of `row` typed as shown. Database errors are shown and refuse.
    Outcome edit(int row, bool codeTyped, const QString& codeText, const QString& name);
    // Asks, refuses a head that expenses use, and deletes it. True when it was deleted (the
    // heads are read again).
    bool deleteAt(int row);

private:
    bool readCode(const QString& text, qint64& code, qint64 allowedExisting);

    Database& db_;
    Prompter& prompter_;
    QWidget* dialogParent_ = nullptr;
    bool add_ = false;
    bool change_ = false;
    bool remove_ = false;
    std::vector<ExpenseHead> heads_;
};

} // namespace velkor
