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
#include <memory>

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

template <typename T>
T* find(QWidget* window, const QString& name) {
    if (!window)
        return nullptr;
    if (window->objectName() == name)
        return qobject_cast<T*>(window);
    return window->findChild<T*>(name);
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
} // namespace velkor::test
