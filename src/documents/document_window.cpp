/*
 * Builds the window for one stock document type and wires it to a DocumentEditor, which holds the
 * document's state and rules. buildFields creates the boxes, lists and labels once. The editor's
 * signals then push values, read-only flags, focus, lists, header and lines back into them. An
 * event filter sends each box's keys and focus, and the lines grid's Delete, to the editor, with
 * editor calls from the UI mostly wrapped in guarded. While open, the window holds a pending-line
 * session for its type and workstation: started on construction, refreshed each minute, ended when
 * a close is accepted.
 */
#include "documents/document_window.h"
#include "data/database.h"
#include "data/logging.h"
#include "documents/pending_sessions.h"
#include "reports/document_print.h"
#include "reports/report_preview.h"
#include "reports/roll_receipt_preview.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/keys.h"
#include "ui/prompter.h"
#include "ui/window_host.h"
#include "users/session.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace velkor {

using F = DocField;

namespace {

// The stored control name of every field's box.
constexpr std::pair<DocField, const char*> kControls[] = {
    {F::partyCode, "Text1"},   {F::partyName, "Text2"},   {F::address, "Text3"},     {F::cnic, "Text4"},
    {F::contact, "Text5"},     {F::company, "Text6"},     {F::companyName, "Text7"}, {F::model, "Text8"},
    {F::modelName, "Text9"},   {F::lineNumber, "Text10"}, {F::imei1, "Text11"},      {F::imei2, "Text12"},
    {F::imei3, "Text13"},      {F::imei4, "Text14"},      {F::costPrice, "Text15"},  {F::salePrice, "Text16"},
    {F::deviceCode, "Text17"}, {F::itemName, "Text18"},   {F::quantity, "Text19"},   {F::amount, "Text20"},
};

// The Purchase keeps its clock-less header under other label names.
QString partyTypeLabelName(DocumentType type) {
    // Label13 is the clock's name on the kinds that have a clock, so only the clock-less Purchase
    // gives it to the party-type label.
    return type == DocumentType::Purchase ? QStringLiteral("Label13") : QStringLiteral("Label14");
}
QString balanceCaptionLabelName(DocumentType type) {
    return type == DocumentType::Purchase ? QStringLiteral("Label10_4") : QStringLiteral("Label10_6");
}

// Where Left and Up move the focus from a field.
struct KeyMove {
    DocField from, to;
};
// The from-stock table sends Left from quantity back to model and never to the hidden cost box.
// The Purchase goes from sale price to cost price to model.
constexpr KeyMove kLeftFromStock[] = {
    {F::partyName, F::partyCode}, {F::company, F::itemName},    {F::model, F::company}, {F::salePrice, F::quantity},
    {F::quantity, F::model},      {F::imei1, F::salePrice},     {F::imei2, F::imei1},   {F::imei3, F::imei2},
    {F::imei4, F::imei3},         {F::itemName, F::deviceCode},
};
constexpr KeyMove kLeftPurchase[] = {
    {F::partyName, F::partyCode}, {F::company, F::itemName},    {F::model, F::company}, {F::costPrice, F::model},
    {F::salePrice, F::costPrice}, {F::imei1, F::salePrice},     {F::imei2, F::imei1},   {F::imei3, F::imei2},
    {F::imei4, F::imei3},         {F::itemName, F::deviceCode},
};
// Up leads from the first line fields to contact and climbs the party fields to the name.
constexpr KeyMove kUp[] = {
    {F::address, F::partyName}, {F::cnic, F::address},    {F::contact, F::cnic},
    {F::itemName, F::contact},  {F::company, F::contact},
};

template <size_t N>
std::optional<DocField> moveFrom(const KeyMove (&moves)[N], DocField f) {
    for (const KeyMove& m : moves)
        if (m.from == f)
            return m.to;
    return std::nullopt;
}

QLabel* caption(const QString& text, QWidget* parent, const QString& name = {}) {
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

bool isImei(DocField f) {
    // This relies on IMEI1 to IMEI4 being consecutive DocField values.
    return f >= F::imei1 && f <= F::imei4;
}

} // namespace

DocumentWindow::DocumentWindow(AppContext& ctx, DocumentType type, QWidget* parent)
    : QWidget(parent), ctx_(ctx), editor_(ctx.db, ctx.session, ctx.prompter, type) {
    setObjectName(kind().windowName);
    setWindowTitle(kind().caption);
    setAttribute(Qt::WA_DeleteOnClose);
    editor_.setDialogParent(this);
    // buildFields comes before applyKeyConventions, which reads object names of boxes it has
    // created.
    buildFields();
    applyKeyConventions(
        this, {box(F::partyName)->objectName(), box(F::lineNumber)->objectName(), box(F::amount)->objectName()});
    escapeCloses(this);

    // The timer refreshes the clock each second. showHeader starts it only when the kind has a
    // clock and the editor says it runs.
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, [this] { clock_->setText(QTime::currentTime().toString()); });

