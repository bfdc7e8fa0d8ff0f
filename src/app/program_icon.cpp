/*
 * Builds the program's icon by drawing the bundled SVG resource at several square sizes.
 */
#include "app/program_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// A static library keeps its resources only when something names them.
static void loadIconResource() {
    // Registers the velkor_icon resource by name so the SVG path below can be found.
    Q_INIT_RESOURCE(velkor_icon);
}

namespace velkor {

QIcon programIcon() {
    loadIconResource();
    QSvgRenderer svg(QStringLiteral(":/velkor/velkor.svg"));
    QIcon icon;
    // If the SVG cannot be read, the result is an empty icon and nothing is drawn.
    if (!svg.isValid())
        return icon;
    // Each size is drawn onto a transparent square with antialiasing, and each pixmap becomes one
    // size of the same icon.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace velkor
