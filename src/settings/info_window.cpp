/*
 * Builds the business information window from three tabs (name, address, contacts and logo; report
 * heading flags; sale paper and receipt footer) with Save, Clear and Close under them. load fills
 * the controls from the database and keeps what they show in saved_, and the unsaved-changes check
 * compares against that snapshot. The heading boxes and the logo are stored as soon as they
 * change, outside Save. Save writes the texts and receipt settings together in one transaction,
 * and closeEvent asks before unsaved edits are dropped.
 */
#include "settings/info_window.h"
#include "ui/named_controls.h"
#include "data/logging.h"
#include "settings/business_info.h"

#include "data/database.h"
#include "reports/report.h"
#include "reports/roll_receipt.h"
#include "ui/app_context.h"
#include "ui/keys.h"
#include "ui/prompter.h"
#include "ui/window_host.h"
#include "ui/file_dialogs.h"
#include "users/session.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velkor {

namespace {

QLineEdit* textBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

InfoWindow::InfoWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("بنیادی معلومات"));

    // The picker is a replaceable callback that offers only .jpg files; browse does nothing when
    // the callback is empty or gives an empty path.
    choosePicture = [](QWidget* p) {
        return chooseFileToOpen(p, QString(), QString(), QStringLiteral("Graphics Files (*.jpg)"));
    };

    auto* heading = new QLabel(QStringLiteral("BUSINESS INFORMATION"), this);
    heading->setAlignment(Qt::AlignCenter);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    heading->setFont(f);

    auto* tabs = new QTabWidget(this);

    auto* basic = new QWidget(tabs);
    name_ = textBox(basic, "Text1");
    address_ = textBox(basic, "Text2");
    contacts_ = textBox(basic, "Text3");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Business Name:"), name_);
    form->addRow(QStringLiteral("Business Address:"), address_);
    form->addRow(QStringLiteral("Contact Numbers:"), contacts_);

    logo_ = new QLabel(basic);
    logo_->setObjectName(QStringLiteral("ImgMono"));
    logo_->setFixedSize(160, 120);
    logo_->setFrameShape(QFrame::Box);
    logo_->setAlignment(Qt::AlignCenter);
    browse_ = namedButton(basic, "Command1", QStringLiteral("Browse.."));
    auto* logoColumn = new QVBoxLayout;
    logoColumn->addWidget(new QLabel(QStringLiteral("Business Mono"), basic));
    logoColumn->addWidget(logo_);
    logoColumn->addWidget(browse_);
    logoColumn->addStretch();

    // Under the tabs: one Save for every tab.
    save_ = namedButton(this, "Command111", QStringLiteral("Save"));
    auto* clear = namedButton(this, "Command444", QStringLiteral("Clear"));
    auto* close = namedButton(this, "Command555", QStringLiteral("Close"));
    auto* commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(save_);
    commands->addWidget(clear);
    commands->addWidget(close);

    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(logoColumn);
    auto* basicLayout = new QVBoxLayout(basic);
    basicLayout->addLayout(top);
    basicLayout->addStretch();
    tabs->addTab(basic, QStringLiteral("Basic"));

    auto* headingsTab = new QWidget(tabs);
    auto* frame = new QGroupBox(QStringLiteral("Print Report Heading on"), headingsTab);
    auto* frameLayout = new QVBoxLayout(frame);
    const char* captions[] = {"Master  Reports",   "Stock Purchase/Return", "Stock Sale /Sale Return",
                              "Supplier Accounts", "Customer Accounts",     "Other Reports"};
    // Box i is named Check(i+1) and stores heading row i+1, so headings_[0] maps to row 1 and
    // headings_[5] to row 6. QCheckBox::clicked fires only on user action, not on setChecked, so
    // load ticking the boxes stores nothing.
    for (int i = 0; i < 6; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(captions[i]), frame);
        box->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        frameLayout->addWidget(box);
        headings_[i] = box;
        // A click stores the flag at once; there is nothing to save.
        connect(box, &QCheckBox::clicked, this, [this, i](bool on) { storeFlag(i + 1, on); });
    }
    auto* headingsLayout = new QVBoxLayout(headingsTab);
    headingsLayout->addWidget(frame);
    headingsLayout->addStretch();
    tabs->addTab(headingsTab, QStringLiteral("Report Headings"));

    // Where sale invoices and sale returns print: the A4 page or a thermal roll receipt.
    auto* receiptTab = new QWidget(tabs);
    // Each item carries its ReceiptPaper value as int data; load selects by that data, and shown()
    // compares it as text.
    paper_ = new QComboBox(receiptTab);
    paper_->setObjectName(QStringLiteral("CboPaper"));
    paper_->addItem(QStringLiteral("A4 page"), int(ReceiptPaper::A4));
    paper_->addItem(QStringLiteral("80 mm roll"), int(ReceiptPaper::Roll80));
    paper_->addItem(QStringLiteral("58 mm roll"), int(ReceiptPaper::Roll58));
    footer_ = textBox(receiptTab, "TxtFooter");
    auto* receiptForm = new QFormLayout;
    receiptForm->addRow(QStringLiteral("Sale paper:"), paper_);
    receiptForm->addRow(QStringLiteral("Receipt footer:"), footer_);
    auto* receiptLayout = new QVBoxLayout(receiptTab);
    receiptLayout->addLayout(receiptForm);
    receiptLayout->addStretch();
    tabs->addTab(receiptTab, QStringLiteral("Receipts"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(tabs, 1);
    layout->addLayout(commands);

    connect(save_, &QPushButton::clicked, this, &InfoWindow::save);
    connect(clear, &QPushButton::clicked, this, &InfoWindow::clearTexts);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(browse_, &QPushButton::clicked, this, &InfoWindow::browse);

    applyKeyConventions(this);
    load();
}

// saved_ is taken from whatever the controls show after the read, even if the read failed, so a
// failed load does not count as unsaved changes.
void InfoWindow::load() {
    guarded(ctx_, this, [&] {
        const BusinessInfo info = loadBusinessInfo(ctx_.db);
        name_->setText(info.name);
        address_->setText(info.address);
        contacts_->setText(info.contacts);
        for (int i = 0; i < 6; ++i)
            headings_[i]->setChecked(info.headings[i]);
        const ReceiptSettings receipt = loadReceiptSettings(ctx_.db);
        paper_->setCurrentIndex(paper_->findData(int(receipt.paper)));
        footer_->setText(receipt.footer);
    });
    saved_ = shown();
    showLogo();
    // Without the Save right, Save, Browse and the heading boxes are disabled; hasUnsavedChanges
    // is then always false and closing never asks.
    const bool canSave = ctx_.session.can(MasterTables, Right::Save);
    save_->setEnabled(canSave);
    browse_->setEnabled(canSave);
    for (QCheckBox* box : headings_)
        box->setEnabled(canSave);
}

// The picture is scaled into the label's fixed 160×120 keeping its aspect ratio; when the file
// cannot be loaded the label is emptied.
void InfoWindow::showLogo() {
    QPixmap picture;
    if (picture.load(logoFilePath()))
        logo_->setPixmap(picture.scaled(logo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        logo_->clear();
}

// Only the three texts, the paper and the footer are compared; heading flags and the logo are left
// out because they are stored at once.
QStringList InfoWindow::shown() const {
    return {name_->text(), address_->text(), contacts_->text(), paper_->currentData().toString(), footer_->text()};
}

bool InfoWindow::hasUnsavedChanges() const {
    return save_->isEnabled() && shown() != saved_;
}

// Raises the window (and its MDI frame) before asking, with No as the default. The answer is kept
// in discardConfirmed_, so a closeEvent following an earlier confirmed question closes without
// asking again.
bool InfoWindow::mayDiscardUnsavedWork() {
    if (!hasUnsavedChanges())
        return true;
    if (auto* sub = parentWidget(); sub && sub->inherits("QMdiSubWindow"))
        sub->raise();
    raise();
    discardConfirmed_ =
        ctx_.prompter.ask(this, QStringLiteral("The business information is not saved. Do you want to close it?"),
                          QStringLiteral("Close"), Icon::Question, Answer::No);
    return discardConfirmed_;
}

// On a declined close the event is ignored and focus goes to Save, so the user can save straight
// away.
void InfoWindow::closeEvent(QCloseEvent* event) {
    if (!discardConfirmed_ && !mayDiscardUnsavedWork()) {
        event->ignore();
        save_->setFocus();
        return;
    }
    event->accept();
}

void InfoWindow::storeFlag(int row, bool on) {
    guarded(ctx_, this, [&] { setHeadingFlag(ctx_.db, row, on); });
}

// The three texts are checked in order, with whitespace trimmed; the first empty one is reported
// and focused, and nothing is written. The footer may be empty.
void InfoWindow::save() {
    const struct {
        QLineEdit* box;
        const char* text;
        const char* caption;
    } checks[] = {
        {name_, "Enter Business name.", "Business Name"},
        {address_, "Enter Business Address", "Business Address"},
        {contacts_, "Enter Contact Number", "Contact Number"},
    };
    for (const auto& c : checks) {
        if (c.box->text().trimmed().isEmpty()) {
            ctx_.prompter.inform(this, QString::fromLatin1(c.text), QString::fromLatin1(c.caption), Icon::Critical);
            c.box->setFocus();
            return;
        }
    }
    // Every tab's settings as one change.
    const ReceiptSettings receipt{ReceiptPaper(paper_->currentData().toInt()), footer_->text()};
    // Both writes share one transaction, so either both settings change or neither does.
    const bool saved = guarded(ctx_, this, [&] {
        Transaction tx(ctx_.db);
        saveBusinessTexts(ctx_.db, name_->text(), address_->text(), contacts_->text());
        saveReceiptSettings(ctx_.db, receipt);
        tx.commit();
    });
    // After a failed save saved_ stays as it was, so the edits still count as unsaved and the host
    // is not notified.
    if (!saved)
        return;
    saved_ = shown();
    // Runs only after the commit succeeded, so the host is told of a header change only once it is
    // actually stored.
    ctx_.host.notifyBusinessHeaderChanged();
    ctx_.prompter.inform(this, QStringLiteral("Record Saved"), QStringLiteral("Saved"), Icon::Information);
}

// Clears every line edit on all tabs, the receipt footer included, but not the paper choice;
// nothing is stored, so the cleared texts count as unsaved until Save.
void InfoWindow::clearTexts() {
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->clear();
}

// takeLogo stores the chosen file. Logo and database errors are reported here, and any other
// exception is not caught. showLogo runs after either outcome, so the label shows whatever
// logoFilePath loads after the attempt.
void InfoWindow::browse() {
    const QString file = choosePicture ? choosePicture(this) : QString();
    if (file.isEmpty())
        return;
    try {
        takeLogo(ctx_.db, file);
    } catch (const LogoError& e) {
        ctx_.prompter.inform(this, e.text(), e.caption(), Icon::Critical);
    } catch (const DbError& e) {
        qCWarning(lcDb).noquote() << e.text();
        ctx_.prompter.inform(this, e.text(), QStringLiteral("Database"), Icon::Critical);
    }
    showLogo();
}

} // namespace velkor
