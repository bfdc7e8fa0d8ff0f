#include "accounts/bank_controls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

namespace velkor {

namespace {

class NoTypingFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(ev);
        return !k->text().isEmpty() && k->text().at(0).isPrint();
    }
};

} // namespace

QLineEdit* namedLineEdit(QWidget* parent, const QString& name, bool locked) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(locked);
    return e;
}

QPushButton* namedButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QDateEdit* namedDatePicker(QWidget* parent, const QString& name) {
    auto* d = new QDateEdit(QDate::currentDate(), parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    return d;
}

QComboBox* namedSelection(QWidget* parent, const QString& name, bool takesTyping) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setMinimumContentsLength(30);
    if (!takesTyping)
        c->installEventFilter(new NoTypingFilter(c));
    return c;
}

void maximiseFrameOnce(QWidget* window, bool& done) {
    if (done)
        return;
    done = true;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->showMaximized();
}

} // namespace velkor