    connectEditor();
    // clearDocument runs after connectEditor so that the editor's signals fill the fresh boxes and
    // header.
    clearDocument();
    if (kind().hasClock)
        clock_->setText(QTime::currentTime().toString());

    // While this window is open its pending lines hold their devices for other workstations.
    guarded(ctx_, this, [this] { startPendingSession(ctx_.db, kind().type, ctx_.session.computerTag); });
    auto* heartbeat = new QTimer(this);
    heartbeat->setInterval(60 * 1000);
    // Each minute's sign of life goes through pendingSessionStep, so a failure is logged rather
    // than shown.
    connect(heartbeat, &QTimer::timeout, this, [this] { pendingSessionStep(&keepPendingSessionAlive); });
    heartbeat->start();
}

// A sign of life that fails is not worth a message box every minute; it goes to the log, and the
// lines simply stop holding their devices until the next step succeeds.
void DocumentWindow::pendingSessionStep(void (*step)(Database&, DocumentType, const QString&)) {
    // Only DbError is caught here; any other exception goes on to the caller.
    try {
        step(ctx_.db, kind().type, ctx_.session.computerTag);
    } catch (const DbError& e) {
        qCWarning(lcDb) << "pending-line session of" << kind().windowName << ":" << e.text();
    }
}

void DocumentWindow::buildFields() {
    const DocumentKind& k = kind();
    auto* outer = new QVBoxLayout(this);
    auto* title = caption(k.title, this, QStringLiteral("LblTitle"));
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    title->setFont(font);

    // Each box is stored at its DocField index in boxes_ and watched by this window's event
    // filter.
    for (const auto& [field, name] : kControls) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->installEventFilter(this);
        boxes_[size_t(field)] = e;
    }

    number_ = caption({}, this, QStringLiteral("Label4"));
    date_ = caption({}, this, QStringLiteral("Label5"));
    balance_ = caption(QStringLiteral("0"), this, QStringLiteral("Label6"));
    balanceCaption_ = caption(QStringLiteral("Balance"), this, balanceCaptionLabelName(k.type));
    if (k.hasClock)
        clock_ = caption({}, this, QStringLiteral("Label13"));
    // The party type waits in a hidden label, starting at -99 until showHeader sets it.
    partyTypeLabel_ = caption(QStringLiteral("-99"), this, partyTypeLabelName(k.type));
    partyTypeLabel_->hide();

    auto* head = new QHBoxLayout;
    head->addWidget(title);
    head->addStretch();
    head->addWidget(caption(k.numberLabel, this));
    head->addWidget(number_);
    head->addWidget(caption(QStringLiteral("Date:"), this));
    head->addWidget(date_);
    if (clock_) {
        head->addWidget(caption(QStringLiteral("Time:"), this));
        head->addWidget(clock_);
    }
    outer->addLayout(head);

    auto* party = new QGridLayout;
    party->addWidget(caption(k.partyCodeLabel, this), 0, 0);
    party->addWidget(box(F::partyCode), 0, 1);
    party->addWidget(box(F::partyName), 0, 2, 1, 3);
    party->addWidget(caption(QStringLiteral("Address:"), this), 1, 0);
    party->addWidget(box(F::address), 1, 1, 1, 4);
    party->addWidget(caption(QStringLiteral("CNIC:"), this), 2, 0);
    party->addWidget(box(F::cnic), 2, 1);
    party->addWidget(caption(QStringLiteral("Contact#"), this), 2, 2);
    party->addWidget(box(F::contact), 2, 3);
    party->addWidget(balanceCaption_, 0, 5);
    party->addWidget(balance_, 0, 6);
    party->addWidget(partyTypeLabel_, 1, 5);
    outer->addLayout(party);

    auto* entry = new QGridLayout;
    const bool purchase = !k.fromStock;
    const std::pair<QString, DocField> cells[] = {
        {QStringLiteral("S.No"), F::lineNumber},
        {QStringLiteral("Code"), F::deviceCode},
        {purchase ? QStringLiteral("Item Name") : QStringLiteral("Search by IME,Code,Name"), F::itemName},
        {QStringLiteral("Company Name"), F::company},
        {QString(), F::companyName},
        {QStringLiteral("Device Model"), F::model},
        {QString(), F::modelName},
        {QStringLiteral("Qty"), F::quantity},
        {QStringLiteral("Cost Pr"), F::costPrice},
        {k.priceLabel, F::salePrice},
        {QStringLiteral("Amount"), F::amount},
    };
    // Captions take row 0 and boxes row 1, one column per cell in the order listed.
    int col = 0;
    for (const auto& [text, field] : cells) {
        auto* l = caption(text, this);
        entry->addWidget(l, 0, col);
        entry->addWidget(box(field), 1, col);
        // The from-stock kinds keep the cost out of sight.
        if (field == F::costPrice && k.fromStock) {
            l->hide();
            box(field)->hide();
        }
        ++col;
    }
    // Each IMEI box spans two columns on row 3 under its caption on row 2: IME1 takes columns 0
    // and 1, IME4 columns 6 and 7.
    for (int i = 0; i < 4; ++i) {
        entry->addWidget(caption(QStringLiteral("IME%1").arg(i + 1), this), 2, i * 2);
        entry->addWidget(box(F(int(F::imei1) + i)), 3, i * 2, 1, 2);
    }
    if (purchase)
        buildSameModelPath(entry, 4);
    outer->addLayout(entry);

    lookup_ = new Grid(this);
    lookup_->setObjectName(QStringLiteral("MSS"));
    lookup_->hide();
    outer->addWidget(lookup_);
    if (purchase) {
        modelList_ = new Grid(this);
        modelList_->setObjectName(QStringLiteral("MSSr"));
        modelList_->hide();
        outer->addWidget(modelList_);
    }
    // grid returns null for a list this window did not build, as the models list outside the
    // Purchase.
    for (DocList l : {DocList::lookup, DocList::models}) {
        Grid* g = grid(l);
        if (!g)
            continue;
        // The grid counts Enter as 13 and Escape as 27, its rows from 1 under a header row.
        connect(g, &Grid::keyPressed, this, [this, l, g](int key) {
            if (key != 13 && key != 27)
                return;
            const Qt::Key k = key == 13 ? Qt::Key_Return : Qt::Key_Escape;
            // Grid row 1 is the first data row, so it becomes index 0; a row below 1 is held at
            // index 0.
            guarded(ctx_, this, [&] { editor_.listKey(l, k, std::max(1, g->row()) - 1); });
        });
        // A click elsewhere in the window closes the list.
        connect(g, &Grid::focusLost, this, [this, g] {
            // The list hides only when focus moves to another widget inside this window. Focus
            // leaving for another window, or for nothing, keeps it open.
            QWidget* now = QApplication::focusWidget();
            if (now && now != g && isAncestorOf(now))
                g->hide();
        });
    }

    lines_ = new Grid(this);
    lines_->setObjectName(QStringLiteral("MSM"));
    lines_->installEventFilter(this);
    outer->addWidget(lines_, 1);
    // Grid rows count from 1 under the header, so a double-clicked row n recalls line n - 1.
    connect(lines_, &Grid::rowDoubleClicked, this,
            [this](int row) { guarded(ctx_, this, [&] { editor_.recallLine(row - 1); }); });

    auto* totals = new QHBoxLayout;
    totals->addWidget(caption(QStringLiteral("TOTAL:"), this));
    count_ = caption(QStringLiteral("0"), this, QStringLiteral("LbCount"));
    totals->addWidget(count_);
    // The cost total exists only for kinds with showsCostTotal; showLines checks costTotal_ for
    // null.
    if (k.showsCostTotal) {
        costTotal_ = caption(QStringLiteral("0"), this, QStringLiteral("LbCost"));
        totals->addWidget(costTotal_);
    }
    saleTotal_ = caption(QStringLiteral("0"), this, QStringLiteral("LbSale"));
    netTotal_ = caption(QStringLiteral("0"), this, QStringLiteral("LbNet"));
    totals->addWidget(saleTotal_);
    totals->addWidget(netTotal_);
    totals->addStretch();
    outer->addLayout(totals);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    viewButton_ = button(QStringLiteral("WanButton1"), k.viewButtonCaption);
    buttons->addStretch();
    saveButton_ = button(QStringLiteral("Command111"), QStringLiteral("Save"));
    printButton_ = button(QStringLiteral("Command333"), QStringLiteral("Print"));
    clearButton_ = button(QStringLiteral("Command444"), QStringLiteral("Clear"));
    closeButton_ = button(QStringLiteral("Command555"), QStringLiteral("Close"));
    outer->addLayout(buttons);
    connect(saveButton_, &QPushButton::clicked, this, [this] { guarded(ctx_, this, [this] { editor_.save(); }); });
    connect(printButton_, &QPushButton::clicked, this, [this] { guarded(ctx_, this, [this] { print(); }); });
    connect(clearButton_, &QPushButton::clicked, this,
            [this] { guarded(ctx_, this, [this] { editor_.clearCommand(); }); });
    // The close itself asks over unsaved lines, however it is asked for.
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    // Opening the view window goes to the host directly, without guarded.
    connect(viewButton_, &QPushButton::clicked, this, [this] { ctx_.host.open(kind().viewWindow); });

    // Read-only states start from the editor's rules; editableChanged keeps them in step
    // afterwards.
    for (int f = 0; f < kDocFieldCount; ++f)
        box(F(f))->setReadOnly(!editor_.isEditable(F(f)));
    digitsOnly(box(F::costPrice), NumberKind::Amount);
    digitsOnly(box(F::salePrice), NumberKind::Amount);
    digitsOnly(box(F::quantity), NumberKind::Quantity);
    // Every text change, typed or set by the editor, reaches editor input for its field.
    for (const auto& [field, name] : kControls) {
        const DocField f = field;
        connect(box(f), &QLineEdit::textChanged, this,
                [this, f](const QString& t) { guarded(ctx_, this, [&] { editor_.input(f, t); }); });
    }
    // A name pasted, cut or deleted is typed too.
    connect(box(F::itemName), &QLineEdit::textEdited, this, [this] { editor_.typedInItemName(); });
    // A new handset's IMEIs are kept in capitals as they are typed.
    if (purchase)
        for (DocField f : {F::imei1, F::imei2, F::imei3, F::imei4})
            connect(box(f), &QLineEdit::textEdited, this, [this, f](const QString& t) {
                // Text already in capitals is left alone. setText would put the cursor at the end,
                // so its position is saved and restored.
                const QString upper = t.toUpper();
                if (upper == t)
                    return;
                const int pos = box(f)->cursorPosition();
                box(f)->setText(upper);
                box(f)->setCursorPosition(pos);
            });
}

