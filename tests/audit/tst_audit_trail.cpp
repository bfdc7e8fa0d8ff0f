// The trail's own rules: rows chained in order, the hash over a fixed encoding, and no row
// written outside the transaction of the change.
#include "support/test_core.h"

#include "accounts/bank_ledger.h"
#include "accounts/expense_book.h"
#include "accounts/party_account_store.h"
#include "audit/audit_trail.h"
#include "documents/pending_lines.h"
#include "documents/posting.h"
#include "documents/reopen.h"
#include "masters/masters_store.h"
#include "settings/books_check.h"
#include "settings/data_copy.h"
#include "settings/emptying.h"
#include "settings/statement_box.h"
#include "users/accounts_store.h"
#include "users/password_throttle.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QDir>
#include <QRegularExpression>
#include <stdexcept>

using namespace velkor;
using namespace velkor::test;

namespace {

// Returns the digest as lowercase hex text, the form the Hash column is compared against; its 64
// characters are why the second row's input below starts with "64:".
QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The workstation tag used for pending lines, postings and the session; the tests check that rows
// carry it in CompN.
const QString kTag = QStringLiteral("[ PC1 ]");

// The trail's rows after `afterSeq`, one "action | kind | number | before | after" each.
QStringList trailAfter(Database& db, qint64 afterSeq) {
    // Builds one line per row with Seq above afterSeq, in Seq order. A null RefNo prints as "-",
    // while empty before or after data prints as nothing, so a new document reads "Saved |
    // Purchase | 1 |  | {...}". Passing the last Seq of an earlier step lists only the rows
    // written since.
    QStringList out;
    for (const QSqlRecord& r :
         db.rows(QStringLiteral("SELECT Act, Kind, RefNo, BeforeData, AfterData FROM AuditTrail WHERE Seq > ? "
                                "ORDER BY Seq"),
                 {afterSeq}))
        out << QStringLiteral("%1 | %2 | %3 | %4 | %5")
                   .arg(r.value(0).toString(), r.value(1).toString(),
                        r.value(2).isNull() ? QStringLiteral("-") : r.value(2).toString(), r.value(3).toString(),
                        r.value(4).toString());
    return out;
}

// COALESCE makes an empty trail read as 0 rather than null.
qint64 lastSeq(Database& db) {
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(Seq), 0) FROM AuditTrail")).toLongLong();
}

// Net is cost times quantity for a purchase and sale price times quantity otherwise. For example,
// pending(1, "K001", 5, 10, 15, true) gives 50, and the same code at quantity 2 on a sale gives
// 30, the nets the expected JSON carries.
PendingLine pending(qint64 sno, const QString& code, double qty, double cost, double sale, bool purchase) {
    PendingLine l;
    l.sno = sno;
    l.rndt = code;
    l.pname = QStringLiteral("Cover");
    l.cmp = 1;
    l.mdid = 1;
    l.qty = qty;
    l.cost = cost;
    l.sale = sale;
    l.itm = 1;
    l.net = (purchase ? cost : sale) * qty;
    return l;
}

PostingInput document(DocumentType type, qint64 party, const QString& name, const std::vector<PendingLine>& lines,
                      Database& db) {
    // Clears whatever this type and tag held first, so lines from an earlier document under the
    // same tag are not posted again.
    clearPendingLines(db, type, kTag);
    for (const PendingLine& l : lines)
        savePendingLine(db, type, kTag, l);
    // Only the fields of a new document are set, with user id 7; editing and number keep their
    // defaults.
    PostingInput in;
    in.type = type;
    in.tag = kTag;
    in.partyCode = party;
    in.name = name;
    in.userId = 7;
    return in;
}

// The trail lines of the books' check.
QStringList trailBreaks(Database& db) {
    // Keeps only differences on tables whose names start with "Audit" (AuditTrail and AuditHead),
    // so an empty list means the chain and its head check out whatever else the books hold.
    QStringList out;
    for (const BookDifference& d : checkBooks(db))
        if (d.table.startsWith(QLatin1String("Audit")))
            out << d.line();
    return out;
}

// A database whose trail holds four rows.
void fourActs(Database& db) {
    // On a fresh database this yields Seq 1 to 4, all "Saved Invoice" with numbers 1 to 4 and
    // after data {"net":100} to {"net":400}, committed together.
    Transaction tx(db);
    for (int i = 1; i <= 4; ++i)
        recordAudit(
            db,
            {QStringLiteral("Saved"), QStringLiteral("Invoice"), i, {}, QStringLiteral("{\"net\":%1}").arg(i * 100)});
    tx.commit();
}

} // namespace

