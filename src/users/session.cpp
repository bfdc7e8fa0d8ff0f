#include "users/session.h"
#include "data/database.h"
#include "data/dialect.h"

#include <QCryptographicHash>
#include <QSysInfo>
#include <QSqlQuery>

namespace velkor {

bool Session::can(int section, Right right) const {
    if (section < 1 || section > kRightsSections)
        return false;
    return rights[size_t(section - 1)][size_t(right)];
}

void Session::setRight(int section, Right right, bool on) {
    if (section < 1 || section > kRightsSections)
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
    return computerTagFor(name);
}

QString Session::computerTagFor(const QString& name) {
    const QString open = QStringLiteral("[ ");
    const QString close = QStringLiteral(" ]");
    const qsizetype room = kComputerTagLength - open.size() - close.size();
    if (name.size() <= room)
        return open + name + close;
    // Cut to fit its column; the hash of the whole name keeps two long names that share their
    // beginning apart, and gives the same tag at every start.
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
    return open + name.left(room - hash.size() - 1) + u'~' + hash + close;
}

void recordAudit(Database& db, const Session& session, const AuditAct& act) {
    recordAudit(db, AuditActor{session.userId, session.login, session.computerTag}, act);
}

void loadUserRights(Database& db, Session& session, qint64 userId) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT Sv, EDt, dlt, RPt FROM UsrRight WHERE UsrID = ? ORDER BY Sect"), {userId});
    session.rights = {};
    // The flag column of each right.
    static const std::array<std::pair<Right, QString>, 4> flags{{{Right::Save, QStringLiteral("Sv")},
                                                                 {Right::Edit, QStringLiteral("EDt")},
                                                                 {Right::Delete, QStringLiteral("dlt")},
                                                                 {Right::Reports, QStringLiteral("RPt")}}};
    // Rows are taken by position: the first row is section 1, and so on.
    for (size_t sect = 0; sect < size_t(kRightsSections) && q.next(); ++sect)
        for (const auto& [right, column] : flags)
            session.rights[sect][size_t(right)] = q.value(column).toDouble() != 0;
}

} // namespace velkor