// The switch of the same-model path and the list of the scans it refused. Off when the window
// opens, so the usual entry is what staff get unless they ask for the path.
void DocumentWindow::buildSameModelPath(QGridLayout* entry, int row) {
    sameModel_ = new QCheckBox(QStringLiteral("Same model, scan IMEIs (Ctrl+B)"), this);
    sameModel_->setObjectName(QStringLiteral("Check1"));
    // Switching never takes the focus from the field being entered.
    sameModel_->setFocusPolicy(Qt::NoFocus);
    refusedCaption_ = caption(QStringLiteral("Refused scans:"), this, QStringLiteral("LbRefused"));
    refusedScans_ = new QListWidget(this);
    refusedScans_->setObjectName(QStringLiteral("List1"));
    refusedScans_->setFocusPolicy(Qt::NoFocus);
    // The refused list is capped at about four text lines high.
    refusedScans_->setMaximumHeight(refusedScans_->fontMetrics().height() * 4);
    entry->addWidget(sameModel_, row, 0, 1, 3);
    entry->addWidget(refusedCaption_, row, 3);
    entry->addWidget(refusedScans_, row, 4, 1, 7);
    connect(sameModel_, &QCheckBox::toggled, this, [this](bool on) { editor_.setSameModel(on); });
    // The shortcut works anywhere in this window and toggles the box, so the editor hears it
    // through toggled, as with a click.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, sameModel_, &QCheckBox::toggle);
    showRefusedScans();
}

