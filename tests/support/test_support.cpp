#include "support/test_support.h"
#include "data/schema.h"
#include "ui/grid.h"
#include "users/password_throttle.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <cstdio>

namespace velkor::test {

bool wantsPostgres() {
    return qEnvironmentVariable("VELKOR_TEST_ENGINE") == QLatin1String("pg");
}
bool postgresMissing() {
    return wantsPostgres() && qEnvironmentVariable("VELKOR_TEST_PG").isEmpty();
}

namespace {
QString uniqueSchemaName() {
    static QAtomicInt counter;
    return QStringLiteral("t_%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetchAndAddRelaxed(1))
        .arg(QRandomGenerator::global()->generate() % 100000);
}
} // namespace

TestDatabase::TestDatabase() : db_(std::make_unique<Database>()) {
    if (wantsPostgres()) {
        const ConnectionTarget server = ConnectionTarget::parse(qEnvironmentVariable("VELKOR_TEST_PG"));
        {
            Database admin;
            admin.open(server);
            target_ = server;
            target_.schema = uniqueSchemaName();
            admin.exec(QStringLiteral("CREATE SCHEMA %1").arg(target_.schema));
        }
    } else {
        target_.engine = Engine::SQLite;
        target_.path = tmp_.filePath(QStringLiteral("Velkor.db"));
    }
    db_->open(target_);
    upgradeSchema(*db_);
}

TestDatabase::~TestDatabase() {
    db_->close();
    if (target_.engine == Engine::PostgreSQL) {
        try {
            ConnectionTarget server = target_;
            server.schema.clear();
            Database admin;
            admin.open(server);
            admin.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(target_.schema));
        } catch (const DbError& e) {
            std::fprintf(stderr, "could not drop test schema: %s\n", e.what());
        }
    }
}

std::unique_ptr<Database> TestDatabase::connectAgain() const {
    auto db = std::make_unique<Database>();
    db->open(target_);
    return db;
}

Answer ScriptedPrompter::show(QWidget*, const QString& text, const QString& caption, Icon icon, Buttons buttons,
                              Answer defaultButton) {
    messages.append({text, caption, icon, buttons, defaultButton});
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    if (!answers.isEmpty())
        return answers.takeFirst();
    return defaultButton;
}

QStringList ScriptedPrompter::texts() const {
    QStringList out;
    for (const Message& m : messages)
        out << m.text;
    return out;
}

Workstation::Workstation(Database& db, const QString& computerTag) : ctx{db, session, prompter, host} {
    session.computerTag = computerTag;
    session.userId = 1;
    session.login = QStringLiteral("tester");
    session.grantAll();
    host.setContext(&ctx);
    // A run of its own: no earlier test's refused password makes this one wait.
    PasswordThrottle::administrator().accepted();
}

QFont testFont() {
    return QFont(QStringLiteral("DejaVu Sans"), 9);
}

namespace {
// Reads a cell's drawing options (text, font, alignment) as the grid's delegate sets them.
struct CellOptions : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
};
} // namespace

void stockCovers(Database& db, int count) {
    QStringList rows;
    for (int n = 1; n <= count; ++n)
        rows << QStringLiteral("('K%1', 'Cover %1', 1, 1, 10, 15, 1, 5)").arg(n, 3, 10, QChar(u'0'));
    db.exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, CMP, MDID, Cost, Sale, ITM, Qty) VALUES ") +
            rows.join(u','));
}

QString shownText(const Grid& grid, int row, int col) {
    const QModelIndex index = grid.model()->index(row - 1, col);
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.font = grid.font();
    option.fontMetrics = QFontMetrics(option.font);
    option.textElideMode = grid.textElideMode();
    option.rect = grid.visualRect(index);
    CellOptions().initStyleOption(&option, index);
    // The style draws the text inside its item rectangle less a focus margin on each side.
    const QStyle* style = grid.style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, &grid);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return option.fontMetrics.elidedText(option.text, option.textElideMode, textRect.width() - 2 * margin);
}

void detail::failMissing(const QWidget* window, const QString& name, const char* type) {
    const QString where = window ? QStringLiteral("window %1").arg(window->objectName()) : QStringLiteral("no window");
    const QString text = QStringLiteral("no control %1 (%2) in %3").arg(name, QLatin1String(type), where);
    QTest::qFail(qPrintable(text), __FILE__, __LINE__);
}

void type(QWidget* box, const QString& text) {
    QTest::keyClicks(box, text);
}
void pressEnter(QWidget* w) {
    QTest::keyClick(w, Qt::Key_Return);
}
void pressKey(QWidget* w, Qt::Key key) {
    QTest::keyClick(w, key);
}

} // namespace velkor::test

namespace velkor::test {
QWidget* topLevel(const QString& objectName) {
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName && w->isVisible())
            found = w;
    return found;
}

void deleteTopLevels(const std::function<bool(QWidget*)>& chosen) {
    QList<QPointer<QWidget>> doomed;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (chosen(w))
            doomed << w;
    for (const QPointer<QWidget>& w : doomed)
        delete w.data();
}
} // namespace velkor::test

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

namespace velkor::test {

ReadOnlyPlace::ReadOnlyPlace() {
    QByteArray tmpl = QDir::tempPath().toLocal8Bit() + "/velkor-ro.XXXXXX";
    if (::mkdtemp(tmpl.data()))
        path_ = QString::fromLocal8Bit(tmpl);
}

bool ReadOnlyPlace::fill(const QStringList& files) {
    if (path_.isEmpty()) {
        why_ = QStringLiteral("no temporary folder");
        return false;
    }
    const QByteArray where = QFile::encodeName(path_);
    const bool root = ::geteuid() == 0;
    if (root) {
        if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=64m,mode=0755") != 0) {
            why_ = QStringLiteral("cannot mount a file system: ") + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        mounted_ = true;
    }
    for (const QString& file : files)
        if (!QFile::copy(file, QDir(path_).filePath(QFileInfo(file).fileName()))) {
            why_ = QStringLiteral("cannot copy ") + file;
            return false;
        }
    if (root) {
        if (::mount(nullptr, where.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            why_ = QStringLiteral("cannot make the mount read-only: ") + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        return true;
    }
    for (const QString& name : QDir(path_).entryList(QDir::Files))
        QFile::setPermissions(QDir(path_).filePath(name), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                     QFileDevice::ExeUser);
    return true;
}

ReadOnlyPlace::~ReadOnlyPlace() {
    if (path_.isEmpty())
        return;
    if (mounted_) {
        ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    } else {
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QDir(path_).removeRecursively();
}

} // namespace velkor::test
