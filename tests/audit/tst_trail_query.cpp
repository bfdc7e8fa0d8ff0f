// Reading the trail: each filter alone and together, pages, a document's versions, the sheet.
#include "support/test_core.h"
#include "support/workbook_reader.h"
#include "trail_fixture.h"

#include "audit/trail_query.h"

using namespace velkor;
using namespace velkor::test;

// Needed so TrailFilter can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(velkor::TrailFilter)

namespace {

// Keeps the order rows came back in, so expected lists check order as well as content.
QList<qint64> seqs(const QList<AuditRow>& rows) {
    QList<qint64> out;
    for (const AuditRow& r : rows)
        out << r.seq;
    return out;
}

// A zero leaves that bound open; other values are days of March 2024 in the shop's local time.
TrailFilter days(int from, int to) {
    TrailFilter f;
    if (from)
        f.from = QDate(2024, 3, from);
    if (to)
        f.to = QDate(2024, 3, to);
    return f;
}

// Empty text leaves that field unfiltered, as the "workstation" row, which matches both users,
// shows.
TrailFilter by(const char* login, const char* workstation = "", const char* action = "", const char* kind = "",
               std::optional<qint64> number = {}) {
    TrailFilter f;
    f.login = QString::fromUtf8(login);
    f.workstation = QString::fromUtf8(workstation);
    f.action = QString::fromUtf8(action);
    f.kind = QString::fromUtf8(kind);
    f.number = number;
    return f;
}

} // namespace

class TrailQueryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb_;
    Database& db() { return tdb_->db(); }