void DocumentWindow::showRefusedScans() {
    // The list exists only in the Purchase; other kinds return at once.
    if (!refusedScans_)
        return;
    refusedScans_->clear();
    for (const RefusedScan& r : editor_.refusedScans())
        refusedScans_->addItem(QStringLiteral("%1   %2").arg(r.imei, r.reason));
    // Caption and list show only while the path is on; entries are rebuilt newest first each time.
    const bool on = editor_.isSameModel();
    refusedCaption_->setVisible(on);
    refusedScans_->setVisible(on);
}

void DocumentWindow::connectEditor() {
    connect(&editor_, &DocumentEditor::fieldChanged, this, [this](DocField f) {
        // A box that already shows the editor's value is left alone, so setText does not reset the
        // cursor of a box being typed in.
        if (box(f)->text() != editor_.value(f))
            box(f)->setText(editor_.value(f));
    });
    connect(&editor_, &DocumentEditor::editableChanged, this,
            [this](DocField f, bool editable) { box(f)->setReadOnly(!editable); });
    connect(&editor_, &DocumentEditor::focusRequested, this,
            [this](DocField f) { box(f)->setFocus(Qt::OtherFocusReason); });
    connect(&editor_, &DocumentEditor::listShown, this, &DocumentWindow::showList);
    connect(&editor_, &DocumentEditor::listHidden, this, [this](DocList l) {
        if (Grid* g = grid(l))
            g->hide();
    });
    connect(&editor_, &DocumentEditor::listFocusRequested, this,
            [this](DocList l) { grid(l)->setFocus(Qt::OtherFocusReason); });
    connect(&editor_, &DocumentEditor::headerChanged, this, &DocumentWindow::showHeader);
    connect(&editor_, &DocumentEditor::linesChanged, this, &DocumentWindow::showLines);
    connect(&editor_, &DocumentEditor::recallChanged, this, &DocumentWindow::showRecallColour);
    connect(&editor_, &DocumentEditor::posted, &ctx_.host, &WindowHost::notifyPosted);
    // Refused scans are redrawn on the switch, on each refusal, and on every header change, so a
    // cleared document empties the list on screen.
    connect(&editor_, &DocumentEditor::sameModelChanged, this, &DocumentWindow::showRefusedScans);
    // The beep tells whoever holds the scanner, eyes on the box, that this one did not go in.
    connect(&editor_, &DocumentEditor::scanRefused, this, [this] {
        showRefusedScans();
        QApplication::beep();
    });
    connect(&editor_, &DocumentEditor::headerChanged, this, &DocumentWindow::showRefusedScans);
}

