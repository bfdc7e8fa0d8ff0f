// Renders the program's SVG icon into the PNG sizes the desktop's icon theme looks for.
// Usage: velkor_render_icon ICON.svg OUTPUT_FOLDER SIZE...
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QDir>
#include <cstdio>

// Renders one SVG into a square PNG for each size argument, named velkor-SIZE.png in the output
// folder, which is created if it is missing. The offscreen platform is set before the application
// is built, so no display is needed. Each image starts fully transparent, so areas the SVG leaves
// empty stay see-through, and the painter is closed before the image is saved. Exit code 2 means
// too few arguments or a size that is not a positive integer. Exit code 1 means an unreadable SVG,
// a folder that cannot be made or a file that cannot be written. Sizes before a failing one are
// already written.
int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fputs("usage: velkor_render_icon ICON.svg OUTPUT_FOLDER SIZE...\n", stderr);
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "%s is not a readable SVG\n", qPrintable(args[1]));
        return 1;
    }
    const QDir out(args[2]);
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(args[2]));
        return 1;
    }
    for (int i = 3; i < args.size(); ++i) {
        const int size = args[i].toInt();
        if (size <= 0) {
            std::fprintf(stderr, "bad size %s\n", qPrintable(args[i]));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            svg.render(&painter);
        }
        const QString file = out.filePath(QStringLiteral("velkor-%1.png").arg(size));
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
