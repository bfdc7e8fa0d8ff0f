// The program's shared connection stays open until the process ends; ending must not
// crash (Qt's connection registry has to outlive it).
#include "data/database.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    QTemporaryDir dir;
    {
        QCoreApplication app(argc, argv);
        velkor::ConnectionTarget target;
        target.path = dir.filePath(QStringLiteral("Velkor.db"));
        velkor::Database::shared().open(target);
        velkor::upgradeSchema(velkor::Database::shared());
    }
    std::puts("shared connection left open at exit");
    return 0;
}
