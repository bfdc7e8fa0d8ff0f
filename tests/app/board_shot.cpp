// Renders the button board of the demo shop offscreen into a PNG for the README:
//   QT_QPA_PLATFORM=offscreen build/tests/app/board_shot docs/board.png
#include "support/test_support.h"

#include "app/board_window.h"
#include "documents/demo_shop.h"

#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: board_shot FILE.png\n", stderr);
        return 2;
    }
    velkor::test::TestDatabase tdb;
    velkor::createDemoShop(tdb.db());
    velkor::test::Workstation ws(tdb.db());
    velkor::BoardWindow board(ws.ctx);
    board.setWindowState(Qt::WindowNoState);
    board.resize(1366, 700);
    board.show();
    QCoreApplication::processEvents();
    if (!board.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "board_shot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