class AuditTrailTest : public QObject {
    Q_OBJECT

private slots:
    void rowsAreChainedInOrder() {
        TestDatabase tdb;
        Database& db = tdb.db();
        // User id 7, login and workstation become UsrID, Login and CompN of both rows.
        const AuditActor who{7, QStringLiteral("Ali"), QStringLiteral("[ TILL1 ]")};
        {
            Transaction tx(db);
            recordAudit(
                db, who,
                {QStringLiteral("Saved"), QStringLiteral("Sale Invoice"), 12, {}, QStringLiteral("{\"net\":500}")});
            recordAudit(db, who, {QStringLiteral("Login"), {}, {}, {}, {}});
            tx.commit();
        }
        // Column indexes used below: 0 Seq, 1 Stamp, 3 Login, 4 CompN, 7 RefNo, 10 PrevHash, 11
        // Hash.
        const QList<QSqlRecord> rows = db.rows(QStringLiteral(
            "SELECT Seq, Stamp, UsrID, Login, CompN, Act, Kind, RefNo, BeforeData, AfterData, PrevHash, Hash "
            "FROM AuditTrail ORDER BY Seq"));
        QCOMPARE(rows.size(), 2);
        const QSqlRecord& first = rows[0];
        QCOMPARE(first.value(0).toLongLong(), 1);
        const QString stamp = first.value(1).toString();
        QVERIFY2(
            QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(stamp).hasMatch(),
            qPrintable(stamp));
        QCOMPARE(first.value(3).toString(), QStringLiteral("Ali"));
        QCOMPARE(first.value(4).toString(), QStringLiteral("[ TILL1 ]"));
        QCOMPARE(first.value(7).toLongLong(), 12);
        // The first row has no predecessor, so its PrevHash is empty and its hash input starts
        // with "0:".
        QCOMPARE(first.value(10).toString(), QString());
        // The encoding written out by hand: length, ':' and bytes per field, '-' for no number.
        const QByteArray firstInput = "0:"
                                      "1:1"
                                      "19:" +
                                      stamp.toLatin1() +
                                      "1:7"
                                      "3:Ali"
                                      "9:[ TILL1 ]"
                                      "5:Saved"
                                      "12:Sale Invoice"
                                      "2:12"
                                      "0:"
                                      "11:{\"net\":500}";
        // Fields in order are PrevHash, Seq, Stamp (19 characters, "YYYY-MM-DD HH:MM:SS"), UsrID,
        // Login, CompN, Act, Kind, RefNo, BeforeData and AfterData. For example, RefNo 12 becomes
        // "2:12" and "Sale Invoice" becomes "12:Sale Invoice". Because every field carries its
        // length, moving bytes between fields changes the input.
        QCOMPARE(first.value(11).toString(), sha256(firstInput));

        const QSqlRecord& second = rows[1];
        QCOMPARE(second.value(0).toLongLong(), 2);
        QVERIFY(second.value(7).isNull());
        // Each row's PrevHash is the previous row's Hash; that link is what makes the rows a
        // chain.
        QCOMPARE(second.value(10).toString(), first.value(11).toString());
        // The null RefNo of a login is a bare "-" with no length, which keeps it apart from an
        // empty number written as "0:".
        const QByteArray secondInput = "64:" + first.value(11).toString().toLatin1() +
                                       "1:2"
                                       "19:" +
                                       second.value(1).toString().toLatin1() +
                                       "1:7"
                                       "3:Ali"
                                       "9:[ TILL1 ]"
                                       "5:Login"
                                       "0:"
                                       "-"
                                       "0:"
                                       "0:";
        QCOMPARE(second.value(11).toString(), sha256(secondInput));

        // AuditHead holds the Seq and Hash of the last row, so a removed or replaced last row
        // cannot go unnoticed.
        const QSqlRecord head = db.rows(QStringLiteral("SELECT Seq, Hash FROM AuditHead")).value(0);
        QCOMPARE(head.value(0).toLongLong(), 2);
        QCOMPARE(head.value(1).toString(), second.value(11).toString());
    }

