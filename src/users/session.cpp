#include "users/session.h"
#include "data/database.h"

#include <QSysInfo>
#include <QSqlQuery>

namespace velkor {

bool Session::can(int section, Right right) const {
    if (section < 1 || section > 7)
        return false;
    return rights[size_t(section - 1)][size_t(right)];
}

void Session::setRight(int section, Right right, bool on) {
    if (section < 1 || section > 7)
        return;
    rights[size_t(section - 1)][size_t(right)] = on;
}

void Session::grantAll() {
    for (auto& sect : rights)
        sect.fill(true);
}

Session& Session::shared() {
    static Session s;
    return s;
}

QString Session::defaultComputerTag() {
    QString name = qEnvironmentVariable("VELKOR_COMPUTER_NAME");
    if (name.isEmpty())
        name = QSysInfo::machineHostName();
    return QStringLiteral("[ ") + name.left(256) + QStringLiteral(" ]");
}

void loadUserRights(Database& db, Session& session, qint64 userId) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT Sv, EDt, dlt, RPt FROM UsrRight WHERE UsrID = ? ORDER BY Sect"), {userId});
    session.rights = {};
    // Rows are taken by position: the first row is section 1, and so on.
    for (size_t sect = 0; sect < 7 && q.next(); ++sect)
        for (int r = 0; r < 4; ++r)
            session.rights[sect][size_t(r)] = q.value(r).toDouble() != 0;
}

} // namespace velkor
