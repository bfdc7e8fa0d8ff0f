#pragma once

#include "accounts/expense_book.h"
#include "data/number_rule.h"
#include "data/prompter.h"
#include "data/query_ops.h"
#include "reports/report.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class QWidget;

namespace velkor {

class Database;
struct Session;

// The pages of the expenses window.
enum class ExpensePage { entry = 0, search = 1, heads = 2 };

// The typed fields of an expense (page 0); the head is chosen from headItems().
enum class ExpenseField { serial, details, amount };
inline constexpr int kExpenseFieldCount = int(ExpenseField::amount) + 1;

// Where a rule sends the focus.
enum class ExpenseFocus { details, amount, clearCommand };

// The shop's expenses under their heads: what may be entered, what Save, Edit and Delete
// check and in which order, the list from a date and the search by period and head.
// Messages go through the prompter; a window shows what this says.
class ExpenseEditor : public QObject {
    Q_OBJECT
public:
    // A new expense under the forecast number, or a stored one (loaded, or saved here) that
    // Save rewrites.
    enum class State { newExpense, storedExpense };

    ExpenseEditor(Database& db, const Session& session, Prompter& prompter, QObject* parent = nullptr);

    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }

    static std::optional<NumberKind> numberRule(ExpenseField f);

    State state() const { return state_; }
    QString value(ExpenseField f) const { return values_[size_t(f)]; }
    QDate date() const { return date_; }
    // The head selection of the entry page: "code     name" items and the chosen one (-1: none).
    const QStringList& headItems() const { return headItems_; }
    int headIndex() const { return headIndex_; }
    QString head() const;
    bool headingFlag() const { return headingFlag_; }
    bool canSave() const { return canSave_; }
    bool canEdit() const { return canEdit_; }
    bool canDelete() const { return canDelete_; }
    bool canReport() const { return canReport_; }

    // The entry page's list from a date on, and its total.
    QDate listFrom() const { return listFrom_; }
    const GridData& entries() const { return entries_; }
    QString entriesTotal() const { return entriesTotal_; }

    // The search page.
    const QStringList& searchHeadItems() const { return searchHeadItems_; }
    int searchHeadIndex() const { return searchHeadIndex_; }
    const ExpenseSearch& search() const { return search_; }
    const GridData& results() const { return results_; }
    QString resultsTotal() const { return resultsTotal_; }

    // Opening: the clear step, the list from the first of the month, dates and heads.
    void open();
    // The clear step, also the Clear command.
    void clearStep();
    // Heads added on the head page become selectable on every change of page.
    void fillHeadSelections();

    // What the user did.
    void input(ExpenseField f, const QString& text);
    void setDate(const QDate& date);
    void chooseHead(int index);
    void setListFrom(const QDate& date);
    void setSearch(const ExpenseSearch& search); // the criteria but the head, which is chosen
    void chooseSearchHead(int index);

    // Commands.
    void save();
    void loadRow(int row); // Edit, or a double-click on the list; 0-based row, -1 for none
    void deleteCommand();
    void showList();
    // Prepares the report and hands it to `show`; a failure of either is shown as an error.
    void report(const std::function<void(const ReportRequest&)>& show);

signals:
    void fieldChanged(velkor::ExpenseField field);
    void dateChanged();
    void headChanged(); // the items or the chosen head
    void searchHeadsChanged();
    void listFromChanged();
    void searchChanged(); // the criteria as set by the editor
    void focusRequested(velkor::ExpenseFocus focus);
    void pageRequested(velkor::ExpensePage page);
    void entriesChanged();
    void resultsChanged();
    void resultsTotalChanged();
    void commandsChanged();

private:
    void set(ExpenseField f, const QString& text);
    void refuse(const QString& text, std::optional<ExpenseFocus> focus);
    void refreshEntryList();
    qint64 searchHeadCode() const;
    QString searchHeadText() const;

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QWidget* dialogParent_ = nullptr;

    State state_ = State::newExpense;
    std::array<QString, kExpenseFieldCount> values_{};
    QDate date_ = QDate::currentDate();
    QStringList headItems_;
    int headIndex_ = -1;
    bool headingFlag_ = false;
    bool canSave_ = false;
    bool canEdit_ = false;
    bool canDelete_ = false;
    bool canReport_ = false;

    QDate listFrom_ = QDate::currentDate();
    GridData entries_;
    QString entriesTotal_ = QStringLiteral("0.00");

    QStringList searchHeadItems_;
    int searchHeadIndex_ = -1;
    ExpenseSearch search_;
    GridData results_;
    QString resultsTotal_ = QStringLiteral("0.00");
};

} // namespace velkor
