#include "app/command_line.h"
#include "app/program.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    velkor::describeProgram();
    if (velkor::runsWithoutWindows(argc, argv)) {
        QCoreApplication app(argc, argv);
        return velkor::runWithoutWindows(QCoreApplication::arguments());
    }
    QApplication app(argc, argv);
    return velkor::runDesktop(app);
}
