/*
 * Empties chosen groups of the shop database behind the administrator password, copying the
 * database first and checking the books afterwards. An accepted password shows the box frame and
 * enables Proceed, and lock() hides and disables them again after any refusal. proceed() either
 * resumes an emptying that pendingEmptying reports as unfinished, or builds an EmptyingChoice from
 * the eleven boxes, confirms it, copies the database and starts it. runEmptying() then drives
 * EmptyingRun slice by slice under a progress dialog, and a finished run is followed by
 * checkBooks, whose count is reported. Ticking a main box ticks and locks its detail boxes.
 */
#include "settings/data_clear_window.h"
#include "settings/books_check.h"
#include "settings/data_copy.h"
#include "settings/emptying.h"
#include "settings/emptying_job.h"

#include "data/database.h"
#include "users/password_throttle.h"
#include "ui/app_context.h"
#include "ui/keys.h"
#include "ui/prompter.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace velkor {

namespace {

// The boxes by the number of their name (Check1 ...).
enum Box : int {
    // NoBox only pads the unused detail slots; the numbers 1-11 follow the caption order, and the
    // constructor names each box Check followed by its number.
    NoBox = 0,
    CustomerBox,
    SupplierBox,
    DevicesBox,
    SaleRecordBox,
    PurchaseRecordBox,
    CustomerAccountsBox,
    SupplierAccountsBox,
    OtherTablesBox,
    BankRecordBox,
    ExpensesBox,
    CompanyBox,
};

// What each box asks to empty.
constexpr std::pair<Box, bool EmptyingChoice::*> kChoices[] = {
    {CustomerBox, &EmptyingChoice::customer},
    {SupplierBox, &EmptyingChoice::supplier},
    {DevicesBox, &EmptyingChoice::devices},
    {SaleRecordBox, &EmptyingChoice::saleRecord},
    {PurchaseRecordBox, &EmptyingChoice::purchaseRecord},
    {CustomerAccountsBox, &EmptyingChoice::customerAccounts},
    {SupplierAccountsBox, &EmptyingChoice::supplierAccounts},
    {OtherTablesBox, &EmptyingChoice::otherTables},
    {BankRecordBox, &EmptyingChoice::bankRecord},
    {ExpensesBox, &EmptyingChoice::expenses},
    {CompanyBox, &EmptyingChoice::company},
};

// Main box -> the detail boxes it ticks and locks.
struct MainGroup {
    Box box;
    // Three slots whatever the group; groups with fewer details end with NoBox.
    Box details[3];
};
// Sale Record is governed by both Customer and Devices, and Purchase Record by both Supplier and
// Devices.
constexpr MainGroup kMainGroups[] = {
    {CustomerBox, {SaleRecordBox, CustomerAccountsBox, NoBox}},
    {SupplierBox, {PurchaseRecordBox, SupplierAccountsBox, NoBox}},
    {DevicesBox, {SaleRecordBox, PurchaseRecordBox, NoBox}},
    {OtherTablesBox, {BankRecordBox, ExpensesBox, CompanyBox}},
};

} // namespace

