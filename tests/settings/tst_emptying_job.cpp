// Emptying a shop with years of history while its workstations keep selling and buying:
// each slice is short, so their saves pass between slices, and a job stopped in the middle
// finishes, on another connection, with what an uninterrupted one leaves.
//
// VELKOR_EMPTYING_YEARS (default 1) sets the history's length.
#include "support/test_core.h"

#include "documents/pending_lines.h"
#include "documents/posting.h"
#include "settings/books_check.h"
#include "settings/emptying.h"
#include "settings/emptying_job.h"
#include "shop_generator.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlRecord>

#include <atomic>
#include <thread>

using namespace velkor;
using velkor::test::TestDatabase;

namespace {

int years() {
    const int v = qEnvironmentVariableIntValue("VELKOR_EMPTYING_YEARS");
    return v > 0 ? v : 1;
}

EmptyingChoice saleRecord() {
    EmptyingChoice c;
    c.saleRecord = true;
    return c;
}

PendingLine accessory(const QString& code, double qty, double price) {
    PendingLine l;
    l.sno = 1;
    l.rndt = code;
    l.pname = QStringLiteral("Till cover");
    l.cmp = 1;
    l.mdid = 1;
    l.qty = qty;
    l.cost = l.sale = price;
    l.net = price * qty;
    l.itm = 1;
    return l;
}

// What a workstation went through: its saves, the longest wait, and any save refused.
struct TillLog {
    std::atomic<int> saves = 0;
    qint64 longestMs = 0;
    QString refused;
    std::atomic<bool> ended = false;
};

// A workstation on its own connection: sales and purchases of its own accessory, each timed from its first write to its
// commit, until `stop`.
void keepSaving(const ConnectionTarget& target, const QString& tag, const QString& code, std::atomic<bool>& stop,
                TillLog& log) {
    Database db;
    const auto save = [&](DocumentType type, qint64 party, double qty, double price) {
        QElapsedTimer clock;
        clock.start();
        clearPendingLines(db, type, tag);
        savePendingLine(db, type, tag, accessory(code, qty, price));
        PostingInput in;
        in.type = type;
        in.tag = tag;
        in.partyCode = party;
        in.name = in.address = in.cnic = in.contact = QStringLiteral("Till");
        in.ledgerDate = QDate::currentDate();
        postDocument(db, in);
        log.longestMs = std::max(log.longestMs, clock.elapsed());
        ++log.saves;
    };
    try {
        db.open(target);
        save(DocumentType::Purchase, 21, 90000, 150); // the cash supplier
        // Far busier than any till: a sale and a purchase every few tenths of a second.
        while (!stop) {
            save(DocumentType::SaleInvoice, 1, 1, 250); // the counter customer
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            save(DocumentType::Purchase, 21, 1, 150);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    } catch (const std::exception& e) {
        log.refused = QString::fromUtf8(e.what());
    }
    log.ended = true;
}

// The figures an emptying leaves: every opening quantity, every stored quantity, the marks of
// what was emptied, what is left of the sale record and the customers' ledger.
QString outcome(Database& db) {
    QStringList out;
    for (const char* sql :
         {"SELECT RNDT, Qty FROM StockOpening ORDER BY RNDT", "SELECT RNDT, Qty FROM Devices ORDER BY RNDT",
          "SELECT MasterTable, UpTo FROM EmptiedDocuments ORDER BY MasterTable",
          "SELECT MasterTable, UpTo FROM EmptiedEntries ORDER BY MasterTable", "SELECT COUNT(*), SUM(Qty) FROM Invoice",
          "SELECT COUNT(*) FROM InvM", "SELECT COUNT(*) FROM InvR", "SELECT CID, Balance FROM Customer ORDER BY CID",
          "SELECT COUNT(*) FROM CustAcc", "SELECT COUNT(*) FROM StockChanged", "SELECT COUNT(*) FROM EmptyingJob"}) {
        for (const QSqlRecord& r : db.rows(QString::fromLatin1(sql))) {
            QStringList cells;
            for (int i = 0; i < r.count(); ++i)
                cells << r.value(i).toString();
            out << cells.join(u'=');
        }
    }
    return out.join(u' ');
}

QString differences(Database& db) {
    QStringList lines;
    for (const BookDifference& d : checkBooks(db))
        lines << d.line();
    return lines.join(u'\n');
}

} // namespace

class EmptyingJobTest : public QObject {
    Q_OBJECT
private slots:
    void emptyingWhileTwoWorkstationsSave();
    void stoppedJobFinishesAsAnUninterruptedOne();
};

void EmptyingJobTest::emptyingWhileTwoWorkstationsSave() {
    TestDatabase t;
    Database& db = t.db();
    generateShop(db, years());
    const qint64 invoices = db.scalar("SELECT COUNT(*) FROM InvM").toLongLong();
    QVERIFY(invoices > 1000);
    QCOMPARE(differences(db), QString());

    std::atomic<bool> stop = false;
    TillLog a, b;
    std::thread tillA(keepSaving, t.target(), QStringLiteral("[ TILL-A ]"), QStringLiteral("TILLA"), std::ref(stop),
                      std::ref(a));
    std::thread tillB(keepSaving, t.target(), QStringLiteral("[ TILL-B ]"), QStringLiteral("TILLB"), std::ref(stop),
                      std::ref(b));
    const auto joinTills = [&] {
        stop = true;
        if (tillA.joinable())
            tillA.join();
        if (tillB.joinable())
            tillB.join();
    };
    const auto joined = qScopeGuard(joinTills);
    // Both are selling before the emptying starts.
    QTRY_VERIFY_WITH_TIMEOUT((a.saves > 2 && b.saves > 2) || a.ended || b.ended, 20000);
    QCOMPARE(a.refused, QString());
    QCOMPARE(b.refused, QString());
    const int savesBefore = a.saves + b.saves;

    QElapsedTimer total, slice;
    total.start();
    qint64 longestSlice = 0;
    int slices = 0;
    qint64 upTo = 0;
    try {
        QVERIFY(startEmptying(db, saleRecord()));
        upTo = db.scalar("SELECT UpTo FROM EmptyingJob WHERE MasterTable = 'InvM'").toLongLong();
        EmptyingRun run(db);
        for (bool finished = false; !finished; ++slices) {
            // The pause between slices belongs to the other workstations, not to the slice.
            std::this_thread::sleep_for(std::chrono::milliseconds(run.pauseLeftMs()));
            slice.start();
            finished = run.next().finished;
            longestSlice = std::max(longestSlice, slice.elapsed());
        }
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
    const qint64 totalMs = total.elapsed();
    const int savesDuring = a.saves + b.saves - savesBefore;
    joinTills();
    qInfo("%s: %d years, %lld invoices emptied in %d slices, %lld ms; longest slice %lld ms; %d saves meanwhile, "
          "longest save %lld ms",
          db.engine() == Engine::SQLite ? "SQLite" : "PostgreSQL", years(), invoices, slices, totalMs, longestSlice,
          savesDuring, std::max(a.longestMs, b.longestMs));

    QCOMPARE(a.refused, QString());
    QCOMPARE(b.refused, QString());
    QVERIFY(savesDuring > slices / 4);
    QVERIFY2(a.longestMs < 1000 && b.longestMs < 1000, "a save waited a second or more");
    // The sale record as it was when the job started is gone; the sales saved since stay.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM InvM WHERE InvNo <= ?", {upTo}).toLongLong(), 0);
    QVERIFY(db.scalar("SELECT COUNT(*) FROM InvM").toLongLong() > 0);
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM InvM").toLongLong(),
             db.scalar("SELECT MAX(InvNo) FROM InvM").toLongLong() - upTo);
    QCOMPARE(differences(db), QString());
    QVERIFY(!pendingEmptying(db));
}

// A job stopped after a few slices (the books agree at each stop) and finished on another
// connection leaves what one run through leaves on the same shop.
void EmptyingJobTest::stoppedJobFinishesAsAnUninterruptedOne() {
    EmptyingChoice choice = saleRecord();
    choice.customerAccounts = true;

    TestDatabase whole;
    generateShop(whole.db(), 1);
    emptyDatabase(whole.db(), choice);
    const QString expected = outcome(whole.db());
    QCOMPARE(differences(whole.db()), QString());

    TestDatabase stopped;
    Database& db = stopped.db();
    generateShop(db, 1);
    QVERIFY(startEmptying(db, choice));
    {
        EmptyingRun run(db);
        int slices = 0;
        QStringList seen;
        run.beforeCommit = [&] {
            // The books as every other workstation reads them once this slice is stored.
            seen << differences(db);
            if (++slices == 4)
                throw DbError("the machine stops");
        };
        try {
            while (!run.next().finished) {
            }
            QFAIL("the job was not stopped");
        } catch (const DbError& e) {
            QCOMPARE(e.text(), QString("the machine stops"));
        }
        QCOMPARE(seen, QStringList(4, QString()));
    }
    QVERIFY(pendingEmptying(db));
    QVERIFY(db.scalar("SELECT COUNT(*) FROM InvM").toLongLong() > 0);
    QCOMPARE(differences(db), QString());
    {
        const std::unique_ptr<Database> restarted = stopped.connectAgain();
        finishPendingEmptying(*restarted);
    }
    QCOMPARE(outcome(db), expected);
    QCOMPARE(differences(db), QString());
}

VELKOR_GUILESS_TEST_MAIN(EmptyingJobTest)
#include "tst_emptying_job.moc"
