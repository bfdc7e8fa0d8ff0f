/*
 * Shows the audit trail: a criteria panel, a paged list, and report and export commands. The
 * window opens unlocked when the session has the trail's Reports right. Otherwise only the
 * administrator password panel shows, and an accepted password swaps in the trail panel. Unlocking
 * fills the choice lists from the trail and lists the newest page; scrolling to the end reads
 * older pages under the same filter. Each command first builds a TrailFilter from the controls and
 * stops when the number does not parse. openDocumentHistory opens the window through the host and
 * sets it to one document's acts.
 */
#include "audit/trail_window.h"

#include "data/database.h"
#include "reports/report_preview.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/keys.h"
#include "ui/prompter.h"
#include "ui/window_host.h"
#include "users/accounts_store.h"
#include "users/password_throttle.h"
#include "users/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor {

namespace {

const QString kWindowName = QStringLiteral("frmAuditTrail");
const QString kAll = QStringLiteral("All");

template <typename W>
W* named(W* w, const char* name) {
    // Sets the object name and returns the widget, so each control is created and named in one
    // expression.
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* d = named(new QDateEdit(parent), name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    return d;
}

QComboBox* choiceList(QWidget* parent, const char* name) {
    auto* c = named(new QComboBox(parent), name);
    ignoreTyping(c);
    c->setMinimumWidth(180);
    return c;
}

// "All" first, then the values present; the choice made before stays when it is still there.
void offer(QComboBox* list, const QStringList& values) {
    const QString chosen = list->currentText();
    list->clear();
    list->addItem(kAll);
    list->addItems(values);
    list->setCurrentIndex(std::max(0, list->findText(chosen, Qt::MatchExactly)));
}

QString chosen(const QComboBox* list) {
    // Index 0 is All, which becomes an empty text, and whereOf adds no term for an empty text.
    return list->currentIndex() > 0 ? list->currentText() : QString();
}

std::vector<std::vector<QVariant>> cellsOf(const QList<AuditRow>& rows) {
    // The cells are the formatted strings from trailCells, wrapped as QVariants for GridData.
    std::vector<std::vector<QVariant>> out;
    out.reserve(size_t(rows.size()));
    for (const AuditRow& row : rows) {
        std::vector<QVariant> cells;
        for (const QString& cell : trailCells(row))
            cells.emplace_back(cell);
        out.push_back(std::move(cells));
    }
    return out;
}

} // namespace

AuditTrailWindow::AuditTrailWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("Audit Trail"));
    exporter.baseName = QStringLiteral("Audit Trail");
    buildUi();
    applyKeyConventions(this);
    escapeCloses(this);
    // The No. field takes digits only. filter() still parses it through numberIn.
    digitsOnly(number_);

    // The date pickers follow the Date box. While it is unchecked they are disabled, and filter()
    // ignores them.
    connect(byDate_, &QCheckBox::toggled, from_, &QWidget::setEnabled);
    connect(byDate_, &QCheckBox::toggled, to_, &QWidget::setEnabled);
    connect(password_, &QLineEdit::returnPressed, this, &AuditTrailWindow::unlock);
    connect(number_, &QLineEdit::returnPressed, this, &AuditTrailWindow::showList);
    connect(showListButton_, &QPushButton::clicked, this, &AuditTrailWindow::showList);
    connect(reportButton_, &QPushButton::clicked, this, &AuditTrailWindow::report);
    connect(exportButton_, &QPushButton::clicked, this, &AuditTrailWindow::exportSheet);

    const QDate today = QDate::currentDate();
    // From defaults to the first of this month: on the 15th, addDays(1 - 15) goes back 14 days.
    from_->setDate(today.addDays(1 - today.day()));
    to_->setDate(today);
    from_->setEnabled(false);
    to_->setEnabled(false);
    // The heading setting is read once here and passed to every report() of this window.
    guarded(ctx_, this, [&] { heading_ = headingFlag(ctx_.db, 1); });

    if (maySeeTrail(ctx_.session)) {
        // With the right, setUnlocked fills the lists and shows the first page at once.
        setUnlocked(true);
    } else {
        // The lock panel is put in place and focused before the restriction message is shown.
        setUnlocked(false);
        ctx_.prompter.inform(this, QStringLiteral("User rights restrictions."), QStringLiteral("User Rights"),
                             Icon::Critical);
    }
    setWindowState(windowState() | Qt::WindowMaximized);
}

