#include "app/command_line.h"
#include "app/display_check.h"
#include "app/program.h"
#include "data/connection_url.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Qt reads a copy; the originals, which the process list shows, lose their passwords.
    velkor::PrivateArguments arguments(argc, argv);
    velkor::describeProgram();
    if (velkor::runsWithoutWindows(arguments.count(), arguments.values()) ||
        !velkor::displayAvailable(arguments.count(), arguments.values())) {
        QCoreApplication app(arguments.count(), arguments.values());
        return velkor::runWithoutWindows(QCoreApplication::arguments());
    }
    QApplication app(arguments.count(), arguments.values());
    return velkor::runDesktop(app);
}
