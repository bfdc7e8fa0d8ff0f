#include "accounts/party_account_window.h"
#include "data/logging.h"

#include "accounts/party_account_store.h"
#include "data/database.h"
#include "data/dialect.h"
#include "data/number_rule.h"
#include "data/query_ops.h"
#include "reports/report_preview.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/keys.h"
#include "ui/prompter.h"
#include "ui/window_host.h"
#include "users/session.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor {

// What differs between the customer and the supplier window.
struct AccountKind {
    const char* form;
    const char* title;
    const char* frame;
    const char* pickCaption;
    const char* partyWord; // in the refusal of an unknown code
    int section;           // rights section
    int headingRow;        // Info row of the report-heading flag
    bool editNeedsRight;
    bool recoveryRaises; // Recovery raises the balance (supplier) or lowers it (customer)
    bool clearFocusesCode;
    const char* layout;
    const char* namePrefix;
};

namespace {

const AccountKind kCustomer{"frmCustAcc",
                            "Customer Accounts",
                            "Customer Ledger",
                            "Select Customer",
                            "customer",
                            CustomerAccounts,
                            5,
                            true,
                            false,
                            false,
                            "rptCustAcc",
                            "Customer Name : "};
const AccountKind kSupplier{"frmSuppAcc",
                            "Supplier Accounts",
                            " Supplier Ledger",
                            "Select Supplier",
                            "supplier",
                            SupplierAccounts,
                            4,
                            false,
                            true,
                            true,
                            "rptSuppAcc",
                            "Supplier Name : "};

const AccountKind& kindOf(PartySide side) {
    return side == PartySide::Customer ? kCustomer : kSupplier;
}

// Fills the ledger grid of no party: headings only.
constexpr qint64 kNoParty = 999124121;

// Grid columns of the ledger.
enum LedgerColumn {
    ColSerial = 1,
    ColDate = 2,
    ColDetails = 3,
    ColDue = 4,
    ColLowering = 5,
    ColBalance = 6,
    ColRefNo = 7,
    ColOrigin = 8,
    ColEntry = 9
};

double numberIn(const QLineEdit* box) {
    return leadingNumber(box->text());
}
double numberIn(const QLabel* label) {
    return leadingNumber(label->text());
}

QLabel* makeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(120);
    return label;
}

QLineEdit* makeBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

PartyAccountWindow::PartyAccountWindow(AppContext& ctx, PartySide side, QWidget* parent)
    : QWidget(parent), ctx_(ctx), side_(side), kind_(kindOf(side)) {
    setObjectName(QString::fromLatin1(kind_.form));
    setWindowTitle(QString::fromLatin1(kind_.title));
    buildFields();
    applyKeyConventions(this);
    clearStep();
    guarded(ctx_, this, [&] { fillLedger(kNoParty); });
}