std::optional<DocField> DocumentWindow::fieldOf(const QObject* o) const {
    // A linear search; any object that is not a field box gives nothing.
    for (int f = 0; f < kDocFieldCount; ++f)
        if (boxes_[size_t(f)] == o)
            return F(f);
    return std::nullopt;
}

void DocumentWindow::clearDocument() {
    guarded(ctx_, this, [this] { editor_.clearDocument(); });
}

bool DocumentWindow::reopenDocument(qint64 number) {
    // With unsaved lines, the user must agree before another number is loaded. No is the default,
    // and declining returns false with the document untouched.
    if (editor_.hasUnsavedLines() &&
        !ctx_.prompter.ask(this, QStringLiteral("This record is not saved. Do you want to clear it?"),
                           QStringLiteral("Edit"), Icon::Question, Answer::No))
        return false;
    guarded(ctx_, this, [&] { editor_.reopen(number); });
    return true;
}

bool DocumentWindow::mayDiscardUnsavedWork() {
    if (!editor_.hasUnsavedLines())
        return true;
    // The user sees what is at stake.
    if (auto* sub = parentWidget(); sub && sub->inherits("QMdiSubWindow"))
        sub->raise();
    raise();
    return editor_.mayClose();
}

void DocumentWindow::showHeader() {
    number_->setText(QString::number(editor_.number()));
    date_->setText(editor_.date().toString(QStringLiteral("dd-MMM-yyyy")));
    balance_->setText(editor_.balance());
    balanceCaption_->setText(editor_.balanceCaption());
    partyTypeLabel_->setText(editor_.partyType());
    if (kind().hasClock) {
        // A running clock starts the timer once. A stopped one stops it and shows the stored time
        // when that time is valid.
        if (editor_.clockRuns()) {
            if (!timer_->isActive())
                timer_->start();
        } else {
            timer_->stop();
            if (editor_.storedTime().isValid())
                clock_->setText(editor_.storedTime().toString());
        }
    }
    // Save, Print and the view button follow the editor's state each time the header changes.
    saveButton_->setEnabled(editor_.canSave());
    printButton_->setEnabled(editor_.canPrint());
    viewButton_->setEnabled(editor_.canPrint());
}