    void aRolledBackChangeLeavesNoRow() {
        TestDatabase tdb;
        Database& db = tdb.db();
        {
            Transaction tx(db);
            recordAudit(db, AuditActor{}, {QStringLiteral("Saved"), {}, {}, {}, {}});
        }
        // The transaction left its scope without commit(), so the row it wrote was rolled back.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM AuditTrail")).toInt(), 0);
        // The head did not advance either.
        QCOMPARE(db.scalar(QStringLiteral("SELECT Seq FROM AuditHead")).toInt(), 0);
        // Outside any transaction recordAudit throws std::logic_error and writes nothing. That is
        // how no row can be written apart from the change it records.
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 recordAudit(db, AuditActor{}, {QStringLiteral("Saved"), {}, {}, {}, {}}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM AuditTrail")).toInt(), 0);
    }

    void documentsWriteTheirRows() {
        TestDatabase tdb;
        Database& db = tdb.db();
        // Rows written by postings take their actor from the user set here; Seq 2 is checked for
        // it below.
        db.setUser({7, QStringLiteral("Ali"), kTag});
        const auto P = DocumentType::Purchase, S = DocumentType::SaleInvoice;
        // Purchase of 5 at 10 and 3 at 12, net 50 + 36 = 86. The sale after it takes 2 at 15 and 1
        // at 20, net 30 + 20 = 50.
        postDocument(db, document(P, 5, QStringLiteral("Ali Traders"),
                                  {pending(1, QStringLiteral("K001"), 5, 10, 15, true),
                                   pending(2, QStringLiteral("K002"), 3, 12, 20, true)},
                                  db));
        postDocument(db, document(S, 12, QStringLiteral("Bilal"),
                                  {pending(1, QStringLiteral("K001"), 2, 10, 15, false),
                                   pending(2, QStringLiteral("K002"), 1, 12, 20, false)},
                                  db));
        // Line JSON with keys in sorted order. On a sale the price is the sale price; on the
        // purchase above it is the cost.
        const QString k1 = QStringLiteral("{\"code\":\"K001\",\"net\":30,\"price\":15,\"qty\":2}");
        const QString k2 = QStringLiteral("{\"code\":\"K002\",\"net\":20,\"price\":20,\"qty\":1}");
        // Each posting writes one "Saved" row with the whole document as after data and no before
        // data. Both are number 1 because purchases and sales are numbered apart.
        QCOMPARE(trailAfter(db, 0),
                 (QStringList{
                     QStringLiteral("Saved | Purchase | 1 |  | {\"lines\":[{\"code\":\"K001\",\"net\":50,\"price\":10,"
                                    "\"qty\":5},{\"code\":\"K002\",\"net\":36,\"price\":12,\"qty\":3}],"
                                    "\"name\":\"Ali Traders\",\"net\":86,\"party\":5}"),
                     QStringLiteral("Saved | Sale Invoice | 1 |  | {\"lines\":[%1,%2],\"name\":\"Bilal\",\"net\":50,"
                                    "\"party\":12}")
                         .arg(k1, k2)}));
        const QSqlRecord who =
            db.rows(QStringLiteral("SELECT UsrID, Login, CompN FROM AuditTrail WHERE Seq = 2")).value(0);
        QCOMPARE(who.value(0).toLongLong(), 7);
        QCOMPARE(who.value(1).toString(), QStringLiteral("Ali"));
        QCOMPARE(who.value(2).toString(), kTag);

        // Reopened, the second line deleted, posted again.
        QVERIFY(reopenDocumentLines(db, S, 1, kTag));
        deletePendingLine(db, S, kTag, 2);
        PostingInput again;
        again.type = S;
        again.tag = kTag;
        again.partyCode = 12;
        again.name = QStringLiteral("Bilal");
        again.editing = true;
        again.number = 1;
        // Posts over number 1 rather than as a new document because editing is set.
        postDocument(db, again);
        // The edit writes two rows. "Re-posted" holds both versions, with net falling from 50 to
        // 30. "Lines deleted" holds the removed line only as before data.
        QCOMPARE(trailAfter(db, 2),
                 (QStringList{QStringLiteral("Re-posted | Sale Invoice | 1 | {\"lines\":[%1,%2],\"name\":\"Bilal\","
                                             "\"net\":50,\"party\":12} | {\"lines\":[%1],\"name\":\"Bilal\","
                                             "\"net\":30,\"party\":12}")
                                  .arg(k1, k2),
                              QStringLiteral("Lines deleted | Sale Invoice | 1 | [%1] | ").arg(k2)}));
        QCOMPARE(trailBreaks(db), QStringList());

        // Refused (more than the stock holds) and failed (rolled back): no row.
        QVERIFY_THROWS_EXCEPTION(
            PostingRefused, postDocument(db, document(S, 12, QStringLiteral("Bilal"),
                                                      {pending(1, QStringLiteral("K001"), 99, 10, 15, false)}, db)));
        {
            // Posting inside an open transaction writes Seq 5 there, visible at once. When the
            // outer transaction is dropped without commit, that row and the head's advance go with
            // it, back to 4.
            Transaction outer(db);
            postDocument(db, document(S, 12, QStringLiteral("Bilal"),
                                      {pending(1, QStringLiteral("K001"), 1, 10, 15, false)}, db));
            QCOMPARE(lastSeq(db), 5);
        }
        QCOMPARE(lastSeq(db), 4);
        QCOMPARE(db.scalar(QStringLiteral("SELECT Seq FROM AuditHead")).toLongLong(), 4);
        QCOMPARE(trailBreaks(db), QStringList());
    }

    void entriesWriteTheirRows() {
        TestDatabase tdb;
        Database& db = tdb.db();
        // Entries are dated today, and their JSON writes the date in ISO form, so the expected
        // text is built from the same date.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // Saving the bank itself writes no row: the first row read below is the deposit.
        saveBank(db, {1, QStringLiteral("HBL"), {}, {}, {}});
        // Number 0 with true adds an entry and returns its number. The same number with false then
        // corrects that entry, turning it into a withdrawal.
        const qint64 nbr =
            saveBankEntry(db, EntryKind::Deposit, {0, 1, QDate::currentDate(), QStringLiteral("cash"), 500}, true);
        saveBankEntry(db, EntryKind::Withdrawal, {nbr, 1, QDate::currentDate(), QStringLiteral("cheque"), 200}, false);
        deleteBankEntry(db, 1, nbr);
        // Keys are sorted and spelled as the columns are ("Deposite" included); a deposit carries
        // Withdrawal 0 and the withdrawal carries Deposite 0.
        const QString deposit = QStringLiteral("{\"BID\":1,\"Dat\":\"%1\",\"Deposite\":500,\"Detail\":\"cash\","
                                               "\"Nbr\":%2,\"Withdrawal\":0}")
                                    .arg(today)
                                    .arg(nbr);
        const QString withdrawal = QStringLiteral("{\"BID\":1,\"Dat\":\"%1\",\"Deposite\":0,\"Detail\":\"cheque\","
                                                  "\"Nbr\":%2,\"Withdrawal\":200}")
                                       .arg(today)
                                       .arg(nbr);
        // Added rows carry only after data, corrections carry both, and deletions carry only
        // before data; RefNo is the entry number.
        QCOMPARE(trailAfter(db, 0),
                 (QStringList{QStringLiteral("Entry added | Bank | %1 |  | %2").arg(nbr).arg(deposit),
                              QStringLiteral("Entry corrected | Bank | %1 | %2 | %3").arg(nbr).arg(deposit, withdrawal),
                              QStringLiteral("Entry deleted | Bank | %1 | %2 | ").arg(nbr).arg(withdrawal)}));

        const qint64 sno =
            saveExpense(db, {0, QDate::currentDate(), 3, QStringLiteral("Rent"), QStringLiteral("May"), 9000}, true);
        saveExpense(db, {sno, QDate::currentDate(), 3, QStringLiteral("Rent"), QStringLiteral("June"), 9500}, false);
        QVERIFY(deleteExpense(db, sno));
        const QString may = QStringLiteral("{\"Amount\":9000,\"Dat\":\"%1\",\"Details\":\"May\",\"EHead\":3,"
                                           "\"HName\":\"Rent\",\"SNO\":%2}")
                                .arg(today)
                                .arg(sno);
        // The corrected version is the first with its amount and detail text swapped.
        const QString june = QString(may)
                                 .replace(QStringLiteral("9000"), QStringLiteral("9500"))
                                 .replace(QStringLiteral("May"), QStringLiteral("June"));
        QCOMPARE(trailAfter(db, 3),
                 (QStringList{QStringLiteral("Entry added | Expenses | %1 |  | %2").arg(sno).arg(may),
                              QStringLiteral("Entry corrected | Expenses | %1 | %2 | %3").arg(sno).arg(may, june),
                              QStringLiteral("Entry deleted | Expenses | %1 | %2 | ").arg(sno).arg(june)}));

        // Inserted by plain SQL, so the customer itself adds no row.
        db.exec(QStringLiteral("INSERT INTO Customer (CID, CName, Typ, Balance) VALUES (12, 'Bilal', 0, 0)"));
        // A hand entry with no id is new and its returned id is used to correct it. Its rows carry
        // the customer code 12 as RefNo, with the entry's own id only inside the JSON.
        const qint64 id = saveHandEntry(db, PartySide::Customer, {std::nullopt, 1, 12, QStringLiteral("cash"), 300, 0},
                                        QDate::currentDate());
        saveHandEntry(db, PartySide::Customer, {id, 1, 12, QStringLiteral("cash back"), 0, 40}, QDate::currentDate());
        const QString received = QStringLiteral("{\"AmtDue\":0,\"AmtRec\":300,\"CID\":12,\"Dat\":\"%1\","
                                                "\"Details\":\"cash\",\"EntryID\":%2,\"SNO\":1}")
                                     .arg(today)
                                     .arg(id);
        const QString paid = QStringLiteral("{\"AmtDue\":40,\"AmtRec\":0,\"CID\":12,\"Dat\":\"%1\","
                                            "\"Details\":\"cash back\",\"EntryID\":%2,\"SNO\":1}")
                                 .arg(today)
                                 .arg(id);
        QCOMPARE(
            trailAfter(db, 6),
            (QStringList{QStringLiteral("Entry added | Customer account | 12 |  | %1").arg(received),
                         QStringLiteral("Entry corrected | Customer account | 12 | %1 | %2").arg(received, paid)}));

        // Made counter, and back; saved unchanged: no row.
        const PartyDetails bilal{QStringLiteral("Bilal"), {}, {}, {}, 0};
        // Clears the balance the two hand entries left on customer 12 before its type is switched.
        db.exec(QStringLiteral("UPDATE Customer SET Balance = 0"));
        PartyDetails counter = bilal;
        counter.type = 1;
        // Three saves give two rows: the second save changes nothing and writes none. Only the
        // type appears in the data, named "regular" or "counter".
        saveParty(db, MasterPage::Customer, 12, counter);
        saveParty(db, MasterPage::Customer, 12, counter);
        saveParty(db, MasterPage::Customer, 12, bilal);
        QCOMPARE(trailAfter(db, 8),
                 (QStringList{QStringLiteral("Party type changed | Customer | 12 | {\"type\":\"regular\"} | "
                                             "{\"type\":\"counter\"}"),
                              QStringLiteral("Party type changed | Customer | 12 | {\"type\":\"counter\"} | "
                                             "{\"type\":\"regular\"}")}));
        QCOMPARE(trailBreaks(db), QStringList());
    }

    void usersAndSettingsWriteTheirRows() {
        TestDatabase tdb;
        Database& db = tdb.db();
        Session session;
        session.computerTag = kTag;
        // True for a user added under id 3 and false when id 3 already exists. The change row says
        // the password "changed" without holding it.
        QVERIFY(saveUser(db, 3, QStringLiteral("Ali"), QStringLiteral("pw")));
        QVERIFY(!saveUser(db, 3, QStringLiteral("Ali K"), QStringLiteral("pw2")));
        RightsTable rights{};
        // Row index 2 shows as key "3" and Save as the first of four flags, giving "1000". The
        // second identical save writes no row.
        rights[2][size_t(Right::Save)] = true;
        saveRights(db, 3, rights);
        saveRights(db, 3, rights);
        // Only the successful login writes a row; the refused password writes none.
        QVERIFY(logIn(db, session, QStringLiteral("Ali K"), QStringLiteral("pw2")));
        QVERIFY(!logIn(db, session, QStringLiteral("Ali K"), QStringLiteral("wrong")));
        PasswordThrottle::administrator().accepted();
        // A refused administrator password writes a row naming where it was asked, with no number.
        // An accepted one writes none; the statement it allows writes its own.
        QCOMPARE(tryAdministratorPassword(db, QStringLiteral("Statement box"), [] { return false; }),
                 PasswordTry::Refused);
        PasswordThrottle::administrator().accepted();
        QCOMPARE(tryAdministratorPassword(db, QStringLiteral("Statement box"), [] { return true; }),
                 PasswordTry::Accepted);
        // The statement renames user 3 back to "Ali" behind the session's back. That is why the
        // deletion's before data says "Ali" while rows still name the login "Ali K".
        QCOMPARE(runStatement(db, QStringLiteral("UPDATE usr SET Login = 'Ali' WHERE UsrID = 3")),
                 QStringLiteral("1 row(s) changed."));
        EmptyingChoice expenses;
        // Only expenses are emptied; the row records that list and the name of the copy taken
        // first.
        expenses.expenses = true;
        expenses.copyName = QStringLiteral("Before emptying 14-Dec-2026 10-00-00.db");
        emptyDatabase(db, expenses);
        deleteUser(db, 3);
        logOut(db, session);
        QCOMPARE(trailAfter(db, 0),
                 (QStringList{
                     QStringLiteral("User added | Users | 3 |  | {\"login\":\"Ali\"}"),
                     QStringLiteral("User changed | Users | 3 | {\"login\":\"Ali\"} | {\"login\":\"Ali K\","
                                    "\"password\":\"changed\"}"),
                     QStringLiteral("Rights changed | Users | 3 | {\"1\":\"0000\",\"2\":\"0000\",\"3\":\"0000\","
                                    "\"4\":\"0000\",\"5\":\"0000\",\"6\":\"0000\",\"7\":\"0000\",\"8\":\"0000\"} | "
                                    "{\"1\":\"0000\",\"2\":\"0000\",\"3\":\"1000\",\"4\":\"0000\",\"5\":\"0000\","
                                    "\"6\":\"0000\",\"7\":\"0000\",\"8\":\"0000\"}"),
                     QStringLiteral("Login | Users | 3 |  | "),
                     QStringLiteral("Administrator password refused | Statement box | - |  | "),
                     QStringLiteral("Statement run | Database | - |  | {\"rows\":1,\"statement\":\"UPDATE usr SET "
                                    "Login = 'Ali' WHERE UsrID = 3\"}"),
                     QStringLiteral("Emptied | Database | - |  | {\"copy\":\"Before emptying 14-Dec-2026 10-00-00.db\","
                                    "\"emptied\":[\"Expenses\"]}"),
                     QStringLiteral("User deleted | Users | 3 | {\"login\":\"Ali\"} | "),
                     QStringLiteral("Logout | Users | 3 |  | ")}));
        // Everything after the login names the user who logged in.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM AuditTrail WHERE Seq >= 4 AND UsrID = 3 AND Login = "
                                          "'Ali K' AND CompN = ?"),
                           {kTag})
                     .toInt(),
                 6);
        // From the login on (Seq 4 to 9) all six rows name user 3 as "Ali K" on kTag, even after
        // the rename, since the actor comes from the session.
        QCOMPARE(trailBreaks(db), QStringList());
    }

    void theCheckFindsABrokenChain_data() {
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<QStringList>("found");
        const QString changed = QStringLiteral(
            "AuditTrail Seq=2: stored content that no longer matches its hash, computed the content it was written "
            "with (changed)");
        QTest::newRow("intact") << QString() << QStringList();
        QTest::newRow("a row changed") << QStringLiteral(
                                              "UPDATE AuditTrail SET AfterData = '{\"net\":1}' WHERE Seq = 2")
                                       << QStringList{changed};
        // UsrID is part of the hash input, so changing the actor alone is caught.
        QTest::newRow("its user changed")
            << QStringLiteral("UPDATE AuditTrail SET UsrID = 9 WHERE Seq = 2") << QStringList{changed};
        // Giving row 2 row 1's hash fails both its content and row 3's PrevHash link.
        QTest::newRow("a row changed and hashed again")
            << QStringLiteral("UPDATE AuditTrail SET Hash = (SELECT Hash FROM AuditTrail WHERE Seq = 1) WHERE Seq = 2")
            << QStringList{changed, QStringLiteral("AuditTrail Seq=2: stored a row the next one was not chained to, "
                                                   "computed the row as it was written (changed or replaced)")};
        QTest::newRow("a row removed") << QStringLiteral("DELETE FROM AuditTrail WHERE Seq = 2")
                                       << QStringList{QStringLiteral(
                                              "AuditTrail Seq=2: stored none, computed a row (removed)")};
        // Adjacent missing rows are reported once, as a range.
        QTest::newRow("two rows removed")
            << QStringLiteral("DELETE FROM AuditTrail WHERE Seq IN (2, 3)")
            << QStringList{QStringLiteral("AuditTrail Seq=2: stored none, computed rows up to Seq=3 (removed)")};
        QTest::newRow("the first row removed")
            << QStringLiteral("DELETE FROM AuditTrail WHERE Seq = 1")
            << QStringList{QStringLiteral("AuditTrail Seq=1: stored none, computed a row (removed)")};
        // Rows 3 and 4 gone while the head still holds 4 reads as removal from the end, not a gap.
        QTest::newRow("rows removed from the end")
            << QStringLiteral("DELETE FROM AuditTrail WHERE Seq >= 3")
            << QStringList{
                   QStringLiteral("AuditTrail Seq=3: stored none, computed rows up to Seq=4 (removed from the end)")};
        QTest::newRow("the last row removed")
            << QStringLiteral("DELETE FROM AuditTrail WHERE Seq = 4")
            << QStringList{QStringLiteral("AuditTrail Seq=4: stored none, computed the last row (removed)")};
        // A new hash on the last row has no next row to contradict it; the head's copy of the hash
        // does.
        QTest::newRow("the last row changed and hashed again")
            << QStringLiteral("UPDATE AuditTrail SET Hash = 'x' WHERE Seq = 4")
            << QStringList{
                   QStringLiteral("AuditTrail Seq=4: stored content that no longer matches its hash, computed "
                                  "the content it was written with (changed)"),
                   QStringLiteral("AuditTrail Seq=4: stored a last row the head does not hold, computed the row "
                                  "as it was written (changed or replaced)")};
        // With the head gone there is one head row too few, and nothing else is reported.
        QTest::newRow("the head removed") << QStringLiteral("DELETE FROM AuditHead")
                                          << QStringList{QStringLiteral("AuditHead rows: stored 0, computed 1")};
    }

    void theCheckFindsABrokenChain() {
        QFETCH(QString, tampering);
        QFETCH(QStringList, found);
        TestDatabase tdb;
        Database& db = tdb.db();
        fourActs(db);
        if (!tampering.isEmpty())
            db.exec(tampering);
        QCOMPARE(trailBreaks(db), found);
        // Appending goes on; the break stays found.
        {
            Transaction tx(db);
            recordAudit(db, {QStringLiteral("Saved"), QStringLiteral("Invoice"), 5, {}, {}});
            tx.commit();
        }
        // Appending after a break neither hides it nor, on an intact trail, creates one; only
        // emptiness is compared, since the lines may differ once Seq 5 exists.
        QCOMPARE(trailBreaks(db).isEmpty(), found.isEmpty());
    }

    void theRepairLeavesABrokenChainAsItIs() {
        TestDatabase tdb;
        Database& db = tdb.db();
        // Repair needs a copy of the database first, which not every engine allows here.
        if (!canCopyDatabase(db))
            QSKIP("this engine's copies cannot be made here");
        fourActs(db);
        db.exec(QStringLiteral("DELETE FROM AuditTrail WHERE Seq = 2"));
        const RepairOutcome outcome = repairBooks(db, QDir(tdb.dir()).filePath(QStringLiteral("copies")));
        // The removed row is still reported, and Seq 4 is still the last: repair neither rewrites
        // nor renumbers the trail.
        QCOMPARE(outcome.repaired, 0);
        QStringList remaining;
        for (const BookDifference& d : outcome.remaining)
            remaining << d.line();
        QCOMPARE(remaining, QStringList{QStringLiteral("AuditTrail Seq=2: stored none, computed a row (removed)")});
        QCOMPARE(lastSeq(db), 4);
    }

    void compactJson() {
        // Objects come out compact, with no spaces and keys in order. Strings are quoted and
        // escaped. A null value gives empty text, which is how absent before or after data is
        // stored.
        QCOMPARE(auditJson(QJsonObject{{QStringLiteral("net"), 500}, {QStringLiteral("party"), QStringLiteral("Ali")}}),
                 QStringLiteral("{\"net\":500,\"party\":\"Ali\"}"));
        QCOMPARE(auditJson(QStringLiteral("a\"b")), QStringLiteral("\"a\\\"b\""));
        QCOMPARE(auditJson(QJsonValue()), QString());
    }
};

VELKOR_GUILESS_TEST_MAIN(AuditTrailTest)
#include "tst_audit_trail.moc"
