/*
 * Builders that create a named control owned by the given parent, so it is deleted with that
 * parent, and a helper that maximises a window's MDI frame the first time it is called.
 */
#include "accounts/bank_controls.h"
#include "ui/keys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

namespace velkor {

QLineEdit* namedLineEdit(QWidget* parent, const QString& name, bool locked) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(locked);
    return e;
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
        ignoreTyping(c);
    return c;
}

void maximiseFrameOnce(QWidget* window, bool& done) {
    if (done)
        return;
    // The flag is set before the cast, so a window that is not inside an MDI frame also counts as
    // done and is never tried again.
    done = true;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->showMaximized();
}

} // namespace velkor
