#pragma once

#include "support/test_core.h"
#include "ui/app_context.h"
#include "ui/prompter.h"
#include "ui/window_host.h"
#include "users/session.h"

#include <QApplication>
#include <QFont>
#include <QList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>
#include <type_traits>

namespace velkor {
class Grid;
}

namespace velkor::test {

// A workstation: database, a session with every right (change as needed), a scripted
// prompter and a host that opens windows on their own.
struct Workstation : CoreWorkstation {
    explicit Workstation(Database& db, const QString& computerTag = QStringLiteral("[ TESTPC ]"));
    WindowHost host;
    AppContext ctx;
};

namespace detail {
// Fails the running test: the window has no control of that name and type.
void failMissing(const QWidget* window, const QString& name, const char* type);
} // namespace detail

// The control of the window with that object name. A missing control fails the test with its
// name; the test then works on an unattached stand-in instead of a null pointer, so it ends
// with that failure rather than a crash.
template <typename T>
T* find(QWidget* window, const QString& name) {
    T* found = nullptr;
    if (window)
        found = window->objectName() == name ? qobject_cast<T*>(window) : window->findChild<T*>(name);
    if (found)
        return found;
    detail::failMissing(window, name, T::staticMetaObject.className());
    if constexpr (std::is_constructible_v<T, std::nullptr_t>) {
        static T* standIn = new T(nullptr);
        return standIn;
    } else {
        return nullptr;
    }
}

// The font every test runs with, whatever fonts the machine prefers (fonts-dejavu-core).
QFont testFont();

// The text a grid cell shows at its column's width, elided ("…") as it is drawn when it does not fit.
QString shownText(const Grid& grid, int row, int col);

// Types text into a box as a person would, key by key.
void type(QWidget* box, const QString& text);
void pressEnter(QWidget* w);
void pressKey(QWidget* w, Qt::Key key);

} // namespace velkor::test

#define VELKOR_TEST_MAIN(TestObject)                                                                                   \
    int main(int argc, char** argv) {                                                                                  \
        VELKOR_SKIP_WITHOUT_POSTGRES()                                                                                 \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        QApplication::setFont(velkor::test::testFont());                                                               \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

namespace velkor::test {
// The newest open top-level window with that object name (a report preview is "ReportPreview").
QWidget* topLevel(const QString& objectName);
// Deletes the top-level windows chosen. Deleting one can delete others with it (a tooltip
// is a window child of the box it speaks of), so the choice is made before any goes.
void deleteTopLevels(const std::function<bool(QWidget*)>& chosen);
} // namespace velkor::test

namespace velkor::test {
// A folder this process cannot write to: a read-only mount when it runs as root (whom file
// modes do not stop), else a folder and files without write permission.
class ReadOnlyPlace {
public:
    ReadOnlyPlace();
    ~ReadOnlyPlace();
    ReadOnlyPlace(const ReadOnlyPlace&) = delete;
    ReadOnlyPlace& operator=(const ReadOnlyPlace&) = delete;
    // Copies the files in, then makes the place read-only; false (with why()) when it cannot.
    bool fill(const QStringList& files);
    QString path() const { return path_; }
    QString why() const { return why_; }

private:
    QString path_;
    QString why_;
    bool mounted_ = false;
};
} // namespace velkor::test
