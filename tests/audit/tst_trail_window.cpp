// The trail window: who may see it, its filters through the controls, a document's history from
// its view, and the trail printed to PDF and exported to a sheet, each read back.
#include "support/test_support.h"
#include "support/workbook_reader.h"
#include "trail_fixture.h"
#include "../reports/tst_trade_history.h"

#include "audit/trail_window.h"
#include "reports/inquiry_windows.h"
#include "reports/report_preview.h"
#include "ui/grid.h"
#include "users/accounts_store.h"
#include "users/password_throttle.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>

using namespace velkor;
using namespace velkor::test;

namespace {

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The Seq column of every row listed.
QStringList listed(AuditTrailWindow* w) {
    auto* grid = find<Grid>(w, QStringLiteral("MSF"));
    QStringList out;
    for (int r = 1; r < grid->rows(); ++r)
        out << grid->textMatrix(r, 1);
    return out;
}

void choose(AuditTrailWindow* w, const char* list, const QString& item) {
    auto* combo = find<QComboBox>(w, QString::fromLatin1(list));
    const int index = combo->findText(item);
    QVERIFY2(index >= 0, qPrintable(item));
    combo->setCurrentIndex(index);
}

} // namespace

class TrailWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb_;
    std::unique_ptr<Workstation> ws_;
    Database& db() { return tdb_->db(); }

    AuditTrailWindow* open() { return qobject_cast<AuditTrailWindow*>(ws_->host.open("frmAuditTrail")); }

