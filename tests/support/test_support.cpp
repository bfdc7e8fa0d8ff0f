/*
 * Implements the display-side test helpers: a workstation that joins the core session and prompter
 * to a window host through an application context, a measure of what a grid cell really draws,
 * control and top-level window lookups, key-by-key typing, and a folder the process cannot write
 * to. shownText rebuilds the grid delegate's style options for one cell and elides the text to the
 * width the style leaves for it. ReadOnlyPlace works in three steps: construction makes a
 * temporary folder, fill copies files in and locks it, and destruction unlocks and removes it.
 */
#include "support/test_support.h"
#include "ui/grid.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <cstdio>

namespace velkor::test {

// The CoreWorkstation base is built first, and host is declared before ctx, so session, prompter
// and host all exist when ctx takes them; setContext then gives the host a pointer back to that
// context.
Workstation::Workstation(Database& db, const QString& computerTag)
    : CoreWorkstation(computerTag), ctx{db, session, prompter, host} {
    host.setContext(&ctx);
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

QString shownText(const Grid& grid, int row, int col) {
    // Grid rows count from 1, with row 0 the header, so grid row r is model row r - 1.
    const QModelIndex index = grid.model()->index(row - 1, col);
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.font = grid.font();
    option.fontMetrics = QFontMetrics(option.font);
    option.textElideMode = grid.textElideMode();
    option.rect = grid.visualRect(index);
    // The delegate fills in the cell's text, alignment and font from the model, as it does before
    // painting.
    CellOptions().initStyleOption(&option, index);
    // The style draws the text inside its item rectangle less a focus margin on each side.
    const QStyle* style = grid.style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, &grid);
    // With a focus margin metric of 2, for example, margin is 3 and the text gets the item text
    // rectangle's width less 6 pixels.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return option.fontMetrics.elidedText(option.text, option.textElideMode, textRect.width() - 2 * margin);
}

void detail::failMissing(const QWidget* window, const QString& name, const char* type) {
    const QString where = window ? QStringLiteral("window %1").arg(window->objectName()) : QStringLiteral("no window");
    const QString text = QStringLiteral("no control %1 (%2) in %3").arg(name, QLatin1String(type), where);
    // The failure is reported at this support file's location; the message carries the control's
    // name, its type and the window's object name.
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
    // Later matches overwrite earlier ones, so the last visible match in the application's list is
    // returned; null when none is visible.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName && w->isVisible())
            found = w;
    return found;
}

void deleteTopLevels(const std::function<bool(QWidget*)>& chosen) {
    // Each QPointer turns null if its window goes with an earlier deletion, and deleting null does
    // nothing.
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
    // mkdtemp replaces the six X's in place; when it fails, path_ stays empty and fill reports it.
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
    // Root ignores file modes, so a 64 MB tmpfs is mounted over the folder and stays writable
    // until the files are in.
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
        // Remounting read-only only after the copies is what lets the files be written in first.
        if (::mount(nullptr, where.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            why_ = QStringLiteral("cannot make the mount read-only: ") + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        return true;
    }
    // Without root, each file becomes readable only and the folder readable and searchable but not
    // writable, so no file can be added, removed or changed.
    for (const QString& name : QDir(path_).entryList(QDir::Files))
        QFile::setPermissions(QDir(path_).filePath(name), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                     QFileDevice::ExeUser);
    return true;
}

ReadOnlyPlace::~ReadOnlyPlace() {
    if (path_.isEmpty())
        return;
    // MNT_DETACH unmounts lazily even while the mount is busy; the empty folder beneath it is then
    // removed below.
    if (mounted_) {
        ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    } else {
        // Owner write is restored on the folder so removeRecursively can delete the read-only
        // files inside it.
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QDir(path_).removeRecursively();
}

} // namespace velkor::test