DataClearWindow::DataClearWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmDataClear"));
    setWindowTitle(QStringLiteral("Emptify Data Base"));

    auto* passwordFrame = new QGroupBox(this);
    password_ = new QLineEdit(passwordFrame);
    password_->setObjectName(QStringLiteral("Text1"));
    password_->setEchoMode(QLineEdit::Password);
    auto* passwordLayout = new QHBoxLayout(passwordFrame);
    passwordLayout->addWidget(new QLabel(QStringLiteral("Enter Admin Pssword"), passwordFrame));
    passwordLayout->addWidget(password_, 1);
    connect(password_, &QLineEdit::returnPressed, this, &DataClearWindow::checkPassword);

    options_ = new QGroupBox(this);
    options_->setObjectName(QStringLiteral("Frame1"));
    // The order must match the Box numbers, because box i gets the name Check(i + 1).
    const char* captions[] = {
        "Customer",          "Supplier",     "Devices",     "Sale Record", "Purchase Record", "Customer Accounts",
        "Supplier Accounts", "Other Tables", "Bank Record", "Expenses",    "Company"};
    for (int i = 0; i < 11; ++i) {
        auto* b = new QCheckBox(QString::fromLatin1(captions[i]), options_);
        b->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        boxes_[i] = b;
    }
    auto* grid = new QGridLayout(options_);
    // Main groups on the left, the details they govern on the right.
    const Box mains[] = {CustomerBox, SupplierBox, DevicesBox, OtherTablesBox};
    const Box details[] = {SaleRecordBox, PurchaseRecordBox, CustomerAccountsBox, SupplierAccountsBox,
                           BankRecordBox, ExpensesBox,       CompanyBox};
    for (int r = 0; r < 4; ++r)
        grid->addWidget(box(mains[r]), r, 0);
    for (int r = 0; r < 7; ++r)
        grid->addWidget(box(details[r]), r, 1);
    // Only the four main boxes get a handler, and it listens to clicked, which setChecked does not
    // emit, so ticking details in code starts no further clicks.
    for (const MainGroup& g : kMainGroups) {
        const int number = g.box;
        connect(box(number), &QCheckBox::clicked, this, [this, number](bool on) { mainBoxClicked(number, on); });
    }

    proceed_ = new QPushButton(QStringLiteral("Proceed"), this);
    proceed_->setObjectName(QStringLiteral("Command1"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Command2"));
    auto* commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(proceed_);
    commands->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(passwordFrame);
    layout->addWidget(options_);
    layout->addStretch();
    layout->addLayout(commands);

    connect(proceed_, &QPushButton::clicked, this, &DataClearWindow::proceed);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    applyKeyConventions(this);
    // The options stay hidden and Proceed disabled until the password is accepted, and every box
    // starts unticked.
    lock();
    for (QCheckBox* b : boxes_)
        b->setChecked(false);
    password_->setFocus();
}

void DataClearWindow::lock() {
    options_->setVisible(false);
    proceed_->setEnabled(false);
}

// outcome starts as Refused and stays so when guarded catches an error, so a database failure
// locks the window just as a wrong password does.
void DataClearWindow::checkPassword() {
    PasswordTry outcome = PasswordTry::Refused;
    guarded(ctx_, this, [&] {
        outcome = tryAdministratorPassword(ctx_.db, QStringLiteral("Emptying"),
                                           [&] { return isAdminPassword(ctx_.db, password_->text()); });
    });
    if (outcome == PasswordTry::Accepted) {
        options_->setVisible(true);
        proceed_->setEnabled(true);
        return;
    }
    // A try made too soon after earlier ones gets the throttle's own message instead of "invalid".
    ctx_.prompter.inform(this,
                         outcome == PasswordTry::TooSoon ? tooSoonMessage()
                                                         : QStringLiteral("Admin password is invalid. Cannot proceed."),
                         QStringLiteral("Invalid"), Icon::Critical);
    password_->setFocus();
    lock();
}

// A ticked main box ticks its details and disables them; unticking it clears them and enables them
// again.
void DataClearWindow::mainBoxClicked(int number, bool on) {
    for (const MainGroup& g : kMainGroups) {
        if (g.box != number)
            continue;
        for (Box detail : g.details) {
            if (detail == NoBox)
                continue;
            box(detail)->setChecked(on);
            box(detail)->setEnabled(!on);
        }
    }
}

void DataClearWindow::proceed() {
    std::optional<EmptyingChoice> pending;
    // If reading the unfinished emptying fails, nothing is started.
    if (!guarded(ctx_, this, [&] { pending = pendingEmptying(ctx_.db); }))
        return;
    const QString caption = QStringLiteral("Database");
    if (pending) {
        // Its copy was made when it started; the boxes ticked now wait for it to end.
        if (!ctx_.prompter.ask(this,
                               QStringLiteral("The emptying of %1 started before is not finished. Finish it now?")
                                   .arg(emptiedGroups(*pending).join(QStringLiteral(", "))),
                               caption, Icon::Question, Answer::Yes))
            return;
    } else {
        // Each box's state lands in its EmptyingChoice member through the member pointers in
        // kChoices.
        EmptyingChoice c;
        for (const auto& [number, flag] : kChoices)
            c.*flag = box(number)->isChecked();
        const QStringList groups = emptiedGroups(c);
        // With no box ticked nothing is emptied, copied or checked; only the message is shown.
        if (groups.isEmpty()) {
            ctx_.prompter.inform(this, QStringLiteral("Database Emptified."), caption, Icon::Information);
            return;
        }
        // emptyingConfirmed fills c.copyName with the copy's file name before startEmptying
        // receives c.
        if (!emptyingConfirmed(c, groups, c.copyName) || !guarded(ctx_, this, [&] { startEmptying(ctx_.db, c); }))
            return;
    }
    // An error or a stop returns false here, so the books are checked only after a finished run.
    if (!runEmptying())
        return;
    std::vector<BookDifference> differences;
    // Only the number of differences is reported here; the message points to the Check the Books
    // window for the list.
    if (!guarded(ctx_, this, [&] { differences = checkBooks(ctx_.db); }))
        return;
    if (differences.empty())
        ctx_.prompter.inform(this, QStringLiteral("Database Emptified.\nThe books agree."), caption, Icon::Information);
    else
        ctx_.prompter.inform(this,
                             QStringLiteral("Database Emptified.\nThe check of the books found %1 differences; "
                                            "\"Check the Books\" lists them.")
                                 .arg(differences.size()),
                             caption, Icon::Exclamation);
}

// The bar runs from 0 to 1000 and is held at 999 until the run finishes. Example: done 250 of
// total 1000 gives 250; done equal to total gives 1000, held at 999; a total of 0 is divided as 1.
bool DataClearWindow::runEmptying() {
    constexpr int kSteps = 1000;
    QProgressDialog progress(QStringLiteral("Emptying the database..."), QStringLiteral("Stop"), 0, kSteps, this);
    progress.setObjectName(QStringLiteral("EmptyingProgress"));
    progress.setWindowTitle(QStringLiteral("Database"));
    progress.setWindowModality(Qt::WindowModal);
    // Without this the dialog would reset itself on reaching its maximum.
    progress.setAutoReset(false);
    EmptyingRun run(ctx_.db);
    for (;;) {
        // The pause that lets other workstations save passes with the window answering.
        if (const qint64 left = run.pauseLeftMs()) {
            // The local loop runs until the timer quits it, so events are handled during the
            // pause; a pause of zero skips it.
            QEventLoop pause;
            QTimer::singleShot(int(left), &pause, &QEventLoop::quit);
            pause.exec();
        }
        EmptyingProgress p;
        // Each next() does one slice; an error ends the run here, and the dialog closes as it
        // leaves scope.
        if (!guarded(ctx_, this, [&] { p = run.next(); }))
            return false;
        if (p.finished)
            return true;
        // Each slice is short: the window answers between them.
        progress.setValue(int(std::min<qint64>(kSteps - 1, kSteps * p.done / std::max<qint64>(p.total, 1))));
        // Stop is checked only between slices, so the slice that was running completes first.
        if (progress.wasCanceled()) {
            ctx_.prompter.inform(this,
                                 QStringLiteral("The emptying stopped. What it emptied stays emptied; \"Proceed\" "
                                                "finishes the rest."),
                                 QStringLiteral("Database"), Icon::Information);
            return false;
        }
    }
}

// The refusal, the copy folder and whether copying is possible are read in one guarded step; an
// empty refusal means the choice is allowed. Then the copy ability is checked, the question
// defaulting to No is asked, and the copy is made; copyName is set only after a successful copy.
bool DataClearWindow::emptyingConfirmed(const EmptyingChoice& c, const QStringList& groups, QString& copyName) {
    QString refusal, folder;
    bool copyable = false;
    if (!guarded(ctx_, this, [&] {
            refusal = emptyingRefusal(ctx_.db, c);
            folder = copyLocationOrDefault(ctx_.db).trimmed();
            copyable = canCopyDatabase(ctx_.db);
        }))
        return false;
    const QString caption = QStringLiteral("Database");
    if (!refusal.isEmpty()) {
        ctx_.prompter.inform(this, refusal, caption, Icon::Critical);
        return false;
    }
    // What is emptied can only come back from the copy made just before.
    if (!copyable) {
        ctx_.prompter.inform(this,
                             QStringLiteral("The database cannot be copied on this computer, so it is not emptied."),
                             QStringLiteral("Copy"), Icon::Critical);
        return false;
    }
    // The folder is shown cleaned and in native form, e.g. "C:/Shop//Copies/" appears as
    // "C:\Shop\Copies" on Windows.
    const QString copies = QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(folder)));
    if (!ctx_.prompter.ask(this,
                           QStringLiteral("Do you want to empty %1? The database is first copied to a file of its "
                                          "own in %2.")
                               .arg(groups.join(QStringLiteral(", ")), copies),
                           caption, Icon::Question, Answer::No))
        return false;
    // copied stays false when guarded handles an error, so false is returned; a CopyError that
    // leaves guarded is reported here as "Nothing was deleted".
    try {
        bool copied = false;
        guarded(ctx_, this, [&] {
            copyName = QFileInfo(copyBeforeChange(ctx_.db, folder, QStringLiteral("Before emptying"),
                                                  QDateTime::currentDateTime()))
                           .fileName();
            copied = true;
        });
        return copied;
    } catch (const CopyError& e) {
        ctx_.prompter.inform(this, QStringLiteral("Nothing was deleted: the database copy failed.\n") + e.text(),
                             QStringLiteral("Copy"), Icon::Critical);
        return false;
    }
}

} // namespace velkor