void PartyAccountWindow::buildFields() {
    auto* frame = new QGroupBox(QString::fromLatin1(kind_.frame), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* form = new QGridLayout(frame);

    serial_ = makeLabel(frame, "Label7");
    code_ = makeBox(frame, "Text7");
    name_ = makeLabel(frame, "Label4");
    address_ = makeLabel(frame, "Label5");
    previousBalance_ = makeLabel(frame, "Label6");
    details_ = makeBox(frame, "Text10");
    recovery_ = makeBox(frame, "Text9");
    payments_ = makeBox(frame, "Text11");
    newBalance_ = makeBox(frame, "Text12");
    newBalance_->setReadOnly(true);
    newBalance_->setFocusPolicy(Qt::NoFocus);

    int row = 0;
    auto addRow = [&](const QString& caption, QWidget* field) {
        form->addWidget(new QLabel(caption, frame), row, 0);
        form->addWidget(field, row++, 1);
    };
    addRow(QStringLiteral("S.No"), serial_);
    addRow(QStringLiteral("Code"), code_);
    addRow(QStringLiteral("Name"), name_);
    addRow(QStringLiteral("Address"), address_);
    addRow(QStringLiteral("Prev Bal"), previousBalance_);
    addRow(QStringLiteral("Details"), details_);
    addRow(QStringLiteral("Recovery"), recovery_);
    addRow(QStringLiteral("Payments"), payments_);
    addRow(QStringLiteral("New Bal"), newBalance_);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, frame);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    saveButton_ = button("C1", QStringLiteral("Save"));
    clearButton_ = button("C2", QStringLiteral("Clear"));
    reportButton_ = button("Command2", QStringLiteral("Report"));
    closeButton_ = button("Command1", QStringLiteral("Close"));
    form->addLayout(buttons, row, 0, 1, 2);

    pickFrame_ = new QGroupBox(QString::fromLatin1(kind_.pickCaption), this);
    pickFrame_->setObjectName(QStringLiteral("Frame6"));
    pickList_ = new Grid(pickFrame_);
    pickList_->setObjectName(QStringLiteral("MSH"));
    (new QVBoxLayout(pickFrame_))->addWidget(pickList_);
    pickFrame_->setMinimumWidth(460);
    pickFrame_->hide();

    ledger_ = new Grid(this);
    ledger_->setObjectName(QStringLiteral("MSCD"));

    auto* top = new QHBoxLayout;
    top->addWidget(frame);
    top->addWidget(pickFrame_, 1);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ledger_, 1);

    setTabOrder(code_, details_);
    setTabOrder(details_, recovery_);
    setTabOrder(recovery_, payments_);
    setTabOrder(payments_, saveButton_);
    setTabOrder(saveButton_, clearButton_);
    setTabOrder(clearButton_, reportButton_);
    setTabOrder(reportButton_, closeButton_);

    // Enter, Escape and the recovery-or-payment rule are this window's own; see eventFilter.
    for (QLineEdit* box : {code_, details_, recovery_, payments_}) {
        box->installEventFilter(this);
        selectAllOnFocus(box);
    }
    digitsOnly(recovery_, NumberKind::Amount);
    digitsOnly(payments_, NumberKind::Amount);

    connect(code_, &QLineEdit::textChanged, this, [this](const QString& text) { liveSearch(text); });
    connect(recovery_, &QLineEdit::textChanged, this, [this] { recomputeNewBalance(); });
    connect(payments_, &QLineEdit::textChanged, this, [this] { recomputeNewBalance(); });
    connect(pickList_, &Grid::keyPressed, this, [this](int key) {
        if (key == 13)
            pickFromList();
        else if (key == 27)
            hidePickList();
    });
    connect(ledger_, &Grid::rowDoubleClicked, this, [this](int row) { editEntry(row); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
    connect(clearButton_, &QPushButton::clicked, this, [this] { clearEntry(); });
    connect(reportButton_, &QPushButton::clicked, this, [this] { report(); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { close(); });
}

bool PartyAccountWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (watched == details_ && enter) {
            recovery_->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (watched == recovery_ && enter) {
            payments_->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (watched == code_ && enter) {
            lookupCode();
            return true;
        }
        if (watched == code_ && k->key() == Qt::Key_Escape) {
            hidePickList();
            return true;
        }
        if (watched == payments_ && enter) {
            saveButton_->setFocus();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // An entry is either a recovery or a payment.
        if (watched == recovery_ && numberIn(recovery_) != 0)
            payments_->setText(QStringLiteral("0"));
        if (watched == payments_ && numberIn(payments_) != 0)
            recovery_->setText(QStringLiteral("0"));
    }
    return QWidget::eventFilter(watched, event);
}

void PartyAccountWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (maximised_)
        return;
    maximised_ = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMaximized();
}

void PartyAccountWindow::clearStep() {
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->clear();
    entryId_.reset();
    try {
        heading_ = headingFlag(ctx_.db, kind_.headingRow);
    } catch (const DbError& e) {
        // The clear step goes on without what it could not read.
        qCWarning(lcDb).noquote() << e.text();
    }
    saveButton_->setEnabled(ctx_.session.can(kind_.section, Right::Save));
    reportButton_->setEnabled(ctx_.session.can(kind_.section, Right::Reports));
}

void PartyAccountWindow::clearEntry() {
    serial_->clear();
    entryId_.reset();
    emptyEntryFields();
    if (kind_.clearFocusesCode)
        code_->setFocus();
}

void PartyAccountWindow::emptyEntryFields() {
    recovery_->clear();
    payments_->clear();
    newBalance_->clear();
    address_->clear();
    name_->clear();
    previousBalance_->clear();
    details_->clear();
}

void PartyAccountWindow::liveSearch(const QString& text) {
    guarded(ctx_, this, [&] {
        pickList_->fill(ctx_.db, liveSearchStatement(side_), {Dialect::containsPattern(text)});
        pickFrame_->setVisible(pickList_->rows() > 1);
    });
}

void PartyAccountWindow::lookupCode() {
    const QString text = code_->text();
    guarded(ctx_, this, [&] {
        const QList<PartySummary> found = findRegularParties(ctx_.db, side_, qint64(leadingNumber(text)), text);
        if (found.isEmpty()) {
            emptyEntryFields();
        } else if (found.size() == 1) {
            choose(found.first());
        } else {
            pickList_->fill(ctx_.db, pickListStatement(side_), {Dialect::containsPattern(text)},
                            [](int column, const QVariant& v) {
                                return column == 3 ? plainNumber(double(roundHalfEven(v.toDouble()))) : cellText(v);
                            });
            pickFrame_->show();
            pickList_->setRow(1);
            pickList_->setFocus();
        }
    });
}

void PartyAccountWindow::pickFromList() {
    const int r = pickList_->row();
    if (r < 1)
        return;
    const qint64 code = pickList_->value(r, 1).toLongLong();
    code_->setText(QString::number(code));
    // The row picked is the party chosen, whatever other names hold its digits.
    guarded(ctx_, this, [&] {
        if (const std::optional<PartySummary> party = regularParty(ctx_.db, side_, code))
            choose(*party);
        else
            emptyEntryFields();
    });
    hidePickList();
    details_->setFocus();
}

void PartyAccountWindow::choose(const PartySummary& party) {
    code_->setText(QString::number(party.code));
    name_->setText(party.name);
    address_->setText(party.address);
    previousBalance_->setText(plainNumber(party.balance));
    details_->clear();
    recovery_->setText(QStringLiteral("0"));
    payments_->setText(QStringLiteral("0"));
    recomputeNewBalance();
    entryId_.reset();
    serial_->setText(QString::number(nextEntrySerial(ctx_.db, side_, party.code)));
    fillLedger(party.code);
    details_->setFocus();
}

void PartyAccountWindow::hidePickList() {
    pickFrame_->hide();
}

void PartyAccountWindow::fillLedger(qint64 code) {
    ledger_->fill(ctx_.db, ledgerGridStatement(side_), {code}, datesAt({1}));
    for (int c : {ColRefNo, ColOrigin, ColEntry})
        ledger_->setColWidth(c, 0);
    ledger_->setColAlignment({ColDue, ColLowering, ColBalance}, Qt::AlignRight);
}

void PartyAccountWindow::recomputeNewBalance() {
    const double sign = kind_.recoveryRaises ? 1 : -1;
    const double result = numberIn(previousBalance_) + sign * numberIn(recovery_) - sign * numberIn(payments_);
    newBalance_->setText(plainNumber(result));
}

bool PartyAccountWindow::refuse(QWidget* field, const QString& text, const QString& caption) {
    ctx_.prompter.inform(this, text, caption, Icon::Critical);
    field->setFocus();
    return true;
}

void PartyAccountWindow::save() {
    if (code_->text().trimmed().isEmpty()) {
        refuse(code_, QStringLiteral("Enter Code Please."), QStringLiteral("Code"));
        return;
    }
    if (details_->text().trimmed().isEmpty()) {
        refuse(details_, QStringLiteral("Enter Details"), QStringLiteral("Details"));
        return;
    }
    const std::optional<qint64> recovery = parseNumber(recovery_->text(), NumberKind::Amount);
    const std::optional<qint64> payments = parseNumber(payments_->text(), NumberKind::Amount);
    if (!recovery || !payments) {
        QLineEdit* box = recovery ? payments_ : recovery_;
        const QString field = box == recovery_ ? QStringLiteral("Recovery") : QStringLiteral("Payments");
        refuse(box, numberRuleMessage(field, NumberKind::Amount), QStringLiteral("Amount"));
        return;
    }
    if (*recovery == 0 && *payments == 0) {
        refuse(recovery_, QStringLiteral("Enter Amount please."), QStringLiteral("Amount"));
        return;
    }
    HandEntry entry;
    entry.entryId = entryId_;
    entry.serial = qint64(numberIn(serial_));
    entry.party = qint64(leadingNumber(code_->text()));
    entry.details = details_->text().trimmed();
    entry.recovery = double(*recovery);
    entry.payments = double(*payments);
    guarded(ctx_, this, [&] {
        // Entries that no party owns would be lost to every ledger.
        if (!regularParty(ctx_.db, side_, entry.party)) {
            refuse(code_,
                   QStringLiteral("There is no regular %1 with the code %2.")
                       .arg(QString::fromLatin1(kind_.partyWord), code_->text().trimmed()),
                   QStringLiteral("Code"));
            return;
        }
        const qint64 id = saveHandEntry(ctx_.db, side_, entry, QDate::currentDate());
        ctx_.host.notifyPosted();
        entryId_ = id;
        serial_->setText(QString::number(entrySerial(ctx_.db, side_, id)));
        fillLedger(entry.party);
        ctx_.prompter.inform(this, QStringLiteral("Record Saved."), QStringLiteral("Save"), Icon::Information);
        clearButton_->setFocus();
    });
}

void PartyAccountWindow::editEntry(int row) {
    if (kind_.editNeedsRight && !ctx_.session.can(kind_.section, Right::Edit)) {
        ctx_.prompter.inform(this, QStringLiteral("User rights restrictions."), QStringLiteral("User Rights"),
                             Icon::Critical);
        return;
    }
    if (row < 1 || ledger_->rows() < 2)
        return;
    auto cell = [&](int c) { return ledger_->textMatrix(row, c); };
    auto number = [&](int c) { return ledger_->value(row, c).toDouble(); };
    if (number(ColOrigin) != 0) {
        ctx_.prompter.inform(this, QStringLiteral("Invoice Record cannot be updated here."),
                             QStringLiteral("Invoice Record"), Icon::Critical);
        ledger_->setFocus();
        return;
    }
    QLineEdit* dueBox = kind_.recoveryRaises ? recovery_ : payments_;
    QLineEdit* loweringBox = kind_.recoveryRaises ? payments_ : recovery_;
    serial_->setText(cell(ColSerial));
    details_->setText(cell(ColDetails));
    dueBox->setText(cell(ColDue));
    loweringBox->setText(cell(ColLowering));
    // The balance before this entry: its own balance less what it did.
    previousBalance_->setText(plainNumber(number(ColBalance) - number(ColDue) + number(ColLowering)));
    recomputeNewBalance();
    entryId_ = ledger_->value(row, ColEntry).toLongLong();
    guarded(ctx_, this, [&] {
        const LedgerNames& n = ledgerNames(side_);
        const RowBuffer party =
            fetchRow(ctx_.db, QStringLiteral("SELECT %1, Address FROM %2 WHERE %3 = ?").arg(n.name, n.party, n.code), 2,
                     {qint64(leadingNumber(code_->text()))});
        name_->setText(party[0].toString());
        address_->setText(party[1].toString());
    });
}

void PartyAccountWindow::report() {
    const QString text = code_->text().trimmed();
    if (text.isEmpty())
        return;
    const qint64 code = qint64(leadingNumber(text));
    guarded(ctx_, this, [&] {
        const LedgerNames& n = ledgerNames(side_);
        const QString where = n.code + QStringLiteral(" = ?");
        ReportRequest request;
        request.layout = QString::fromLatin1(kind_.layout);
        request.statement = ledgerReportStatement(side_);
        request.binds = {code};
        request.heading = heading_;
        request.labels.insert(QStringLiteral("Label11"),
                              QString::fromLatin1(kind_.namePrefix) +
                                  lookupValue(ctx_.db, n.party, n.name, where, {code}).toString());
        request.labels.insert(QStringLiteral("Label15"),
                              QStringLiteral("Address : ") +
                                  lookupValue(ctx_.db, n.party, QStringLiteral("Address"), where, {code}).toString());
        request.labels.insert(QStringLiteral("Label12"),
                              cellText(lookupValue(ctx_.db, n.party, QStringLiteral("Balance"), where, {code})));
        showReport(ctx_, this, request);
    });
}

void registerPartyAccountWindows(WindowHost& host) {
    host.registerWindow(QStringLiteral("frmCustAcc"),
                        [](AppContext& c) { return new PartyAccountWindow(c, PartySide::Customer); });
    host.registerWindow(QStringLiteral("frmSuppAcc"),
                        [](AppContext& c) { return new PartyAccountWindow(c, PartySide::Supplier); });
}

} // namespace velkor