void DocumentWindow::showLines() {
    lines_->fill(editor_.lines());
    // Column 0 is left as is. Columns the pending view hides get zero width, and columns 11 to 14
    // the IMEI width.
    for (int c = 1; c < lines_->cols(); ++c)
        if (!pendingColumnShown(kind().type, c))
            lines_->setColWidth(c, 0);
        else if (c >= 11 && c <= 14) // IME1 to IME4
            lines_->setColWidth(c, kImeiTwips);
    const PendingTotals& t = editor_.totals();
    count_->setText(QString::number(editor_.lines().rows.size()));
    if (costTotal_)
        costTotal_->setText(plainNumber(t.cost));
    saleTotal_->setText(plainNumber(t.sale));
    netTotal_->setText(plainNumber(t.net));
}

void DocumentWindow::showList(DocList l) {
    Grid* g = grid(l);
    g->fill(editor_.list(l));
    // More rows come from the editor on demand. If the call fails, guarded leaves rows empty and
    // the grid gets none.
    g->setMoreRows([this, l] {
        std::vector<std::vector<QVariant>> rows;
        guarded(ctx_, this, [&] { rows = editor_.moreListRows(l); });
        return rows;
    });
    for (int c : editor_.hiddenColumns(l))
        g->setColWidth(c, 0);
    for (int c : editor_.imeiColumns(l))
        g->setColWidth(c, kImeiTwips);
    g->show();
    // The first data row is selected and the grid takes the focus, ready for Enter or Escape.
    g->setRow(1);
    g->setFocus(Qt::OtherFocusReason);
}

// Recalled line fields are shown yellow until the line is written back.
void DocumentWindow::showRecallColour() {
    // Only these line fields are recoloured; IMEIs and party fields keep their colour.
    const QColor colour = editor_.isRecalled() ? QColor(255, 255, 0) : QColor(Qt::white);
    for (DocField f : {F::company, F::companyName, F::model, F::modelName, F::costPrice, F::salePrice, F::deviceCode,
                       F::itemName, F::quantity}) {
        QPalette p = box(f)->palette();
        p.setColor(QPalette::Base, colour);
        box(f)->setPalette(p);
    }
}

