/*
 * Builds a fixed-size about window: a standard computer icon beside a rich-text label with the
 * program's name and the version built from VELKOR_VERSION_MAJOR and VELKOR_VERSION_MINOR, centred
 * on the primary screen.
 */
#include "app/about_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>

namespace velkor {

AboutWindow::AboutWindow(AppContext&, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmabout"));
    setWindowTitle(QStringLiteral("About Us"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64));
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("Label1"));
    text->setText(QStringLiteral("<h2>Velkor</h2>"
                                 "<p>Sales, stock and accounts for mobile shops<br>Version %1.%2</p>"
                                 "<p>Orlin Software<br>Support: support@orlin.example</p>")
                      .arg(VELKOR_VERSION_MAJOR)
                      .arg(VELKOR_VERSION_MINOR));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addWidget(text);

    // The layout's preferred size, grown to at least 380 by 160 and then fixed: a hint of 300 by
    // 200 gives 380 by 200.
    setFixedSize(sizeHint().expandedTo(QSize(380, 160)));
    // With no primary screen the window stays where the system puts it; on a free area 1920 wide
    // starting at 0, a window 380 wide lands at x 770.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        move(free.left() + (free.width() - width()) / 2, free.top() + (free.height() - height()) / 2);
    }
}

} // namespace velkor
