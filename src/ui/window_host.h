#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QMdiArea;
#include <QWidget>

namespace velkor {

struct AppContext;

// Opens windows by name: a window already open is brought to the front without
// being loaded again. Children of the main window live in its MDI area; windows
// registered as standalone (and every window when there is no area) stand on their own.
class WindowHost : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*(AppContext&)>;

    explicit WindowHost(QObject* parent = nullptr);

    void setContext(AppContext* ctx) { ctx_ = ctx; }
    void setMdiArea(QMdiArea* area) { area_ = area; }
    QMdiArea* mdiArea() const { return area_; }
    void setStandaloneParent(QWidget* parent) { standaloneParent_ = parent; }

    void registerWindow(const QString& name, Factory factory, bool standalone = false);
    bool isRegistered(const QString& name) const { return factories_.contains(name); }

    // Shows the named window (creating it when it is not open) and raises it.
    QWidget* open(const QString& name);
    template <typename W>
    W* open(const QString& name) {
        return qobject_cast<W*>(open(name));
    }
    // The open window of that name, or null.
    QWidget* find(const QString& name) const;
    // Closes every open window (children and standalone ones). Its callers asked first
    // (mayCloseAll), so a window closed by it does not ask again.
    void closeAll();
    bool isClosingAll() const { return closingAll_; }
    // Every open window holding unsaved work asks first; false when the user keeps one.
    bool mayCloseAll();
    // Shows a window made elsewhere (a report preview) as a child of the main window.
    void adopt(QWidget* window);

    // The business name, address or contact numbers were saved: headings reload.
    void notifyBusinessHeaderChanged() { emit businessHeaderChanged(); }
    // A document or an account entry was stored from this workstation.
    void notifyPosted() { emit posted(); }
    // EnableMenu / DisableMenu: the main window switches its menus and toolbar.
    void switchMenus(bool on) { emit menusSwitched(on); }
    // The end-program commands: the main window ends the run at once.
    void endProgram() { emit endProgramRequested(); }

signals:
    void opened(const QString& name, QWidget* window);
    void businessHeaderChanged();
    void posted();
    void menusSwitched(bool on);
    void endProgramRequested();

private:
    void activateFrame();

    struct Entry {
        Factory factory;
        bool standalone = false;
    };
    AppContext* ctx_ = nullptr;
    bool closingAll_ = false;
    QMdiArea* area_ = nullptr;
    QPointer<QWidget> standaloneParent_;
    QHash<QString, Entry> factories_;
    QHash<QString, QPointer<QWidget>> open_;
    QList<QPointer<QWidget>> adopted_;
};

} // namespace velkor
