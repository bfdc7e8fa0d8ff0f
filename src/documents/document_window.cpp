#include "documents/document_window.h"
#include "data/database.h"
#include "data/query_ops.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/keys.h"
#include "ui/prompter.h"
#include "ui/window_host.h"
#include "users/session.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace velkor {

namespace {

QLabel* caption(const QString& text, QWidget* parent, const QString& name = {}) {
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

} // namespace

DocumentWindow::DocumentWindow(AppContext& ctx, DocumentType type, QWidget* parent)
    : QWidget(parent), ctx_(ctx), kind_(documentKind(type)) {
    setObjectName(kind_.windowName);
    setWindowTitle(kind_.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    buildFields();
    applyKeyConventions(this, {QStringLiteral("Text2"), QStringLiteral("Text10"), QStringLiteral("Text20")});

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, [this] { clock_->setText(QTime::currentTime().toString()); });

    guarded(ctx_, this, [this] { clearDocument(); });
    if (kind_.hasClock)
        clock_->setText(QTime::currentTime().toString());
}

void DocumentWindow::buildFields() {
    auto* outer = new QVBoxLayout(this);
    auto* title = caption(kind_.title, this, QStringLiteral("LblTitle"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);

    for (int n = 1; n <= 20; ++n) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Text%1").arg(n));
        e->installEventFilter(this);
        text_[size_t(n)] = e;
    }

    number_label_ = caption({}, this, QStringLiteral("Label4"));
    date_label_ = caption({}, this, QStringLiteral("Label5"));
    balance_ = caption(QStringLiteral("0"), this, QStringLiteral("Label6"));
    balanceCaption_ = caption(QStringLiteral("Balance"), this, kind_.balanceCaptionLabel);
    if (kind_.hasClock)
        clock_ = caption({}, this, QStringLiteral("Label13"));
    partyTypeLabel_ = caption(QStringLiteral("-99"), this, kind_.partyTypeLabel);
    partyTypeLabel_->hide();

    auto* head = new QHBoxLayout;
    head->addWidget(title);
    head->addStretch();
    head->addWidget(caption(kind_.numberLabel, this));
    head->addWidget(number_label_);
    head->addWidget(caption(QStringLiteral("Date:"), this));
    head->addWidget(date_label_);
    if (clock_) {
        head->addWidget(caption(QStringLiteral("Time:"), this));
        head->addWidget(clock_);
    }
    outer->addLayout(head);

    auto* party = new QGridLayout;
    party->addWidget(caption(kind_.partyCodeLabel, this), 0, 0);
    party->addWidget(box(1), 0, 1);
    party->addWidget(box(2), 0, 2, 1, 3);
    party->addWidget(caption(QStringLiteral("Address:"), this), 1, 0);
    party->addWidget(box(3), 1, 1, 1, 4);
    party->addWidget(caption(QStringLiteral("CNIC:"), this), 2, 0);
    party->addWidget(box(4), 2, 1);
    party->addWidget(caption(QStringLiteral("Contact#"), this), 2, 2);
    party->addWidget(box(5), 2, 3);
    party->addWidget(balanceCaption_, 0, 5);
    party->addWidget(balance_, 0, 6);
    party->addWidget(partyTypeLabel_, 1, 5);
    outer->addLayout(party);

    auto* entry = new QGridLayout;
    const bool purchase = !kind_.fromStock;
    struct Cell {
        const char* label;
        int box;
    };
    const Cell cells[] = {
        {"S.No", 10},
        {"Code", 17},
        {purchase ? "Item Name" : "Search by IME,Code,Name", 18},
        {"Company Name", 6},
        {"", 7},
        {"Device Model", 8},
        {"", 9},
        {"Qty", 19},
        {"Cost Pr", 15},
        {"", 16},
        {"Amount", 20},
    };
    int col = 0;
    for (const Cell& c : cells) {
        QString label = QString::fromLatin1(c.label);
        if (c.box == 16)
            label = kind_.priceLabel;
        auto* l = caption(label, this);
        entry->addWidget(l, 0, col);
        entry->addWidget(box(c.box), 1, col);
        if (c.box == 15 && kind_.fromStock) {
            l->hide();
            box(15)->hide();
        }
        ++col;
    }
    for (int i = 0; i < 4; ++i) {
        entry->addWidget(caption(QStringLiteral("IME%1").arg(i + 1), this), 2, i * 2);
        entry->addWidget(box(11 + i), 3, i * 2, 1, 2);
    }
    outer->addLayout(entry);

    lookup_ = new Grid(this);
    lookup_->setObjectName(QStringLiteral("MSS"));
    lookup_->hide();
    outer->addWidget(lookup_);
    connect(lookup_, &Grid::keyPressed, this, [this](int key) { guarded(ctx_, this, [&] { onLookupKey(key); }); });
    connect(lookup_, &Grid::focusLost, this, [this] {
        QWidget* now = QApplication::focusWidget();
        if (now && now != lookup_ && isAncestorOf(now))
            hideLookup();
    });
    if (purchase) {
        modelList_ = new Grid(this);
        modelList_->setObjectName(QStringLiteral("MSSr"));
        modelList_->hide();
        outer->addWidget(modelList_);
        connect(modelList_, &Grid::keyPressed, this,
                [this](int key) { guarded(ctx_, this, [&] { onModelListKey(key); }); });
        connect(modelList_, &Grid::focusLost, this, [this] {
            QWidget* now = QApplication::focusWidget();
            if (now && now != modelList_ && isAncestorOf(now))
                modelList_->hide();
        });
    }

    lines_ = new Grid(this);
    lines_->setObjectName(QStringLiteral("MSM"));
    lines_->installEventFilter(this);
    outer->addWidget(lines_, 1);
    connect(lines_, &Grid::rowDoubleClicked, this, [this](int row) { guarded(ctx_, this, [&] { recallLine(row); }); });

    auto* totals = new QHBoxLayout;
    totals->addWidget(caption(QStringLiteral("TOTAL:"), this));
    count_ = caption(QStringLiteral("0"), this, QStringLiteral("LbCount"));
    totals->addWidget(count_);
    if (kind_.showsCostTotal) {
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
    viewButton_ = button(QStringLiteral("WanButton1"), kind_.viewButtonCaption);
    buttons->addStretch();
    saveButton_ = button(QStringLiteral("Command111"), QStringLiteral("Save"));
    printButton_ = button(QStringLiteral("Command333"), QStringLiteral("Print"));
    clearButton_ = button(QStringLiteral("Command444"), QStringLiteral("Clear"));
    closeButton_ = button(QStringLiteral("Command555"), QStringLiteral("Close"));
    outer->addLayout(buttons);
    connect(saveButton_, &QPushButton::clicked, this, [this] { guarded(ctx_, this, [this] { save(); }); });
    connect(printButton_, &QPushButton::clicked, this, [this] { guarded(ctx_, this, [this] { print(); }); });
    connect(clearButton_, &QPushButton::clicked, this, [this] { guarded(ctx_, this, [this] { onClear(); }); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { onClose(); });
    connect(viewButton_, &QPushButton::clicked, this, [this] { openView(); });

    // Read-only at first; the entry logic opens them.
    for (int n : {2, 3, 4, 5, 10, 17, 20})
        box(n)->setReadOnly(true);
    if (kind_.fromStock) {
        for (int n : {6, 7, 8, 9, 11, 12, 13, 14})
            box(n)->setReadOnly(true);
    } else {
        for (int n : {7, 9, 12, 13, 14, 19})
            box(n)->setReadOnly(true);
        for (int n : {11, 12, 13, 14})
            connect(box(n), &QLineEdit::textEdited, this, [this, n](const QString& t) {
                const QString upper = t.toUpper();
                if (upper == t)
                    return;
                const int pos = box(n)->cursorPosition();
                box(n)->setText(upper);
                box(n)->setCursorPosition(pos);
            });
    }
    for (int n : {15, 16, 19})
        digitsOnly(box(n));
    const int priceBox = kind_.fromStock ? 16 : 15;
    for (int n : {priceBox, 19})
        connect(box(n), &QLineEdit::textChanged, this, [this] { computeLineAmount(); });
}

int DocumentWindow::boxNumber(QObject* o) const {
    for (int n = 1; n <= 20; ++n)
        if (text_[size_t(n)] == o)
            return n;
    return 0;
}

QString DocumentWindow::tag() const {
    return ctx_.session.computerTag;
}

void DocumentWindow::setEditable(int n, bool editable) {
    box(n)->setReadOnly(!editable);
}

void DocumentWindow::focusBox(int n) {
    box(n)->setFocus(Qt::OtherFocusReason);
}

void DocumentWindow::clearDocument() {
    for (int n = 1; n <= 20; ++n)
        box(n)->clear();
    box(19)->setText(QStringLiteral("1"));
    clearPendingLines(ctx_.db, kind_.type, tag());
    nextLine_ = 1;
    date_label_->setText(QDate::currentDate().toString(QStringLiteral("dd-MMM-yyyy")));
    balance_->setText(QStringLiteral("0"));
    box(10)->setText(QStringLiteral("1"));
    if (kind_.hasClock)
        timer_->start();
    refreshPendingLines();
    if (!kind_.fromStock) {
        box(17)->setText(randomDeviceCode(ctx_.db));
        box(18)->setText(QStringLiteral("Mobile Device"));
        setEditable(19, false);
    }
    if (kind_.clearResetsPartyType)
        setPartyType(QStringLiteral("-99"));
    editing_ = false;
    recalled_ = false;
    state_ = Untouched;
    itemMode_ = false;
    showRecallColour();
    headingFlag_ = leadingNumber(lookupValue(ctx_.db, QStringLiteral("Info"), QStringLiteral("Vallu2"),
                                             QStringLiteral("nbr = ?"), {kind_.headingRow})
                                     .toString()) != 0;
    if (kind_.clearResetsBalanceCaption)
        balanceCaption_->setText(QStringLiteral("Balance"));
    number_ = nextNumber(ctx_.db, kind_.masterTable, kind_.numberColumn);
    number_label_->setText(QString::number(number_));
    saveButton_->setEnabled(ctx_.session.can(kind_.rightsSection, Right::Save));
    printButton_->setEnabled(ctx_.session.can(kind_.rightsSection, Right::Reports));
    viewButton_->setEnabled(ctx_.session.can(kind_.rightsSection, Right::Reports));
    hideLookup();
    if (modelList_)
        modelList_->hide();
}

bool DocumentWindow::requireText(int n) {
    if (!box(n)->text().trimmed().isEmpty())
        return true;
    ctx_.prompter.inform(this, QStringLiteral("Complete the entry please."), QStringLiteral("Incomplete"),
                         Icon::Critical);
    focusBox(n);
    return false;
}

void DocumentWindow::computeLineAmount() {
    const int priceBox = kind_.fromStock ? 16 : 15;
    box(20)->setText(plainNumber(leadingNumber(box(priceBox)->text()) * leadingNumber(box(19)->text())));
}

void DocumentWindow::showRecallColour() {
    const QColor colour = recalled_ ? QColor(255, 255, 0) : QColor(Qt::white);
    for (int n : {6, 7, 8, 9, 15, 16, 17, 18, 19}) {
        QPalette p = box(n)->palette();
        p.setColor(QPalette::Base, colour);
        box(n)->setPalette(p);
    }
}

void DocumentWindow::refreshPendingLines() {
    lines_->fill(ctx_.db, pendingGridStatement(kind_.type), {tag()});
    for (int c = 1; c < lines_->cols(); ++c)
        if (!pendingColumnShown(kind_.type, c))
            lines_->setColWidth(c, 0);
        else if (c >= 11 && c <= 14) // IME1 to IME4
            lines_->setColWidth(c, kImeiTwips);
    const PendingTotals t = pendingTotals(ctx_.db, kind_.type, tag());
    count_->setText(QString::number(lines_->rows() - 1));
    if (costTotal_)
        costTotal_->setText(plainNumber(t.cost));
    saleTotal_->setText(plainNumber(t.sale));
    netTotal_->setText(plainNumber(t.net));
}

bool DocumentWindow::confirmDiscard(const QString& text, const QString& caption, bool critical) {
    if (state_ != Changed)
        return true;
    return ctx_.prompter.ask(this, text, caption, critical ? Icon::Critical : Icon::Question,
                             critical ? Answer::Yes : Answer::No);
}

void DocumentWindow::onClear() {
    if (!confirmDiscard(QStringLiteral("This record is not saved. Do you want to clear it?"), QStringLiteral("Clear"),
                        true))
        return;
    clearDocument();
    focusBox(1);
}

void DocumentWindow::onClose() {
    if (!confirmDiscard(QStringLiteral("This record is not saved. Do you want to close it?"), QStringLiteral("Close"),
                        false))
        return;
    close();
}

// Only the Close command asks; leaving the program closes every window at once.
void DocumentWindow::closeEvent(QCloseEvent* event) {
    timer_->stop();
    event->accept();
}

void DocumentWindow::openView() {
    ctx_.host.open(kind_.viewWindow);
}

void DocumentWindow::deleteCurrentLine() {
    if (lines_->rows() <= 1)
        return;
    if (!ctx_.prompter.ask(this, QStringLiteral("Do you want to delete the selected record?"), QStringLiteral("Delete"),
                           Icon::Question, Answer::No))
        return;
    const int row = std::max(1, lines_->row());
    deletePendingLine(ctx_.db, kind_.type, tag(), lines_->value(row, 1).toLongLong());
    refreshPendingLines();
}

void DocumentWindow::recallLine(int row) {
    if (row < 1 || lines_->textMatrix(row, 1).trimmed().isEmpty())
        return;
    const int map[][2] = {{10, 1}, {17, 2},  {18, 3},  {6, 4},   {7, 5},   {8, 6},   {9, 7},  {19, 8},
                          {15, 9}, {16, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {20, 15}};
    for (const auto& m : map)
        box(m[0])->setText(lines_->textMatrix(row, m[1]));
    recalled_ = true;
    showRecallColour();
    if (lines_->value(row, 16).toLongLong() != 0) {
        if (!kind_.fromStock)
            itemMode_ = true;
        setEditable(18, true);
        focusBox(18);
    } else if (kind_.fromStock) {
        focusBox(19);
    } else {
        itemMode_ = false;
        focusBox(15);
    }
}

bool DocumentWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lines_) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            guarded(ctx_, this, [this] { deleteCurrentLine(); });
            return true;
        }
        return false;
    }
    const int n = boxNumber(watched);
    if (n == 0)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        bool consumed = false;
        guarded(ctx_, this, [&] { consumed = handleKey(n, static_cast<QKeyEvent*>(event)); });
        return consumed;
    }
    case QEvent::FocusIn:
        if (n == 17)
            setEditable(17, true);
        break;
    case QEvent::FocusOut:
        if (n == 17)
            setEditable(17, false);
        if (n == 18 && box(18)->text().trimmed().isEmpty())
            box(18)->setText(QStringLiteral("Mobile Device"));
        break;
    case QEvent::MouseButtonDblClick:
        if (n == 17)
            setEditable(17, true);
        break;
    default: break;
    }
    return false;
}

