// Deposits and withdrawals (pages 1 and 2) of the bank window.
#include "accounts/bank_window.h"

#include "accounts/bank_controls.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/keys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor {

namespace {

// Shows a selection's items and the chosen one without running its choice: the editor chose.
void showItems(QComboBox* combo, const QStringList& items, int chosen) {
    // Without the blocker, clearing and refilling would emit currentIndexChanged. That would call
    // editor_.chooseBank and rerun a choice the editor has just made itself. An index of -1 leaves
    // no item chosen.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(chosen);
}

} // namespace

// One builder serves both kinds; only object names and some captions differ. p must be deposits_
// or withdrawals_, because the lambdas below keep a reference to it and entryBox finds the widgets
// again through page(p.kind).
QWidget* BankWindow::buildEntryPage(EntryPage& p) {
    const bool deposit = p.kind == EntryKind::Deposit;
    auto* page = new QWidget;
    p.bank = namedSelection(page, deposit ? QStringLiteral("Combo1") : QStringLiteral("Combo2"));
    p.heading = new QLabel(page);
    p.heading->setObjectName(deposit ? QStringLiteral("LbBankD") : QStringLiteral("LbBankW"));
    QFont big = p.heading->font();
    big.setBold(true);
    // The heading and the balance label share this bold font, at 1.3 times the default size.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    p.heading->setFont(big);
    p.serial = namedLineEdit(page, deposit ? QStringLiteral("Text5") : QStringLiteral("Text10"), true);
    p.date = namedDatePicker(page, deposit ? QStringLiteral("DTD") : QStringLiteral("DTW"));
    p.details = new QPlainTextEdit(page);
    p.details->setObjectName(deposit ? QStringLiteral("Text6") : QStringLiteral("Text9"));
    // Tab moves to the next box instead of typing a tab character into the details.
    p.details->setTabChangesFocus(true);
    p.details->setMaximumHeight(80);
    p.amount = namedLineEdit(page, deposit ? QStringLiteral("Text7") : QStringLiteral("Text8"));
    p.balance = new QLabel(QStringLiteral("0"), page);
    p.balance->setObjectName(deposit ? QStringLiteral("LbBalD") : QStringLiteral("LbBalW"));
    p.balance->setFont(big);
    // Serial and amount are QLineEdits, which makes the cast from entryBox valid. Details is a
    // QPlainTextEdit, so it stays out of this loop.
    for (EntryField f : {EntryField::serial, EntryField::amount}) {
        auto* box = static_cast<QLineEdit*>(entryBox(p.kind, f));
        if (const std::optional<NumberKind> rule = BankEditor::numberRule(f))
            digitsOnly(box, *rule);
        enterMovesOn(box);
    }

    auto* form = new QFormLayout;
    form->addRow(deposit ? QStringLiteral("Bank:") : QStringLiteral("Bank Name:"), p.bank);
    form->addRow(deposit ? QStringLiteral("S.No.") : QStringLiteral("TSNO."), p.serial);
    form->addRow(QStringLiteral("Date:"), p.date);
    form->addRow(QStringLiteral("Details:"), p.details);
    form->addRow(QStringLiteral("Amount:"), p.amount);
    form->addRow(QStringLiteral("Current Balance:"), p.balance);

    const QString suffix = deposit ? QStringLiteral("D") : QStringLiteral("W");
    p.save = namedButton(page, QStringLiteral("CmdSave") + suffix, QStringLiteral("&Save"));
    p.remove = namedButton(page, QStringLiteral("CmdDelete") + suffix, QStringLiteral("&Delete"));
    p.clear = namedButton(page, QStringLiteral("CmdClear") + suffix, QStringLiteral("&Clear"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {p.save, p.remove, p.clear})
        buttons->addWidget(b);
    buttons->addStretch();

    p.grid = new Grid(page);
    p.grid->setObjectName(deposit ? QStringLiteral("MSD") : QStringLiteral("MSW"));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(p.heading);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(p.grid, 1);

    connect(p.bank, &QComboBox::currentIndexChanged, this,
            [this, &p](int index) { run([&] { editor_.chooseBank(p.kind, index); }); });
    // textEdited fires only for the user's typing, not for setText, so the editor hears of a typed
    // serial but not of values it wrote itself.
    connect(p.serial, &QLineEdit::textEdited, this, [this, &p] { editor_.serialTyped(p.kind); });
    connect(p.save, &QPushButton::clicked, this, [this, &p] { run([&] { editor_.saveEntry(p.kind); }); });
    connect(p.remove, &QPushButton::clicked, this, [this, &p] { run([&] { editor_.deleteEntry(p.kind); }); });
    // Either page's Clear runs the same clearStep as the bank page.
    connect(p.clear, &QPushButton::clicked, this, [this] { run([&] { editor_.clearStep(); }); });
    // The same one-row shift as in the bank list applies here.
    connect(p.grid, &Grid::rowDoubleClicked, this, [this, &p](int row) { editor_.loadEntry(p.kind, row - 1); });
    return page;
}

QWidget* BankWindow::entryBox(EntryKind k, EntryField f) {
    EntryPage& p = page(k);
    switch (f) {
    case EntryField::serial: return p.serial;
    case EntryField::details: return p.details;
    case EntryField::amount: return p.amount;
    }
    return nullptr;
}

void BankWindow::bindEntryPages() {
    for (EntryPage* p : {&deposits_, &withdrawals_}) {
        const EntryKind k = p->kind;
        for (QLineEdit* box : {p->serial, p->amount}) {
            // Only two boxes are in the loop, so any box that is not the serial box is the amount
            // box.
            const EntryField f = box == p->serial ? EntryField::serial : EntryField::amount;
            connect(box, &QLineEdit::textChanged, this, [this, k, f](const QString& t) { editor_.input(k, f, t); });
        }
        // QPlainTextEdit::textChanged carries no text, so the text is read from the box.
        connect(p->details, &QPlainTextEdit::textChanged, this,
                [this, p] { editor_.input(p->kind, EntryField::details, p->details->toPlainText()); });
        connect(p->date, &QDateEdit::dateChanged, this, [this, k](const QDate& d) { editor_.setDate(k, d); });
    }
    connect(&editor_, &BankEditor::entryFieldChanged, this, &BankWindow::showEntryField);
    connect(&editor_, &BankEditor::dateChanged, this, [this](EntryKind k) { page(k).date->setDate(editor_.date(k)); });
    connect(&editor_, &BankEditor::serialLockChanged, this,
            [this](EntryKind k) { page(k).serial->setReadOnly(editor_.isSerialLocked(k)); });
    connect(&editor_, &BankEditor::entryFocusRequested, this,
            [this](EntryKind k, EntryField f) { entryBox(k, f)->setFocus(); });
    connect(&editor_, &BankEditor::bankItemsChanged, this, [this](EntryKind k) {
        const QStringList& items = editor_.bankItems(k);
        // The first bank is shown as chosen when there is any, and none otherwise. The editor is
        // not told, because showItems blocks the box's signals.
        showItems(page(k).bank, items, items.isEmpty() ? -1 : 0);
    });
    connect(&editor_, &BankEditor::headingChanged, this,
            [this](EntryKind k) { page(k).heading->setText(editor_.heading(k)); });
    connect(&editor_, &BankEditor::entriesChanged, this, &BankWindow::showEntries);
}

void BankWindow::showEntryField(EntryKind k, EntryField f) {
    const QString text = editor_.value(k, f);
    if (f == EntryField::details) {
        if (page(k).details->toPlainText() != text)
            page(k).details->setPlainText(text);
    } else if (auto* box = static_cast<QLineEdit*>(entryBox(k, f)); box->text() != text) {
        box->setText(text);
    }
}

void BankWindow::showEntries() {
    for (EntryPage* p : {&deposits_, &withdrawals_}) {
        p->grid->fill(editor_.entries(p->kind));
        // Counting from 1 in the order Nbr, Dated, Detail, amount, Balance.
        p->grid->setColAlignment({4, 5}, Qt::AlignRight); // amount, balance
        // Both pages get the same balance text, whichever page changed.
        p->balance->setText(editor_.balanceText());
    }
}

} // namespace velkor
