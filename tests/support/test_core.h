#pragma once

// What a test needs without any display: a fresh database, a scripted prompter, a
// session, the shared seed data. Widget-free tests link only this.
#include "data/database.h"
#include "data/prompter.h"
#include "users/session.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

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
    // Recorded as a question; answered from `passwords`, cancelled when it is empty.
    std::optional<QString> askPassword(QWidget* parent, const QString& text, const QString& caption) override;

    void answer(Answer a) { answers.append(a); }
    void typePassword(const QString& p) { passwords.append(p); }
    void answerYes() { answer(Answer::Yes); }
    void answerNo() { answer(Answer::No); }
    QStringList texts() const;
    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
    void clear() {
        messages.clear();
        answers.clear();
        passwords.clear();
    }

    QList<Message> messages;
    QList<Answer> answers;
    QStringList passwords;
};

// A workstation without windows: a session with every right (change as needed) and a
// scripted prompter.
struct CoreWorkstation {
    explicit CoreWorkstation(const QString& computerTag = QStringLiteral("[ TESTPC ]"));
    Session session;
    ScriptedPrompter prompter;
};

// `count` accessories in stock, five of each: codes K001, K002 ... named "Cover 001" ...
void stockCovers(Database& db, int count);

// Every device's code and quantity, "code=qty" in code order: what a recount must leave alone.
QString deviceQuantities(Database& db);

// A 15-digit IMEI: the fourteen digits and their check digit, worked out by the Luhn rule.
QString imeiOf(const QString& fourteen);

} // namespace velkor::test

// Ends a PostgreSQL variant that has no server to run on, as skipped.
#define VELKOR_SKIP_WITHOUT_POSTGRES()                                                                                 \
    if (velkor::test::postgresMissing()) {                                                                             \
        std::puts("SKIP: VELKOR_TEST_PG names no PostgreSQL server; this variant is skipped");                         \
        return 77;                                                                                                     \
    }

// The main of a test that needs no display: a core application only.
#define VELKOR_GUILESS_TEST_MAIN(TestObject)                                                                           \
    int main(int argc, char** argv) {                                                                                  \
        VELKOR_SKIP_WITHOUT_POSTGRES()                                                                                 \
        QCoreApplication app(argc, argv);                                                                              \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