bool DocumentWindow::handleKey(int n, QKeyEvent* k) {
    const bool purchase = !kind_.fromStock;
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (purchase && n >= 11 && n <= 13 && k->text() == QStringLiteral("+")) {
        plusAddsLine();
        return true;
    }
    if (purchase && n == 14 && (enter || k->text() == QStringLiteral("+"))) {
        lastImeiStep();
        return true;
    }
    if (enter) {
        onEnter(n);
        return true;
    }
    if (key == Qt::Key_Left) {
        int to = 0;
        switch (n) {
        case 2: to = 1; break;
        case 6: to = 18; break;
        case 8: to = 6; break;
        case 15: to = purchase ? 8 : 0; break;
        case 16: to = purchase ? 15 : 19; break;
        case 19: to = purchase ? 0 : 8; break;
        case 11: to = 16; break;
        case 12: to = 11; break;
        case 13: to = 12; break;
        case 14: to = 13; break;
        case 18: to = box(18)->cursorPosition() == 0 ? 17 : 0; break;
        default: break;
        }
        if (to) {
            focusBox(to);
            return true;
        }
        return false;
    }
    if (key == Qt::Key_Up) {
        const int to = n == 3 ? 2 : n == 4 ? 3 : n == 5 ? 4 : (n == 18 || n == 6) ? 5 : 0;
        if (to) {
            focusBox(to);
            return true;
        }
        return false;
    }
    // Typing a name means a quantity item, not a new handset.
    if (purchase && n == 18 && (!k->text().isEmpty() || key == Qt::Key_Backspace || key == Qt::Key_Escape))
        itemMode_ = true;
    return false;
}

