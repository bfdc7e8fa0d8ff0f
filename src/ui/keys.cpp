#include "ui/keys.h"
#include "data/number_rule.h"
#include "data/query_ops.h"
#include "ui/app_context.h"
#include "ui/prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QValidator>

#include <algorithm>

namespace velkor {

namespace {

class EnterMovesOn final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(ev);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (auto* w = qobject_cast<QWidget*>(obj)) {
                    QWidget* next = w->nextInFocusChain();
                    while (next && next != w &&
                           (!next->isVisible() || !next->isEnabled() || next->focusPolicy() == Qt::NoFocus))
                        next = next->nextInFocusChain();
                    if (next)
                        next->setFocus(Qt::TabFocusReason);
                }
                return true;
            }
        }
        return false;
    }
};

class SelectAllOnFocus final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QLineEdit*>(obj))
                // After the focus event, or a mouse click would undo the selection.
                QTimer::singleShot(0, box, [box] {
                    if (box->hasFocus())
                        box->selectAll();
                });
        return false;
    }
};

class IgnoreTyping final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent*>(ev)->text();
        return !text.isEmpty() && text.at(0).isPrint();
    }
};

// A refused character is told beside the box, with a beep: left out silently, a decimal point
// would seem to have been taken.
void noteBeside(QWidget* box, const QString& text) {
    QApplication::beep();
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), text, box);
}

const QString kFractionNote = QStringLiteral("Whole numbers only: the digits after \".\" are not taken.");

class DigitsOnlyFilter final : public QObject {
public:
    DigitsOnlyFilter(QLineEdit* box, bool grouped) : QObject(box), grouped_(grouped) {
        // Any change the box takes (Backspace, a new value, a paste) ends the part after the point.
        connect(box, &QLineEdit::textChanged, this, [this] { afterPoint_ = false; });
    }
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::FocusIn)
            afterPoint_ = false;
        if (ev->type() != QEvent::KeyPress)
            return false;
        auto* box = static_cast<QWidget*>(obj);
        const auto* k = static_cast<QKeyEvent*>(ev);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const QString text = k->text();
        if (text.isEmpty() || !text.at(0).isPrint()) {
            // Keys that type nothing (Backspace, Enter, the arrows) go through as usual, and
            // start the number again.
            afterPoint_ = false;
            return false;
        }
        const QChar c = text.at(0);
        if (c >= u'0' && c <= u'9') {
            if (!afterPoint_)
                return false;
            noteBeside(box, kFractionNote);
            return true;
        }
        if (grouped_ && c == u',')
            return true; // a thousands separator: the number is the same without it
        if (grouped_ && c == u'.') {
            afterPoint_ = true;
            noteBeside(box, kFractionNote);
            return true;
        }
        noteBeside(box, QStringLiteral("Whole numbers only: \"%1\" was not taken.").arg(c));
        return true;
    }

private:
    bool grouped_;
    bool afterPoint_ = false; // a "." was typed: the digits that follow are not taken
};

// Accepts a text only when it is digits from end to end, so "-3" and "12abc" are refused whole
// rather than read as something else. In an amount or a quantity, a text the user put in
// ("1,250.50" pasted) loses its thousands separators and ends at its point, with a note.
class DigitsValidator final : public QValidator {
public:
    DigitsValidator(QLineEdit* box, bool grouped) : QValidator(box), box_(box), grouped_(grouped) {}
    State validate(QString& input, int& pos) const override {
        if (isDigitsText(input))
            return Acceptable;
        // A text set by the program (a stored value) is not the user's to be cut; the box then
        // holds it as it is, and the number rule speaks when it is used.
        if (!grouped_ || !box_->isUndoAvailable())
            return Invalid;
        const qsizetype point = input.indexOf(u'.');
        QString whole = point < 0 ? input : input.left(point);
        const QString fraction = point < 0 ? QString() : input.mid(point + 1);
        int wholePos = int(std::min<qsizetype>(pos, whole.size()));
        wholePos -= int(whole.left(wholePos).count(u','));
        whole.remove(u',');
        if (!isDigitsText(whole) || !isDigitsText(fraction))
            return Invalid;
        input = whole;
        pos = wholePos;
        if (point >= 0)
            noteBeside(box_, kFractionNote);
        return Acceptable;
    }

private:
    QLineEdit* box_;
    bool grouped_;
};

// A control character (a NUL above all) has no place in a shop's text: one engine cuts the
// stored text short at a NUL, the other refuses the statement. Typed ones never reach a
// box; pasted or dropped ones are refused whole and told beside the box, as a letter in a
// number box is.
bool holdsControlCharacter(QStringView text, bool linesAllowed) {
    for (const QChar c : text) {
        if (linesAllowed && (c == u'\n' || c == u'\t' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator))
            continue;
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

void tellControlRefused(QWidget* box) {
    if (!box || !box->hasFocus())
        return;
    QApplication::beep();
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())),
                       QStringLiteral("Control characters cannot be kept in a text: the text was not taken."), box);
}

class PlainTextValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        if (!holdsControlCharacter(input, false))
            return Acceptable;
        tellControlRefused(qobject_cast<QWidget*>(parent()));
        return Invalid;
    }
};