private slots:
    void initTestCase() { useShopTimeZone(); }
    void init() {
        tdb_ = std::make_unique<TestDatabase>();
        writeTrail(db());
        ws_ = std::make_unique<Workstation>(db());
        registerInquiryWindows(ws_->host);
        registerAuditTrailWindow(ws_->host);
        ws_->session.rights = {};
    }
    void cleanup() {
        ws_->host.closeAll();
        ws_.reset();
        tdb_.reset();
    }

    void theRightOpensItAndTheListsFilter() {
        ws_->session.setRight(AuditTrailSection, Right::Reports, true);
        AuditTrailWindow* w = open();
        QVERIFY(w);
        QVERIFY(ws_->prompter.messages.isEmpty());
        QVERIFY(w->isUnlocked());
        QCOMPARE(listed(w), (QStringList{"7", "6", "5", "4", "3", "2", "1"}));
        auto* users = find<QComboBox>(w, "Combo1");
        QCOMPARE(users->itemText(0), QStringLiteral("All"));
        QCOMPARE(users->count(), 3);

        choose(w, "Combo1", "ali");
        choose(w, "Combo2", "[ TILL2 ]");
        find<QPushButton>(w, "Command2")->click();
        QCOMPARE(listed(w), (QStringList{"6", "5"}));
        choose(w, "Combo1", "All");
        choose(w, "Combo4", "Sale Invoice");
        find<QLineEdit>(w, "Text2")->setText("8");
        find<QPushButton>(w, "Command2")->click();
        QCOMPARE(listed(w), (QStringList{"7"}));
    }

    void aLongTrailIsReadAPageAtATime() {
        {
            Transaction tx(db());
            for (int i = 0; i < 2 * kTrailPageRows + 50; ++i)
                recordAudit(db(), AuditActor{1, QStringLiteral("ali"), QStringLiteral("[ TILL1 ]")},
                            {QStringLiteral("save"), QStringLiteral("Purchase"), 100 + i, {}, {}});
            tx.commit();
        }
        const int total = 2 * kTrailPageRows + 57; // Seq 1 to 457
        ws_->session.setRight(AuditTrailSection, Right::Reports, true);
        AuditTrailWindow* w = open();
        auto* grid = find<Grid>(w, "MSF");
        QCOMPARE(grid->rows() - 1, kTrailPageRows);
        QCOMPARE(grid->textMatrix(1, 1), QString::number(total));
        while (grid->model()->canFetchMore({}))
            grid->model()->fetchMore({});
        const QStringList seqs = listed(w);
        QCOMPARE(seqs.size(), total);
        for (int i = 0; i < total; ++i)
            QCOMPARE(seqs[i], QString::number(total - i));
    }

    void othersAreRefusedUntilTheAdministratorPasswordIsGiven() {
        // Every other right does not open it.
        ws_->session.grantAll();
        ws_->session.setRight(AuditTrailSection, Right::Reports, false);
        ensureAdminPassword(db(), QStringLiteral("Quill"));
        PasswordThrottle& throttle = PasswordThrottle::administrator();
        qint64 now = 1'000'000;
        const auto realClock = throttle.clock;
        auto restore = qScopeGuard([&] {
            throttle.clock = realClock;
            throttle.accepted();
        });
        throttle.clock = [&] { return now; };

        AuditTrailWindow* w = open();
        QCOMPARE(ws_->prompter.texts(), QStringList{"User rights restrictions."});
        QCOMPARE(ws_->prompter.messages[0].caption, QStringLiteral("User Rights"));
        QVERIFY(!w->isUnlocked());
        QCOMPARE(listed(w), QStringList{});
        find<QPushButton>(w, "Command3")->click(); // Report: nothing while locked
        QVERIFY(!topLevel("ReportPreview"));

        ws_->prompter.clear();
        find<QLineEdit>(w, "Text1")->setText("quill");
        find<QPushButton>(w, "Command1")->click();
        QCOMPARE(ws_->prompter.texts(), QStringList{"Password Invalid. Can not login"});
        QVERIFY(!w->isUnlocked());

        now += PasswordThrottle::kLongestWaitMs;
        find<QLineEdit>(w, "Text1")->setText("Quill");
        find<QPushButton>(w, "Command1")->click();
        QVERIFY(w->isUnlocked());
        QCOMPARE(listed(w).size(), 7);
    }

    void theDocumentViewShowsTheDocumentsHistory() {
        ws_->session.grantAll();
        addCompany(db(), 1, "Nokia");
        addDevice(db(), "H1", "Nokia N95", 1, 0, {"356938035643809"});
        addDocument(db(), DocumentType::SaleInvoice, 7, QDate(2024, 3, 1), QTime(9, 0), 0, "Bilal",
                    {{"H1", 500, 700, 1}});
        QWidget* view = ws_->host.open("frmInvVw");
        QCOMPARE(find<QLabel>(view, "Label4")->text(), QStringLiteral("7"));
        find<QPushButton>(view, "cmdEditHistory")->click();

        auto* w = qobject_cast<AuditTrailWindow*>(ws_->host.find("frmAuditTrail"));
        QVERIFY(w);
        QCOMPARE(listed(w), (QStringList{"5", "3", "1"}));
        auto* grid = find<Grid>(w, "MSF");
        QCOMPARE(grid->textMatrix(2, 5), QStringLiteral("re-post"));
        QCOMPARE(grid->textMatrix(2, 8), QStringLiteral("net: 500; party: Bilal"));
        QCOMPARE(grid->textMatrix(2, 9), QStringLiteral("net: 650; party: Bilal"));
        QCOMPARE(grid->textMatrix(3, 9), QStringLiteral("net: 500; party: Bilal"));
    }

    void printedToPdfAndExportedToASheet() {
        ws_->session.setRight(AuditTrailSection, Right::Reports, true);
        AuditTrailWindow* w = open();
        choose(w, "Combo3", "re-post");

        const QString pdf = tdb_->dir() + QStringLiteral("/trail.pdf");
        const auto keep = ReportPreview::choosePdfPath;
        auto restore = qScopeGuard([&] { ReportPreview::choosePdfPath = keep; });
        ReportPreview::choosePdfPath = [&](QWidget*, const QString&) { return pdf; };
        find<QPushButton>(w, "Command3")->click();
        auto* preview = qobject_cast<ReportPreview*>(topLevel("ReportPreview"));
        QVERIFY(preview);
        QVERIFY(preview->saveAsPdf());
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QLatin1String("Action: re-post")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("04-Mar-2024")) && text.contains(QLatin1String("02-Mar-2024")),
                 qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("Bilal Khan")), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("sara")) && !text.contains(QLatin1String("01-Mar-2024")),
                 qPrintable(text));
        preview->close();

        const QString sheet = tdb_->dir() + QStringLiteral("/trail.xlsx");
        QStringList opened;
        w->exporter.choosePath = [&](QWidget*, const QString&) { return sheet; };
        w->exporter.openFile = [&](const QString& path) { opened << path; };
        find<QPushButton>(w, "Command4")->click();
        QCOMPARE(opened, QStringList{sheet});
        const Workbook book(sheet);
        QCOMPARE(book.text("A3"), QStringLiteral("5"));
        QCOMPARE(book.text("E3"), QStringLiteral("re-post"));
        QCOMPARE(book.text("A4"), QStringLiteral("3"));
        QCOMPARE(book.text("H4"), QStringLiteral("net: 500; party: Bilal"));
        QVERIFY(!book.cells.contains("A5"));

        // Nothing chosen: told so, nothing written.
        find<QLineEdit>(w, "Text2")->setText("99");
        opened.clear();
        find<QPushButton>(w, "Command4")->click();
        QCOMPARE(ws_->prompter.lastText(), QStringLiteral("Zero records to export"));
        QVERIFY(opened.isEmpty());
    }
};

VELKOR_TEST_MAIN(TrailWindowTest)
#include "tst_trail_window.moc"