void AuditTrailWindow::buildUi() {
    auto* title = named(new QLabel(QStringLiteral("Audit Trail"), this), "Label1");
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.5);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);

    // Locked: only the administrator password can be given.
    lockPanel_ = new QGroupBox(QStringLiteral("Administrator"), this);
    password_ = named(new QLineEdit(lockPanel_), "Text1");
    password_->setEchoMode(QLineEdit::Password);
    auto* okButton = named(new QPushButton(QStringLiteral("OK"), lockPanel_), "Command1");
    connect(okButton, &QPushButton::clicked, this, &AuditTrailWindow::unlock);
    auto* lock = new QHBoxLayout(lockPanel_);
    lock->addWidget(new QLabel(QStringLiteral("Enter Password:"), lockPanel_));
    lock->addWidget(password_);
    lock->addWidget(okButton);
    lock->addStretch(1);

    // The criteria, the commands, the list and the progress bar live on this panel and are hidden
    // together while the window is locked. Close stays outside it.
    trailPanel_ = new QWidget(this);
    auto* frame = new QGroupBox(QStringLiteral("Criteria"), trailPanel_);
    byDate_ = named(new QCheckBox(QStringLiteral("Date"), frame), "Check1");
    from_ = datePicker(frame, "DTP1");
    to_ = datePicker(frame, "DTP2");
    users_ = choiceList(frame, "Combo1");
    workstations_ = choiceList(frame, "Combo2");
    actions_ = choiceList(frame, "Combo3");
    kinds_ = choiceList(frame, "Combo4");
    number_ = named(new QLineEdit(frame), "Text2");

    auto* grid = new QGridLayout(frame);
    grid->addWidget(byDate_, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("From:"), frame), 0, 1);
    grid->addWidget(from_, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("To:"), frame), 0, 3);
    grid->addWidget(to_, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("User:"), frame), 1, 0);
    grid->addWidget(users_, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Workstation:"), frame), 1, 3);
    grid->addWidget(workstations_, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Action:"), frame), 2, 0);
    grid->addWidget(actions_, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Kind:"), frame), 2, 3);
    grid->addWidget(kinds_, 2, 4);
    grid->addWidget(new QLabel(QStringLiteral("No.:"), frame), 3, 0);
    grid->addWidget(number_, 3, 1, 1, 2);

    showListButton_ = named(new QPushButton(QStringLiteral("Show List"), trailPanel_), "Command2");
    reportButton_ = named(new QPushButton(QStringLiteral("Report"), trailPanel_), "Command3");
    exportButton_ = named(new QPushButton(QStringLiteral("Export"), trailPanel_), "Command4");
    auto* closeButton = named(new QPushButton(QStringLiteral("Close"), this), "Command5");
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    auto* commands = new QVBoxLayout;
    commands->addWidget(showListButton_);
    commands->addWidget(reportButton_);
    commands->addWidget(exportButton_);
    commands->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(frame, 1);
    top->addLayout(commands);

    list_ = named(new Grid(trailPanel_), "MSF");
    // Stays hidden until an export is handed it.
    progress_ = named(new QProgressBar(trailPanel_), "PG");
    progress_->setVisible(false);

    auto* trail = new QVBoxLayout(trailPanel_);
    trail->setContentsMargins(0, 0, 0, 0);
    trail->addLayout(top);
    trail->addWidget(list_, 1);
    trail->addWidget(progress_);

    auto* closing = new QHBoxLayout;
    closing->addStretch(1);
    closing->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(lockPanel_);
    layout->addWidget(trailPanel_, 1);
    layout->addLayout(closing);
    resize(1100, 640);
}

void AuditTrailWindow::setUnlocked(bool on) {
    // unlocked_ gates every command: showList, report and exportSheet return at once while it is
    // false.
    unlocked_ = on;
    lockPanel_->setVisible(!on);
    trailPanel_->setVisible(on);
    if (on) {
        // The choices are filled before the first list. That first list uses the defaults: no date
        // term and All in each list.
        fillChoices();
        showList();
    } else {
        password_->setFocus();
    }
}

void AuditTrailWindow::unlock() {
    // Once unlocked, the password is not tried again.
    if (unlocked_)
        return;
    bool accepted = false;
    PasswordTry outcome = PasswordTry::Refused;
    guarded(ctx_, this, [&] {
        // tryAdministratorPassword can answer TooSoon without checking. If the check throws inside
        // guarded, outcome stays Refused, and the message reads as for a wrong password.
        outcome = tryAdministratorPassword([&] { return adminPasswordAccepts(ctx_.db, password_->text()); });
        accepted = outcome == PasswordTry::Accepted;
    });
    // The field is cleared whatever the outcome, so a typed password never stays in the box.
    password_->clear();
    if (!accepted) {
        ctx_.prompter.inform(this,
                             outcome == PasswordTry::TooSoon ? tooSoonMessage()
                                                             : QStringLiteral("Password Invalid. Can not login"),
                             QStringLiteral("Login"), Icon::Critical);
        password_->setFocus();
        return;
    }
    setUnlocked(true);
}

void AuditTrailWindow::fillChoices() {
    guarded(ctx_, this, [&] {
        const TrailChoices c = trailChoices(ctx_.db);
        offer(users_, c.logins);
        offer(workstations_, c.workstations);
        offer(actions_, c.actions);
        offer(kinds_, c.kinds);
    });
}

std::optional<TrailFilter> AuditTrailWindow::filter() {
    TrailFilter f;
    if (byDate_->isChecked()) {
        f.from = from_->date();
        f.to = to_->date();
    }
    f.login = chosen(users_);
    f.workstation = chosen(workstations_);
    f.action = chosen(actions_);
    f.kind = chosen(kinds_);
    if (!number_->text().trimmed().isEmpty()) {
        // numberIn parses the field as a code. With no value back, the whole command stops and
        // nothing is read.
        const std::optional<qint64> n = numberIn(ctx_, number_, QStringLiteral("No."), NumberKind::Code);
        if (!n)
            return std::nullopt;
        f.number = *n;
    }
    return f;
}

void AuditTrailWindow::showList() {
    if (!unlocked_)
        return;
    const std::optional<TrailFilter> f = filter();
    if (!f)
        return;
    guarded(ctx_, this, [&] {
        const QList<AuditRow> rows = trailRows(ctx_.db, *f);
        GridData data;
        data.headers = trailHeaders();
        data.values = cellsOf(rows);
        list_->fill(data);
        // The loop stops at the shorter of the grid's columns and these ten widths, so any further
        // columns keep their width.
        const int widths[] = {0, 700, 2700, 1500, 1800, 1500, 1500, 800, 5000, 5000};
        for (int c = 0; c < list_->cols() && c < int(std::size(widths)); ++c)
            list_->setColWidth(c, widths[c]);
        list_->setColAlignment({1, 7}, Qt::AlignRight);
        // A first page shorter than kTrailPageRows already holds every match, so no reader for
        // more rows is set.
        if (rows.size() < kTrailPageRows)
            return;
        // Older acts are read when the list is scrolled to its end.
        list_->setMoreRows([this, filter = *f, oldest = rows.last().seq]() mutable {
            QList<AuditRow> more;
            guarded(ctx_, this, [&] { more = trailRows(ctx_.db, filter, oldest); });
            // An empty page, including one left empty by a failed read, keeps oldest as it is and
            // adds no cells.
            if (!more.isEmpty())
                oldest = more.last().seq;
            return cellsOf(more);
        });
    });
}

void AuditTrailWindow::showHistory(const QString& kind, qint64 number) {
    // Clears every criterion except kind and number, so the list covers that document's acts over
    // the whole trail.
    byDate_->setChecked(false);
    for (QComboBox* list : {users_, workstations_, actions_})
        list->setCurrentIndex(0);
    // A kind with no act yet is offered all the same: the list then says there is none.
    if (kinds_->findText(kind, Qt::MatchExactly) < 0)
        kinds_->addItem(kind);
    kinds_->setCurrentIndex(kinds_->findText(kind, Qt::MatchExactly));
    // The number goes into the field as text, and filter() parses it back like one the user typed.
    number_->setText(QString::number(number));
    // While the window is locked, showList returns at once and nothing is listed.
    showList();
}

void AuditTrailWindow::report() {
    if (!unlocked_)
        return;
    if (const std::optional<TrailFilter> f = filter())
        showReport(ctx_, this, trailReport(*f, heading_));
}

void AuditTrailWindow::exportSheet() {
    if (!unlocked_)
        return;
    const std::optional<TrailFilter> f = filter();
    if (!f)
        return;
    SheetData sheet;
    // The whole filtered trail is read into the sheet first. The export runs only when guarded
    // returns true.
    if (guarded(ctx_, this, [&] { sheet = trailSheet(ctx_.db, *f); }))
        exportSheetToSpreadsheet(ctx_, this, sheet, progress_, exporter);
}

void openDocumentHistory(AppContext& ctx, const QString& kind, qint64 number) {
    // The host gives back the frmAuditTrail window. If what comes back is not an AuditTrailWindow,
    // nothing more is done.
    if (auto* w = qobject_cast<AuditTrailWindow*>(ctx.host.open(kWindowName)))
        w->showHistory(kind, number);
}

void registerAuditTrailWindow(WindowHost& host) {
    // Registers under frmAuditTrail, the name openDocumentHistory opens, with a factory that makes
    // a new window for the context.
    host.registerWindow(kWindowName, [](AppContext& c) { return new AuditTrailWindow(c); });
}

} // namespace velkor
