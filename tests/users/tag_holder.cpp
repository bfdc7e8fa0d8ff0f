// Another Velkor on this computer, as far as its computer tag goes: holds the tag for a shop
// until its standard input closes or it is killed.
//   tag_holder TAG sqlite PATH
//   tag_holder TAG pg HOST PORT DBNAME SCHEMA
#include "data/database.h"
#include "users/computer_tag_lock.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    velkor::ConnectionTarget target;
    if (args.size() == 3 && args[1] == QLatin1String("sqlite")) {
        target.path = args[2];
    } else if (args.size() == 6 && args[1] == QLatin1String("pg")) {
        target.engine = velkor::Engine::PostgreSQL;
        target.host = args[2];
        target.port = args[3].toInt();
        target.dbname = args[4];
        target.schema = args[5];
    } else {
        std::fputs("usage: tag_holder TAG sqlite PATH | tag_holder TAG pg HOST PORT DBNAME SCHEMA\n", stderr);
        return 2;
    }
    const auto lock = velkor::ComputerTagLock::take(target, args[0]);
    std::puts(lock ? "held" : "refused");
    std::fflush(stdout);
    if (!lock)
        return 3;
    QFile in;
    if (in.open(stdin, QIODevice::ReadOnly))
        in.readAll();
    return 0;
}