void DocumentWindow::onEnter(int n) {
    const bool purchase = !kind_.fromStock;
    switch (n) {
    case 1: partyLookup(); break;
    case 2: focusBox(3); break;
    case 3: focusBox(4); break;
    case 4: focusBox(5); break;
    case 5: focusBox(kind_.fromStock ? 18 : (itemMode_ ? 17 : 6)); break;
    case 6:
        if (purchase)
            companyLookup();
        break;
    case 8:
        if (purchase)
            modelLookup();
        break;
    case 11:
    case 12:
    case 13:
        if (purchase)
            imeiStep(n - 10);
        break;
    case 15:
        if (purchase)
            focusBox(16);
        break;
    case 16:
        if (purchase)
            focusBox(11);
        else
            addLineFromStock();
        break;
    case 17:
        if (purchase)
            codeStep();
        break;
    case 18:
        if (purchase)
            nameStep();
        else
            deviceSearch();
        break;
    case 19: focusBox(purchase ? 15 : 16); break;
    default: break;
    }
}

PendingLine DocumentWindow::lineFromFields() const {
    PendingLine l;
    l.sno = qint64(leadingNumber(box(10)->text()));
    l.rndt = box(17)->text();
    l.pname = box(18)->text();
    l.cmp = qint64(leadingNumber(box(6)->text()));
    l.cname = box(7)->text().trimmed();
    l.mdid = qint64(leadingNumber(box(8)->text()));
    l.mdname = box(9)->text().trimmed();
    l.qty = leadingNumber(box(19)->text());
    l.cost = leadingNumber(box(15)->text());
    l.sale = leadingNumber(box(16)->text());
    l.ime1 = box(11)->text().trimmed();
    l.ime2 = box(12)->text();
    l.ime3 = box(13)->text();
    l.ime4 = box(14)->text();
    l.net = leadingNumber(box(20)->text());
    l.itm = itemMode_ ? 1 : 0;
    return l;
}

void registerDocumentWindows(WindowHost& host) {
    const std::pair<const char*, DocumentType> windows[] = {
        {"frmStockIn", DocumentType::Purchase},
        {"frmStockRet", DocumentType::PurchaseReturn},
        {"frmInvoice", DocumentType::SaleInvoice},
        {"frmSaleRet", DocumentType::SaleReturn},
    };
    for (const auto& [name, type] : windows) {
        const DocumentType t = type;
        host.registerWindow(QString::fromLatin1(name), [t](AppContext& c) { return new DocumentWindow(c, t); });
    }
}

} // namespace velkor