// The Close command, the frame's close box and the window menu all end here, and ask over
// unsaved lines. Leaving the program asked every window before it closes them all.
void DocumentWindow::closeEvent(QCloseEvent* event) {
    // While the host closes every window it has already asked each one, so no second question is
    // put here.
    if (!ctx_.host.isClosingAll() && !editor_.mayClose()) {
        event->ignore();
        return;
    }
    // The clock stops and the session ends only once the close is accepted; an ignored close
    // leaves both running.
    timer_->stop();
    pendingSessionStep(&endPendingSession);
    event->accept();
}

void DocumentWindow::print() {
    if (!editor_.readyToPrint())
        return;
    // When showRollReceipt handles the document, no report is shown.
    if (showRollReceipt(ctx_, this, kind().type, editor_.number()))
        return;
    // Number and date are taken as shown in the header labels, already formatted.
    const DocumentPrintHeader header{editor_.value(F::partyName), editor_.value(F::address), editor_.value(F::cnic),
                                     editor_.value(F::contact),   number_->text(),           date_->text()};
    showReport(ctx_, this, documentReport(ctx_.db, kind().type, editor_.number(), header, editor_.headingFlag()));
}

bool DocumentWindow::eventFilter(QObject* watched, QEvent* event) {
    // On the lines grid only Delete is taken; other events pass through unchanged.
    if (watched == lines_) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            guarded(ctx_, this, [this] { editor_.deleteLine(std::max(1, lines_->row()) - 1); });
            return true;
        }
        return false;
    }
    const std::optional<DocField> f = fieldOf(watched);
    if (!f)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        bool consumed = false;
        // If handleKey throws, consumed stays false and the key reaches the box.
        guarded(ctx_, this, [&] { consumed = handleKey(*f, static_cast<QKeyEvent*>(event)); });
        return consumed;
    }
    case QEvent::FocusIn:
    // A double click counts as entering the field, just as focus does.
    case QEvent::MouseButtonDblClick: editor_.focusEntered(*f); break;
    case QEvent::FocusOut: editor_.focusLeft(*f); break;
    default: break;
    }
    return false;
}

bool DocumentWindow::handleKey(DocField f, QKeyEvent* k) {
    const bool purchase = !kind().fromStock;
    const int key = k->key();
    // In a Purchase IMEI box, "+" goes to the editor before any other key handling and never
    // reaches the text.
    if (purchase && isImei(f) && k->text() == QStringLiteral("+")) {
        editor_.plus(f);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        editor_.enter(f);
        return true;
    }
    std::optional<DocField> to;
    // In the item name, Left moves to another field only with the cursor at the start; elsewhere
    // it moves within the text.
    if (key == Qt::Key_Left && (f != F::itemName || box(f)->cursorPosition() == 0))
        to = purchase ? moveFrom(kLeftPurchase, f) : moveFrom(kLeftFromStock, f);
    else if (key == Qt::Key_Up)
        to = moveFrom(kUp, f);
    if (to) {
        box(*to)->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // A name typed means a quantity item; Tab and the other keys that type nothing only move on.
    const bool typed = !k->text().isEmpty() && k->text().at(0).isPrint() &&
                       !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (f == F::itemName && (typed || key == Qt::Key_Backspace || key == Qt::Key_Escape))
        editor_.typedInItemName();
    // Escape in the Purchase's name box means a quantity item, not leaving the window.
    return purchase && f == F::itemName && key == Qt::Key_Escape;
}

void registerDocumentWindows(WindowHost& host) {
    // One window is registered per trade kind, each factory creating a DocumentWindow for its
    // captured type.
    for (const TradeKind& k : tradeKinds()) {
        const DocumentType t = k.type;
        host.registerWindow(documentKind(t).windowName, [t](AppContext& c) { return new DocumentWindow(c, t); });
    }
}

} // namespace velkor
