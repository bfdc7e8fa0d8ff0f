/*
 * A window for one day and one drawer that shows what the drawer should hold, takes the cash count
 * and stores it as the day's close. Choosing a day refills the drawer list; any change of day,
 * drawer or entered float calls `refresh`, which reloads the figures and any stored close and
 * redraws the parts grid. Selecting a part lists its documents, and typing in the count boxes only
 * updates the counted and difference labels. `closeDay` reads the count strictly and saves it
 * through `saveDayClose` behind a confirmation or the administrator password. `print` sends a
 * stored close to A4 or to the receipt roll according to the receipt settings.
 */
#include "reports/day_close_window.h"

#include "data/number_rule.h"
#include "data/prompter.h"
#include "data/query_ops.h"
#include "reports/report_preview.h"
#include "reports/roll_receipt_preview.h"
#include "ui/app_context.h"
#include "ui/keys.h"
#include "users/admin_unlock.h"
#include "users/session.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace velkor {

namespace {

// The caption of every prompt and message this window shows.
const QString kCaption = QStringLiteral("Day Close");

// Whole currency units with English group separators, e.g. 1500.4 is shown as "1,500".
QString money(double v) {
    return QLocale(QLocale::English).toString(v, 'f', 0);
}

// A read-only grid where a click selects one whole row; it starts with no rows.
QTableWidget* table(QWidget* parent, const QString& name, const QStringList& headers) {
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Puts fresh items into one row; the last cell holds an amount in both grids, so it is
// right-aligned.
void setRow(QTableWidget* t, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        if (c == cells.size() - 1)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(row, c, item);
    }
}

// The login printed as the closing user of a stored close.
QString userName(Database& db, qint64 userId) {
    return lookupValue(db, QStringLiteral("usr"), QStringLiteral("Login"), QStringLiteral("UsrID = ?"), {userId})
        .toString();
}

} // namespace

// `fillDrawers` needs the widgets built by `buildUi`, and `refresh` reads the drawer that
// `fillDrawers` chose, so this order is required.
DayCloseWindow::DayCloseWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmDayClose"));
    setWindowTitle(kCaption);
    buildUi();
    fillDrawers();
    refresh();
}

