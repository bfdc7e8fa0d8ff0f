#pragma once

#include "data/database.h"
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

// True when this run is the PostgreSQL variant (VELKOR_TEST_ENGINE=pg).
bool wantsPostgres();
// The PostgreSQL variant was asked for but no server was named in VELKOR_TEST_PG.
bool postgresMissing();

// A fresh shop database with the schema: a temporary SQLite file, or a schema of its
// own on the PostgreSQL server of VELKOR_TEST_PG.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    Database& db() { return *db_; }
    const ConnectionTarget& target() const { return target_; }
    Engine engine() const { return target_.engine; }
    // A second connection to the same data: another workstation.
    std::unique_ptr<Database> connectAgain() const;
    QString dir() const { return tmp_.path(); }

private:
    QTemporaryDir tmp_;
    ConnectionTarget target_;
    std::unique_ptr<Database> db_;
};

// Records every message and answers questions from a script (default button when the script is empty).
class ScriptedPrompter final : public Prompter {
public:
    struct Message {
        QString text;
        QString caption;
        Icon icon;
        Buttons buttons;
        Answer defaultButton;
    };
    Answer show(QWidget* parent, const QString& text, const QString& caption, Icon icon, Buttons buttons,
                Answer defaultButton) override;

    void answer(Answer a) { answers.append(a); }
    void answerYes() { answer(Answer::Yes); }
    void answerNo() { answer(Answer::No); }
    QStringList texts() const;
    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
    void clear() {
        messages.clear();
        answers.clear();
    }

    QList<Message> messages;
    QList<Answer> answers;
};

// A workstation: database, a session with every right (change as needed), a scripted
// prompter and a host that opens windows on their own.
struct Workstation {
    explicit Workstation(Database& db, const QString& computerTag = QStringLiteral("[ TESTPC ]"));
    Session session;
    ScriptedPrompter prompter;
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

// `count` accessories in stock, five of each: codes K001, K002 ... named "Cover 001" ...
void stockCovers(Database& db, int count);

// Types text into a box as a person would, key by key.
void type(QWidget* box, const QString& text);
void pressEnter(QWidget* w);
void pressKey(QWidget* w, Qt::Key key);

} // namespace velkor::test

#define VELKOR_TEST_MAIN(TestObject)                                                                                   \
    int main(int argc, char** argv) {                                                                                  \
        if (velkor::test::postgresMissing()) {                                                                         \
            std::puts("SKIP: VELKOR_TEST_PG names no PostgreSQL server; this variant is skipped");                     \
            return 77;                                                                                                 \
        }                                                                                                              \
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
