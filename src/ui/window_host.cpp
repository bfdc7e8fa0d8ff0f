#include "ui/window_host.h"
#include "ui/unsaved_work.h"
#include "ui/app_context.h"
#include "ui/prompter.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QWidget>

namespace velkor {

bool guarded(AppContext& ctx, QWidget* parent, const std::function<void()>& work) {
    return showingErrors(ctx.prompter, parent, work);
}

WindowHost::WindowHost(QObject* parent) : QObject(parent) {}

void WindowHost::registerWindow(const QString& name, Factory factory, bool standalone) {
    factories_.insert(name, Entry{std::move(factory), standalone});
}

QWidget* WindowHost::find(const QString& name) const {
    const QPointer<QWidget> w = open_.value(name);
    return w.data();
}

QWidget* WindowHost::open(const QString& name) {
    if (QWidget* w = find(name)) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            sub->show();
            if (area_)
                area_->setActiveSubWindow(sub);
            sub->raise();
            activateFrame();
        } else {
            w->show();
            w->raise();
            w->activateWindow();
        }
        return w;
    }
    const auto it = factories_.constFind(name);
    if (it == factories_.constEnd() || !ctx_)
        return nullptr;
    QWidget* w = it->factory(*ctx_);
    if (!w)
        return nullptr;
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (w->objectName().isEmpty())
        w->setObjectName(name);
    open_.insert(name, w);
    if (area_ && !it->standalone) {
        // Read before the frame takes the window: taking it loses the state of a window
        // that gave one of its boxes the focus.
        const bool maximized = w->windowState() & Qt::WindowMaximized;
        QMdiSubWindow* sub = area_->addSubWindow(w);
        sub->setObjectName(name + QStringLiteral("Frame"));
        // Closing the window from inside (its Close button) closes its frame too.
        connect(w, &QObject::destroyed, sub, [sub] { sub->close(); });
        // A window that asks to be maximised fills the main window.
        if (maximized)
            sub->showMaximized();
        else
            sub->show();
        area_->setActiveSubWindow(sub);
        activateFrame();
    } else {
        if (standaloneParent_ && !w->parentWidget()) {
            // Keep the window's own frame hints (no minimise box and the like).
            w->setParent(standaloneParent_, w->windowFlags() | Qt::Window);
        }
        w->show();
        w->raise();
        w->activateWindow();
    }
    emit opened(name, w);
    return w;
}

void WindowHost::activateFrame() {
    // Asked for from a window standing on its own (a menu key pressed there): the child
    // opens where the person then types.
    if (area_ && !area_->window()->isActiveWindow())
        area_->window()->activateWindow();
}

void WindowHost::adopt(QWidget* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    adopted_.append(window);
    if (area_) {
        QMdiSubWindow* sub = area_->addSubWindow(window);
        connect(window, &QObject::destroyed, sub, [sub] { sub->close(); });
        sub->show();
        area_->setActiveSubWindow(sub);
    } else {
        window->show();
    }
}

bool WindowHost::mayCloseAll() {
    for (const QPointer<QWidget>& w : open_.values())
        if (auto* work = dynamic_cast<UnsavedWork*>(w.data()); work && !work->mayDiscardUnsavedWork())
            return false;
    return true;
}

void WindowHost::closeAll() {
    const QScopedValueRollback closing(closingAll_, true);
    const auto windows = open_.values() + adopted_;
    for (const QPointer<QWidget>& w : windows)
        if (w) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                sub->close();
            else
                w->close();
        }
    if (area_)
        area_->closeAllSubWindows();
    open_.clear();
    adopted_.clear();
}

} // namespace velkor