void DayCloseWindow::buildUi() {
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    day_ = new QDateEdit(QDate::currentDate(), this);
    day_->setObjectName(QStringLiteral("dtpDay"));
    day_->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    day_->setCalendarPopup(true);
    drawer_ = new QComboBox(this);
    drawer_->setObjectName(QStringLiteral("cboDrawer"));
    float_ = new QLineEdit(this);
    float_->setObjectName(QStringLiteral("txtFloat"));
    digitsOnly(float_, NumberKind::Amount);
    floatNote_ = new QLabel(this);
    floatNote_->setObjectName(QStringLiteral("lblFloat"));
    top->addWidget(new QLabel(QStringLiteral("Day:"), this));
    top->addWidget(day_);
    top->addWidget(new QLabel(QStringLiteral("Drawer:"), this));
    top->addWidget(drawer_);
    top->addWidget(new QLabel(QStringLiteral("Opening float:"), this));
    top->addWidget(float_);
    top->addWidget(floatNote_);
    top->addStretch();
    layout->addLayout(top);

    parts_ = table(this, QStringLiteral("grdParts"), {QStringLiteral("Part"), QStringLiteral("Amount")});
    entries_ = table(this, QStringLiteral("grdEntries"),
                     {QStringLiteral("From"), QStringLiteral("No."), QStringLiteral("Party / Head"),
                      QStringLiteral("Details"), QStringLiteral("Amount")});
    auto* grids = new QHBoxLayout;
    grids->addWidget(parts_, 2);
    grids->addWidget(entries_, 3);
    layout->addLayout(grids, 1);

    auto* countBox = new QGroupBox(QStringLiteral("Count"), this);
    auto* countGrid = new QGridLayout(countBox);
    byNotes_ = new QRadioButton(QStringLiteral("By notes"), countBox);
    byNotes_->setObjectName(QStringLiteral("optNotes"));
    oneSum_ = new QRadioButton(QStringLiteral("One sum"), countBox);
    oneSum_->setObjectName(QStringLiteral("optSum"));
    byNotes_->setChecked(true);
    countGrid->addWidget(byNotes_, 0, 0);
    // Note i takes grid columns 2i+1 (label) and 2i+2 (box): for seven notes the last box sits in
    // column 14, so coins follow in columns 15 and 16.
    for (size_t i = 0; i < kNoteValues.size(); ++i) {
        notes_[i] = new QLineEdit(countBox);
        notes_[i]->setObjectName(QStringLiteral("txtN%1").arg(kNoteValues[i]));
        digitsOnly(notes_[i], NumberKind::Quantity);
        countGrid->addWidget(new QLabel(QStringLiteral("%1 x").arg(kNoteValues[i]), countBox), 0, int(2 * i + 1));
        countGrid->addWidget(notes_[i], 0, int(2 * i + 2));
    }
    coins_ = new QLineEdit(countBox);
    coins_->setObjectName(QStringLiteral("txtCoins"));
    digitsOnly(coins_, NumberKind::Amount);
    countGrid->addWidget(new QLabel(QStringLiteral("Coins"), countBox), 0, 15);
    countGrid->addWidget(coins_, 0, 16);
    sum_ = new QLineEdit(countBox);
    sum_->setObjectName(QStringLiteral("txtSum"));
    digitsOnly(sum_, NumberKind::Amount);
    countGrid->addWidget(oneSum_, 1, 0);
    countGrid->addWidget(sum_, 1, 1, 1, 4);
    counted_ = new QLabel(countBox);
    counted_->setObjectName(QStringLiteral("lblCounted"));
    difference_ = new QLabel(countBox);
    difference_->setObjectName(QStringLiteral("lblDifference"));
    countGrid->addWidget(counted_, 1, 6, 1, 4);
    countGrid->addWidget(difference_, 1, 10, 1, 6);
    note_ = new QLineEdit(countBox);
    note_->setObjectName(QStringLiteral("txtNote"));
    plainTextOnly(note_);
    countGrid->addWidget(new QLabel(QStringLiteral("Note:"), countBox), 2, 0);
    countGrid->addWidget(note_, 2, 1, 1, 16);
    layout->addWidget(countBox);

    auto* commands = new QHBoxLayout;
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    closeDay_ = new QPushButton(QStringLiteral("Close &Day"), this);
    closeDay_->setObjectName(QStringLiteral("cmdCloseDay"));
    print_ = new QPushButton(QStringLiteral("&Print"), this);
    print_->setObjectName(QStringLiteral("cmdPrint"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Command555"));
    commands->addWidget(status_, 1);
    commands->addWidget(closeDay_);
    commands->addWidget(print_);
    commands->addWidget(close);
    layout->addLayout(commands);

    // A new day can have different workstations, so the drawer list is rebuilt before the figures
    // are reloaded.
    connect(day_, &QDateEdit::dateChanged, this, [this] {
        fillDrawers();
        refresh();
    });
    connect(drawer_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(float_, &QLineEdit::textChanged, this, [this] { refresh(); });
    // The first argument of currentCellChanged is the new row, which is the part whose documents
    // are listed.
    connect(parts_, &QTableWidget::currentCellChanged, this, [this](int row) { showEntries(row); });
    connect(byNotes_, &QRadioButton::toggled, this, [this] { showCounted(); });
    for (QLineEdit* box : notes_)
        connect(box, &QLineEdit::textChanged, this, [this] { showCounted(); });
    connect(coins_, &QLineEdit::textChanged, this, [this] { showCounted(); });
    connect(sum_, &QLineEdit::textChanged, this, [this] { showCounted(); });
    connect(closeDay_, &QPushButton::clicked, this, &DayCloseWindow::closeDay);
    connect(print_, &QPushButton::clicked, this, &DayCloseWindow::print);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    applyKeyConventions(this);
}

// Entry 0 is the whole shop; an index of -1 (an empty combo) is treated the same way.
QString DayCloseWindow::workstation() const {
    return drawer_->currentIndex() <= 0 ? QString() : drawer_->currentText();
}

// Rebuilds the drawer list for the chosen day while keeping the current choice when it is still
// listed.
void DayCloseWindow::fillDrawers() {
    const QString chosen = workstation();
    QStringList drawers;
    guarded(ctx_, this, [&] { drawers = drawerWorkstations(ctx_.db, day_->date()); });
    // This computer's own drawer is always offered, even on a day it saved nothing.
    if (!drawers.contains(ctx_.session.computerTag))
        drawers.prepend(ctx_.session.computerTag);
    // Signals are blocked so that clearing and refilling does not run `refresh` once per change;
    // callers call `refresh` themselves.
    const QSignalBlocker quiet(drawer_);
    drawer_->clear();
    drawer_->addItem(drawerName({}));
    drawer_->addItems(drawers);
    // `findText` gives -1 for a drawer no longer listed, which falls back to the whole shop.
    drawer_->setCurrentIndex(std::max(0, int(drawer_->findText(chosen))));
    // Setting the whole shop again here keeps it chosen even if an entry with empty text was
    // added, which an empty `chosen` would otherwise match.
    if (chosen.isEmpty())
        drawer_->setCurrentIndex(0);
}

void DayCloseWindow::refresh() {
    // A blank or unreadable float counts as zero here; `closeDay` reads it strictly before saving.
    const std::optional<qint64> entered = parseNumber(float_->text(), NumberKind::Amount);
    const bool ok = guarded(ctx_, this, [&] {
        figures_ = dayCloseFigures(ctx_.db, day_->date(), workstation(), double(entered.value_or(0)));
        stored_ = storedDayClose(ctx_.db, day_->date(), workstation());
    });
    // When loading fails, the previous figures and grids stay as they were.
    if (!ok)
        return;
    {
        // Without the blocker, setting the carried float would fire textChanged and run `refresh`
        // again.
        const QSignalBlocker quiet(float_);
        float_->setEnabled(!figures_.floatCarried);
        if (figures_.floatCarried)
            float_->setText(QString::number(qint64(figures_.openingFloat)));
    }
    floatNote_->setText(figures_.floatCarried ? QStringLiteral("carried from the last close") : QString());

    // The selected part is kept across the reload; with no selection the first row is used.
    const int current = std::max(0, parts_->currentRow());
    // One row for the opening float, one per drawer part, and one for the expected sum.
    parts_->setRowCount(int(std::size(kDrawerParts)) + 2);
    setRow(parts_, 0, {QStringLiteral("Opening float"), money(figures_.openingFloat)});
    int row = 1;
    for (DrawerPart part : kDrawerParts) {
        const double amount = drawerPartAmount(figures_.cash, part);
        setRow(parts_, row++,
               {drawerPartName(part),
                (drawerPartSign(part) < 0 && amount != 0 ? QStringLiteral("-") : QString()) + money(amount)});
    }
    setRow(parts_, row, {QStringLiteral("Expected in the drawer"), money(figures_.expected())});
    parts_->setCurrentCell(current, 0);
    // Called directly because re-selecting the same row emits no change, yet its documents may
    // have changed.
    showEntries(parts_->currentRow());

    status_->setText(stored_ ? QStringLiteral("Closed: counted %1, difference %2.")
                                   .arg(money(stored_->counted), money(stored_->difference))
                             : QStringLiteral("Not closed yet."));
    // Saving and printing follow the Customer Accounts rights; printing also needs a stored close
    // for this day and drawer.
    closeDay_->setEnabled(ctx_.session.can(CustomerAccounts, Right::Save));
    print_->setEnabled(stored_.has_value() && ctx_.session.can(CustomerAccounts, Right::Reports));
    showCounted();
}

// Grid row r lists the documents of kDrawerParts[r - 1].
void DayCloseWindow::showEntries(int partRow) {
    entries_->setRowCount(0);
    // Row 0 is the float and the last the expected sum: neither has documents of its own.
    if (partRow < 1 || partRow > int(std::size(kDrawerParts)))
        return;
    QList<DrawerEntry> found;
    if (!guarded(ctx_, this, [&] {
            found = drawerEntries(ctx_.db, kDrawerParts[size_t(partRow - 1)], day_->date(), workstation());
        }))
        return;
    entries_->setRowCount(int(found.size()));
    for (int i = 0; i < found.size(); ++i) {
        const DrawerEntry& e = found[i];
        setRow(entries_, i, {e.source, QString::number(e.number), e.party, e.details, money(e.amount)});
    }
}

// Reads only the boxes of the chosen way of counting, through `numberIn`, and stops at the first
// box it rejects, returning nothing.
std::optional<DrawerCount> DayCloseWindow::count() {
    DrawerCount c;
    c.byNotes = byNotes_->isChecked();
    if (!c.byNotes) {
        const std::optional<qint64> sum = numberIn(ctx_, sum_, QStringLiteral("Counted"), NumberKind::Amount);
        if (!sum)
            return std::nullopt;
        c.sum = double(*sum);
        return c;
    }
    for (size_t i = 0; i < kNoteValues.size(); ++i) {
        const std::optional<qint64> n =
            numberIn(ctx_, notes_[i], QStringLiteral("Notes of %1").arg(kNoteValues[i]), NumberKind::Quantity);
        if (!n)
            return std::nullopt;
        c.notes[i] = *n;
    }
    const std::optional<qint64> coins = numberIn(ctx_, coins_, QStringLiteral("Coins"), NumberKind::Amount);
    if (!coins)
        return std::nullopt;
    c.coins = double(*coins);
    return c;
}

// A live preview for typing: blank or unreadable boxes count as zero and nothing is reported. For
// example, expected 20,000 and counted 19,800 shows "Difference: -200 (short)".
void DayCloseWindow::showCounted() {
    // Only the boxes of the chosen way of counting stay editable.
    for (QLineEdit* box : notes_)
        box->setEnabled(byNotes_->isChecked());
    coins_->setEnabled(byNotes_->isChecked());
    sum_->setEnabled(!byNotes_->isChecked());
    DrawerCount c;
    c.byNotes = byNotes_->isChecked();
    for (size_t i = 0; i < kNoteValues.size(); ++i)
        c.notes[i] = parseNumber(notes_[i]->text(), NumberKind::Quantity).value_or(0);
    c.coins = double(parseNumber(coins_->text(), NumberKind::Amount).value_or(0));
    c.sum = double(parseNumber(sum_->text(), NumberKind::Amount).value_or(0));
    counted_->setText(QStringLiteral("Counted: %1").arg(money(c.counted())));
    const double difference = c.counted() - figures_.expected();
    difference_->setText(QStringLiteral("Difference: %1%2")
                             .arg(money(difference), difference < 0   ? QStringLiteral(" (short)")
                                                     : difference > 0 ? QStringLiteral(" (over)")
                                                                      : QString()));
}

// The right is checked again here, not only through the button's enabled state.
void DayCloseWindow::closeDay() {
    if (!ctx_.session.can(CustomerAccounts, Right::Save))
        return;
    // The float is read even when one is carried, but `saveDayClose` then uses the carried float
    // and ignores the entered one.
    const std::optional<qint64> entered = numberIn(ctx_, float_, QStringLiteral("Opening float"), NumberKind::Amount);
    if (!entered)
        return;
    const std::optional<DrawerCount> c = count();
    if (!c)
        return;
    // A day that already has a close needs the administrator password; a first close only needs a
    // yes to the question.
    if (stored_) {
        // A counted drawer is not counted again quietly: a shortage could be hidden.
        if (!askAdministratorPassword(ctx_.db, ctx_.prompter, this,
                                      QStringLiteral("This drawer was closed for the day already.\nEnter the "
                                                     "administrator password to replace its close."),
                                      kCaption))
            return;
    } else if (!ctx_.prompter.ask(this,
                                  QStringLiteral("Close the drawer of %1 for %2? Documents of a closed day are "
                                                 "changed only with the administrator password.")
                                      .arg(drawerName(workstation()), day_->date().toString(u"dd-MMM-yyyy")),
                                  kCaption)) {
        return;
    }
    std::optional<StoredDayClose> saved;
    // `saved` is filled only when the guarded call succeeds, so it is safe to use after this
    // check.
    if (!guarded(ctx_, this, [&] {
            saved = saveDayClose(ctx_.db, day_->date(), workstation(), double(*entered), *c, note_->text(),
                                 ctx_.session.userId);
        }))
        return;
    // Reloads so that `stored_`, the status line and the Print button show the new close.
    refresh();
    ctx_.prompter.inform(this, QStringLiteral("The day is closed. Difference: %1").arg(money(saved->difference)),
                         kCaption, Icon::Information);
}

// Prints the close last loaded by `refresh`, not one typed but not yet saved.
void DayCloseWindow::print() {
    if (!stored_ || !ctx_.session.can(CustomerAccounts, Right::Reports))
        return;
    // A copy of the stored close, so the figures used for printing are fixed before any database
    // call below.
    const StoredDayClose close = *stored_;
    QString user;
    ReceiptSettings paper;
    if (!guarded(ctx_, this, [&] {
            user = userName(ctx_.db, close.userId);
            paper = loadReceiptSettings(ctx_.db);
        }))
        return;
    // The receipt settings decide the output: A4 goes to the report preview built by
    // `dayCloseReport`, and any other paper goes to the roll preview.
    if (paper.paper == ReceiptPaper::A4) {
        showReport(ctx_, this, dayCloseReport(close, user));
        return;
    }
    auto roll = std::make_shared<RollReceipt>();
    if (!guarded(ctx_, this, [&] { *roll = dayCloseRoll(ctx_.db, close, user, paper.paper); }))
        return;
    showRollPrint(ctx_, this, roll,
                  QStringLiteral("Day Close %1").arg(close.figures.day.toString(QStringLiteral("dd-MMM-yyyy"))));
}

} // namespace velkor