private slots:
    // Set once before any test; day bounds and shown times depend on the local zone.
    void initTestCase() { useShopTimeZone(); }
    void init() {
        // Each test function and each data row starts from a fresh database holding only kTrail's
        // seven rows.
        tdb_ = std::make_unique<TestDatabase>();
        writeTrail(db());
    }
    void cleanup() { tdb_.reset(); }

    void filters_data() {
        QTest::addColumn<TrailFilter>("filter");
        QTest::addColumn<QList<qint64>>("expected");
        using L = QList<qint64>;
        // Rows come newest first.
        QTest::newRow("none") << TrailFilter{} << L{7, 6, 5, 4, 3, 2, 1};
        // The stamps are UTC: 20:30 on 1 March is 01:30 on 2 March in the shop.
        QTest::newRow("one day") << days(1, 1) << L{1};
        // Seq 2 falls on 2 Mar locally, and Seq 6 (18:59:59 UTC) is 23:59:59 on 4 Mar. Seq 7 at
        // 19:00 UTC is already 5 Mar.
        QTest::newRow("days") << days(2, 4) << L{6, 5, 4, 3, 2};
        QTest::newRow("the last day starts at midnight") << days(5, 5) << L{7};
        QTest::newRow("from a day on") << days(4, 0) << L{7, 6, 5};
        // Seq 2 is 01:30 on 2 Mar locally, so only Seq 1 is on or before 1 Mar.
        QTest::newRow("up to a day") << days(0, 1) << L{1};
        QTest::newRow("user") << by("ali") << L{6, 5, 3, 1};
        QTest::newRow("workstation") << by("", "[ TILL1 ]") << L{4, 3, 1};
        QTest::newRow("action") << by("", "", "re-post") << L{5, 3};
        QTest::newRow("kind") << by("", "", "", "Sale Invoice") << L{7, 5, 3, 1};
        QTest::newRow("number") << by("", "", "", "", 3) << L{2};
        QTest::newRow("user and workstation") << by("ali", "[ TILL2 ]") << L{6, 5};
        TrailFilter kindOnDays = days(4, 5);
        kindOnDays.kind = QStringLiteral("Sale Invoice");
        QTest::newRow("kind and days") << kindOnDays << L{7, 5};
        QTest::newRow("four at once") << by("sara", "[ TILL1 ]", "bank", "", 2) << L{4};
        // Number 8 exists, but only as sara's save, so no row meets every condition.
        QTest::newRow("nothing matches") << by("ali", "", "save", "", 8) << L{};
    }
    void filters() {
        QFETCH(TrailFilter, filter);
        QFETCH(QList<qint64>, expected);
        QCOMPARE(seqs(trailRows(db(), filter)), expected);
        // The printed trail lists the same acts in the same order.
        const ReportRequest r = trailReport(filter, false);
        QList<qint64> printed;
        for (const QSqlRecord& row : db().rows(r.statement, r.binds))
            printed << row.value(QStringLiteral("Seq")).toLongLong();
        QCOMPARE(printed, expected);
    }

    void pagesGoOnFromTheOldestShown() {
        // The third argument is the oldest Seq already shown (0 for none) and the fourth the page
        // size. After 5 come 4, 3 and 2; after 2 only 1 is left.
        QCOMPARE(seqs(trailRows(db(), {}, 0, 3)), (QList<qint64>{7, 6, 5}));
        QCOMPARE(seqs(trailRows(db(), {}, 5, 3)), (QList<qint64>{4, 3, 2}));
        QCOMPARE(seqs(trailRows(db(), {}, 2, 3)), (QList<qint64>{1}));
        QCOMPARE(seqs(trailRows(db(), by("", "", "", "Sale Invoice"), 7, 2)), (QList<qint64>{5, 3}));
    }

    void aDocumentsHistoryShowsEachVersion() {
        // Kind and number together select one document: Sale Invoice 7's three versions.
        const QList<AuditRow> history = trailRows(db(), by("", "", "", "Sale Invoice", 7));
        QCOMPARE(history.size(), 3);
        QStringList shown;
        for (const AuditRow& row : history) {
            const QStringList cells = trailCells(row);
            // mid(1) drops the Seq cell. Stamps of 07:00 UTC show as 12:00:00 PM local, and JSON
            // is shown as "key: value" pairs joined by "; ", with arrays in brackets and objects
            // in parentheses.
            shown << cells.mid(1).join(u'|');
        }
        QCOMPARE(shown, (QStringList{
                            "04-Mar-2024 12:00:00 PM|ali|[ TILL2 ]|re-post|Sale Invoice|7|net: 650; party: Bilal|"
                            "lines: [(imei: 356938035643809, net: 700)]; net: 700; party: Bilal Khan",
                            "02-Mar-2024 12:00:00 PM|ali|[ TILL1 ]|re-post|Sale Invoice|7|net: 500; party: Bilal|"
                            "net: 650; party: Bilal",
                            "01-Mar-2024 12:00:00 PM|ali|[ TILL1 ]|save|Sale Invoice|7||net: 500; party: Bilal",
                        }));
        QCOMPARE(trailHeaders(), (QStringList{"Seq", "Date / Time", "User", "Workstation", "Action", "Kind", "No.",
                                              "Before", "After"}));
    }

    void anActWithoutNumberShowsNone() {
        const QList<AuditRow> login = trailRows(db(), by("", "", "login"));
        QCOMPARE(login.size(), 1);
        QVERIFY(login[0].number.isNull());
        // A null number shows as an empty cell in the "No." column.
        QCOMPARE(trailCells(login[0]).value(6), QString());
    }

    void listsOfferTheValuesPresent() {
        const TrailChoices c = trailChoices(db());
        // Each list holds distinct values in sorted order; the login row's empty kind is not
        // offered.
        QCOMPARE(c.logins, (QStringList{"ali", "sara"}));
        QCOMPARE(c.workstations, (QStringList{"[ TILL1 ]", "[ TILL2 ]"}));
        QCOMPARE(c.actions, (QStringList{"bank", "login", "re-post", "save"}));
        QCOMPARE(c.kinds, (QStringList{"Bank", "Purchase", "Sale Invoice"}));
    }

    void theSheetHoldsTheChosenActs() {
        TrailFilter f = by("ali", "[ TILL1 ]");
        const QString file = tdb_->dir() + QStringLiteral("/trail.xlsx");
        writeSpreadsheet(file, trailSheet(db(), f));
        const Workbook book(file);
        // The title names the active filters. Headers are on row 2, and acts from row 3 on, newest
        // first: Seq 3, then Seq 1 with empty Before, and nothing on row 5.
        QCOMPARE(book.text("A1"), QStringLiteral("Audit Trail:  User: ali;  Workstation: [ TILL1 ]"));
        QCOMPARE(book.text("B2"), QStringLiteral("Date / Time"));
        QCOMPARE(book.text("A3"), QStringLiteral("3"));
        QVERIFY(book.cells.value("A3").number);
        QCOMPARE(book.text("B3"), QStringLiteral("02-Mar-2024 12:00:00 PM"));
        QCOMPARE(book.text("I3"), QStringLiteral("net: 650; party: Bilal"));
        QCOMPARE(book.text("A4"), QStringLiteral("1"));
        QCOMPARE(book.text("H4"), QString());
        QVERIFY(!book.cells.contains("A5"));
    }
};

VELKOR_GUILESS_TEST_MAIN(TrailQueryTest)
#include "tst_trail_query.moc"