// A box of several lines keeps its line breaks and tabs; anything else of the kind that
// arrives is taken out again at once.
class PlainLinesGuard final : public QObject {
public:
    explicit PlainLinesGuard(QObject* target) : QObject(target) {
        auto* box = qobject_cast<QPlainTextEdit*>(target);
        if (!box)
            return;
        connect(box, &QPlainTextEdit::textChanged, this, [box] {
            if (!holdsControlCharacter(box->toPlainText(), true))
                return;
            // Later, outside the change being made.
            QTimer::singleShot(0, box, [box] {
                const QString text = box->toPlainText();
                QTextCursor cursor(box->document());
                cursor.beginEditBlock();
                for (qsizetype i = text.size() - 1; i >= 0; --i) {
                    if (!holdsControlCharacter(QStringView(text).sliced(i, 1), true))
                        continue;
                    cursor.setPosition(int(i));
                    cursor.setPosition(int(i) + 1, QTextCursor::KeepAnchor);
                    cursor.removeSelectedText();
                }
                cursor.endEditBlock();
                tellControlRefused(box);
            });
        });
    }
};

class ActOnEnter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(ev);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (auto* b = qobject_cast<QAbstractButton*>(obj))
                    b->click();
                return true;
            }
        }
        return false;
    }
};

// Escape that no control of the window took closes the window: its frame when it is one of
// the main window's children, so the frame's close asks as its close box does.
class EscapeCloses final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(ev)->key() != Qt::Key_Escape)
            return false;
        auto* window = static_cast<QWidget*>(obj);
        QWidget* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        // Later, outside the key's own handling: the window may be deleted on close.
        QTimer::singleShot(0, frame ? frame : window, [target = frame ? frame : window] { target->close(); });
        return true;
    }
};

// The window's Save button, as the user sees it: the one on the page shown and usable.
QAbstractButton* shownSaveButton(QWidget* window) {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        QString caption = b->text();
        caption.remove(u'&');
        if (caption == QLatin1String("Save") && b->isVisible() && b->isEnabled())
            return b;
    }
    return nullptr;
}

template <typename Filter>
void install(QObject* target) {
    if (!target)
        return;
    // The filters carry no meta-object of their own, so findChild would match any child.
    for (QObject* child : target->children())
        if (dynamic_cast<Filter*>(child))
            return;
    target->installEventFilter(new Filter(target));
}

} // namespace

void enterMovesOn(QWidget* field) {
    install<EnterMovesOn>(field);
}
void selectAllOnFocus(QLineEdit* box) {
    install<SelectAllOnFocus>(box);
}
void ignoreTyping(QWidget* list) {
    install<IgnoreTyping>(list);
}
std::optional<qint64> numberIn(AppContext& ctx, QLineEdit* box, const QString& field, NumberKind kind) {
    const std::optional<qint64> value = parseNumber(box->text(), kind);
    if (!value) {
        ctx.prompter.inform(box->window(), numberRuleMessage(field, kind), field, Icon::Exclamation);
        box->setFocus();
        box->selectAll();
    }
    return value;
}
void digitsOnly(QLineEdit* box, NumberKind kind) {
    const bool grouped = kind != NumberKind::Code;
    for (QObject* child : box->children())
        if (dynamic_cast<DigitsOnlyFilter*>(child))
            return;
    box->installEventFilter(new DigitsOnlyFilter(box, grouped));
    // Paste, drag-and-drop and the context menu bypass key events but not the validator.
    box->setValidator(new DigitsValidator(box, grouped));
}
void plainTextOnly(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        // A box with a rule of its own (digits only) refuses these already.
        if (!line->validator())
            line->setValidator(new PlainTextValidator(line));
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(box)) {
        install<PlainLinesGuard>(lines);
    }
}
void actOnEnter(QAbstractButton* button) {
    install<ActOnEnter>(button);
}

void escapeCloses(QWidget* window) {
    install<EscapeCloses>(window);
}

void applyKeyConventions(QWidget* window, const QStringList& noSelectAll) {
    // Ctrl+S is the Save button, question and all, in every window that has one.
    if (!window->findChild<QShortcut*>(QStringLiteral("SaveShortcut"))) {
        auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), window);
        save->setObjectName(QStringLiteral("SaveShortcut"));
        save->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(save, &QShortcut::activated, window, [window] {
            if (QAbstractButton* b = shownSaveButton(window))
                b->click();
        });
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        actOnEnter(b);
    for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
        if (!noSelectAll.contains(e->objectName()))
            selectAllOnFocus(e);
        plainTextOnly(e);
    }
    for (QPlainTextEdit* e : window->findChildren<QPlainTextEdit*>())
        plainTextOnly(e);
}

void setListItems(QComboBox* combo, const QStringList& items) {
    combo->blockSignals(true);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->blockSignals(false);
    if (!items.isEmpty())
        combo->setCurrentIndex(0);
}

void setListItems(QListWidget* list, const QStringList& items) {
    list->blockSignals(true);
    list->clear();
    list->addItems(items);
    list->setCurrentRow(-1);
    list->blockSignals(false);
    if (!items.isEmpty())
        list->setCurrentRow(0);
}

QString leadingCode(const QString& item, int digits) {
    return item.left(digits).trimmed();
}

} // namespace velkor
