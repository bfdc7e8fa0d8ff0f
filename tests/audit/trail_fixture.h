#pragma once

// A small trail written by hand: two users, two workstations, four actions, a document saved
// and re-posted twice, over five days of a shop in Pakistan (UTC+5). Each row's stamp is set
// afterwards (the clock gives them all today's), so the days and the day boundaries are known.
#include "audit/audit_trail.h"
#include "data/database.h"

#include <QByteArray>
#include <QString>
#include <QTest>

namespace velkor::test {

struct TrailAct {
    const char* login;
    const char* workstation;
    const char* action;
    const char* kind;
    qint64 number; // 0: none
    const char* before;
    const char* after;
    const char* stamp; // UTC
};

// Local (UTC+5) days: 1 Mar, 2 Mar 01:30, 2 Mar, 3 Mar, 4 Mar, 4 Mar 23:59:59, 5 Mar 00:00.
inline const TrailAct kTrail[] = {
    {"ali", "[ TILL1 ]", "save", "Sale Invoice", 7, "", R"({"net":500,"party":"Bilal"})", "2024-03-01 07:00:00"},
    {"sara", "[ TILL2 ]", "save", "Purchase", 3, "", R"({"net":42000})", "2024-03-01 20:30:00"},
    {"ali", "[ TILL1 ]", "re-post", "Sale Invoice", 7, R"({"net":500,"party":"Bilal"})",
     R"({"net":650,"party":"Bilal"})", "2024-03-02 07:00:00"},
    {"sara", "[ TILL1 ]", "bank", "Bank", 2, R"({"amount":1000})", "", "2024-03-03 07:00:00"},
    {"ali", "[ TILL2 ]", "re-post", "Sale Invoice", 7, R"({"net":650,"party":"Bilal"})",
     R"({"lines":[{"imei":"356938035643809","net":700}],"net":700,"party":"Bilal Khan"})", "2024-03-04 07:00:00"},
    {"ali", "[ TILL2 ]", "login", "", 0, "", "", "2024-03-04 18:59:59"},
    {"sara", "[ TILL2 ]", "save", "Sale Invoice", 8, "", R"({"net":300,"party":"Counter"})", "2024-03-04 19:00:00"},
};

// Writes kTrail (Seq 1 to 7) in one transaction and dates its rows.
inline void writeTrail(Database& db) {
    {
        Transaction tx(db);
        qint64 userId = 0;
        for (const TrailAct& a : kTrail) {
            const AuditActor who{++userId, QString::fromUtf8(a.login), QString::fromUtf8(a.workstation)};
            recordAudit(db, who,
                        {QString::fromUtf8(a.action), QString::fromUtf8(a.kind),
                         a.number ? QVariant(a.number) : QVariant(), QString::fromUtf8(a.before),
                         QString::fromUtf8(a.after)});
        }
        tx.commit();
    }
    qint64 seq = 0;
    for (const TrailAct& a : kTrail)
        db.exec(QStringLiteral("UPDATE AuditTrail SET Stamp = ? WHERE Seq = ?"), {QString::fromUtf8(a.stamp), ++seq});
}

// The shop's clock: Pakistan keeps no summer time, so every local time is UTC + 5 hours.
inline void useShopTimeZone() {
    qputenv("TZ", QByteArrayLiteral("Asia/Karachi"));
}

} // namespace velkor::test
