// The program as a shop gets it: the built binary, the installed one and the Debian package,
// each started as its own process.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// Result of one child process. code stays -1 when the child could not start, did not finish in
// time or ended by a signal, and err then holds the test's own message instead of the child's
// standard error.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// A person's environment with no display and no database chosen, at home in `home`.
QProcessEnvironment personAt(const QString& home) {
    // Starts from an empty environment, not the system one, so only PATH is inherited. DISPLAY,
    // QT_QPA_PLATFORM and VELKOR_DATABASE are absent unless a test inserts them.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    // A fixed UTF-8 locale matches the fromUtf8 decoding that run applies to the child's output.
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("HOME"), home);
    // Both XDG folders sit under the given home, so whatever the program writes to its data or
    // config folder lands inside the test's temporary directory.
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    return env;
}

// Runs program with exactly env and waits up to ten seconds for it to start and timeoutMs for it
// to end, killing it if it overruns. The output is read only after the exit, so both streams come
// back whole.
Run run(const QString& program, const QStringList& args, const QProcessEnvironment& env, int timeoutMs = 120000,
        const QString& workingDir = {}) {
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.start(program, args);
    Run r;
    if (!p.waitForStarted(10000)) {
        r.err = QStringLiteral("could not start %1: %2").arg(program, p.errorString());
        return r;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("%1 did not finish").arg(program);
        return r;
    }
    // A crash or a kill counts as -1, so a test comparing with 0, 1, 2 or 4 cannot pass on the
    // number of a signal.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// VELKOR_PROGRAM must expand to a string literal, since QStringLiteral accepts only a literal; it
// names the binary under test.
QString program() {
    return QStringLiteral(VELKOR_PROGRAM);
}

// Every folder from `dir` up to the root readable by anyone: another user runs what is inside.
void openToEveryone(const QString& dir) {
    // Walks up one cdUp at a time until the root, but changes only folders strictly below the
    // temporary path. For /tmp/x/prefix/bin that is bin, prefix and x, while /tmp keeps its mode.
    // Read and execute are added for group and others, existing bits stay, and write is never
    // added.
    for (QDir d(dir); !d.isRoot(); d.cdUp())
        if (d.path().startsWith(QDir::tempPath() + u'/'))
            QFile::setPermissions(d.path(), QFile::permissions(d.path()) | QFile::ReadOther | QFile::ExeOther |
                                                QFile::ReadGroup | QFile::ExeGroup);
}

// The command and arguments that run `installed` as an ordinary user who cannot write
// beside it: root hands it to nobody; anyone else loses the right to write the folder.
QStringList asOrdinaryUser(const QString& installed, const QStringList& args) {
    // Not root: the program's folder becomes r-x for owner and others with no group bits, so even
    // its owner can no longer write beside the program.
    if (geteuid() != 0) {
        QFile::setPermissions(QFileInfo(installed).absolutePath(),
                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        return QStringList{installed} + args;
    }
    // setpriv sets the real and effective user and group ids and clears supplementary groups
    // before running what follows "--". Callers take first() as the program and the rest as its
    // arguments.
    return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                       QStringLiteral("--clear-groups"), QStringLiteral("--")} +
           QStringList{installed} + args;
}

// A virtual screen of 1366×768 on a display number of its own.
class VirtualScreen {
public:
    // The first display number is 40 plus the test's pid modulo 50, so parallel runs tend to start
    // apart. For example, pid 1234 gives 40+34=74, and 74 through 139 are tried in turn. A number
    // whose lock file or socket already exists is skipped.
    bool start() {
        for (int n = 40 + int(QCoreApplication::applicationPid() % 50); n < 140; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
                QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            server_.start(QStringLiteral("Xvfb"),
                          {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            // If Xvfb cannot be started at all, no further number is tried.
            if (!server_.waitForStarted(10000))
                return false;
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            // Polls up to 100 times, 100 ms each, so about ten seconds, for the socket to appear.
            // A server that exits meanwhile ends the wait early, and the next number is tried.
            for (int waited = 0; waited < 100 && server_.state() == QProcess::Running; ++waited) {
                if (QFile::exists(socket)) {
                    display_ = QStringLiteral(":%1").arg(n);
                    return true;
                }
                server_.waitForFinished(100);
            }
            // The server must be stopped before the loop starts it again on the next number,
            // because a QProcess that is still running cannot be started.
            server_.kill();
            server_.waitForFinished();
        }
        return false;
    }
    // Sends a polite terminate first and kills only if the server is still alive after five
    // seconds.
    ~VirtualScreen() {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished();
        }
    }
    // Empty until start has returned true; the test puts it into DISPLAY.
    QString display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

} // namespace

// Each slot starts the program as a separate process with a fresh temporary home, then checks its
// exit code, its two output streams and which files appeared.
class ProgramTest : public QObject {
    Q_OBJECT
private slots:
    void helpAndVersion_data();
    void helpAndVersion();
    void badCommandLine_data();
    void badCommandLine();
    void badCommandLineFromATerminal();
    void desktopRunWithoutADisplay();
    void shopLivesInTheUserDataFolder();
    void shopBesideTheProgramStaysThere();
    void initMakesAShopAndRefusesOne();
    void demoNeverFillsARealShop();
    void namesThatCannotHoldAShop_data();
    void namesThatCannotHoldAShop();
    void firstStartAnswersYesAndShowsTheLogin();
    void installedProgramKeepsTheShopInTheUserDataFolder();
    void debianPackageRuns();
};

// Each row pairs an option with texts that must all appear on standard output; -h shares the list
// of --help.
void ProgramTest::helpAndVersion_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("shown");
    const QStringList help{"--database <path>", "--init", "--demo", "--version", "Exit codes", "user's data folder"};
    QTest::newRow("--help") << "--help" << help;
    QTest::newRow("-h") << "-h" << help;
    QTest::newRow("--version") << "--version" << QStringList{"Velkor 1.0"};
}

void ProgramTest::helpAndVersion() {
    QFETCH(QString, option);
    QFETCH(QStringList, shown);
    QTemporaryDir home;
    // No display at all: these answer without one.
    const Run r = run(program(), {option}, personAt(home.path()));
    // Success needs both exit code 0 and an empty standard error, not only the expected texts.
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    // simplified() collapses line breaks and runs of spaces, so aligned or wrapped help text still
    // matches; "--database   <path>" becomes "--database <path>".
    for (const QString& text : shown)
        QVERIFY2(r.out.simplified().contains(text), qPrintable(r.out));
}

// Yields twelve rows: the six cases crossed with two platforms, where "" leaves QT_QPA_PLATFORM
// unset and "offscreen" sets it.
void ProgramTest::badCommandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("said");
    const struct {
        const char* name;
        QStringList args;
        const char* said;
    } cases[] = {
        {"unknown option", {"--bogus"}, "Unknown option 'bogus'"},
        {"path missing", {"--database"}, "Missing value after '--database'"},
        {"stray word", {"stray"}, "Unexpected argument 'stray'"},
        {"unknown option with --init", {"--init", "--bogus"}, "Unknown option 'bogus'"},
        {"path missing with --init", {"--init", "--database"}, "Missing value after '--database'"},
        {"stray word with --init", {"--init", "stray"}, "Unexpected argument 'stray'"},
    };
    // No display at all, and the invisible screen of a server, whose message box nobody could answer.
    for (const char* platform : {"", "offscreen"})
        for (const auto& c : cases)
            QTest::addRow("%s, platform '%s'", c.name, platform)
                << c.args << QString::fromLatin1(platform) << QString::fromLatin1(c.said);
}

// Exit code 2 marks a command-line fault. The message and the pointer to the help option go to
// standard error only, and no data folder may appear, so parsing has to fail before anything is
// made.
void ProgramTest::badCommandLine() {
    QFETCH(QStringList, args);
    QFETCH(QString, platform);
    QFETCH(QString, said);
    QTemporaryDir home;
    QProcessEnvironment env = personAt(home.path());
    // An empty platform leaves the variable out entirely rather than setting it to an empty value.
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    const Run r = run(program(), args, env, 20000);
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(said), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("velkor --help")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    // Checks the default data location that personAt derives from the temporary home.
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral(".local/share/Velkor"))));
}

void ProgramTest::desktopRunWithoutADisplay() {
    // The toolkit would abort; the person is told why instead.
    QTemporaryDir home;
    // No arguments means the desktop run, and personAt supplies no DISPLAY. Exit code 4 sets this
    // case apart from bad arguments (2) and refused shops (1).
    const Run r = run(program(), {}, personAt(home.path()), 20000);
    QCOMPARE(r.code, 4);
    QVERIFY2(r.err.contains(QStringLiteral("no display was found")), qPrintable(r.err));
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral(".local/share/Velkor"))));
}

void ProgramTest::badCommandLineFromATerminal() {
    // Started from a terminal for the desktop run, the person reads the fault there, no box waits.
    QTemporaryDir home;
    QProcessEnvironment env = personAt(home.path());
    // offscreen would let the toolkit start without a display, so only the terminal decides where
    // the fault is reported.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // script runs the command under a pseudo-terminal: -q keeps it quiet, -e returns the child's
    // exit code, -c gives the command, and /dev/null discards the typescript. The terminal merges
    // both streams, so the message is looked for in script's standard output.
    const Run r =
        run(QStringLiteral("script"),
            {QStringLiteral("-qec"), program() + QStringLiteral(" --bogus"), QStringLiteral("/dev/null")}, env, 30000);
    QCOMPARE(r.code, 2);
    QVERIFY2(r.out.contains(QStringLiteral("Unknown option 'bogus'")), qPrintable(r.out + r.err));
}

// The first --init creates the shop, including its missing "shop" folder, and prints its path. The
// second must exit 1 and leave the file alone, which the unchanged modification time shows.
void ProgramTest::initMakesAShopAndRefusesOne() {
    QTemporaryDir home;
    const QString shop = home.filePath(QStringLiteral("shop/Velkor.db"));
    const QStringList args{QStringLiteral("--init"), QStringLiteral("--database"), shop};
    Run r = run(program(), args, personAt(home.path()));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(shop));
    QVERIFY(QFileInfo(shop).size() > 0);

    const QDateTime made = QFileInfo(shop).lastModified();
    r = run(program(), args, personAt(home.path()));
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("already exists")), qPrintable(r.err));
    QCOMPARE(QFileInfo(shop).lastModified(), made);
}

namespace {

// Rows of a SQLite shop file, read beside the program under test.
int countIn(const QString& file, const QString& sql) {
    // -1 means the file would not open, the query failed or it returned no row, which keeps a
    // failure apart from a count of zero.
    int n = -1;
    {
        // The inner scope destroys db and its query before removeDatabase; removing a connection
        // still in use keeps it open and makes Qt warn. Because the connection name is fixed, two
        // calls must not overlap.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                n = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return n;
}

// Starts the desktop run without a screen, reads its log until `until` shows (or it ends),
// then ends it; gives the log.
QString logUntil(const QString& program, const QStringList& args, QProcessEnvironment env, const QString& until) {
    // offscreen lets the desktop run go on without a screen. The logging rule enables the info
    // messages of the velkor.startup category, which arrive on standard error.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velkor.startup.info=true"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    QString log;
    if (!p.waitForStarted(10000))
        return QStringLiteral("could not start");
    QElapsedTimer waited;
    waited.start();
    // Stops at the first of three events: the text appears, the process ends, or 60 s pass. Each
    // round waits at most 500 ms for output, so a quiet process is still polled.
    while (!log.contains(until) && p.state() == QProcess::Running && waited.elapsed() < 60000) {
        p.waitForReadyRead(500);
        log += QString::fromUtf8(p.readAllStandardError());
    }
    // The desktop run would otherwise keep waiting. Killing it and reading once more collects what
    // it wrote between the last read and its end.
    p.kill();
    p.waitForFinished();
    return log + QString::fromUtf8(p.readAllStandardError());
}

// A copy of the program in a folder of its own, which this user can write.
QString programCopyIn(const QTemporaryDir& dir) {
    const QString copy = dir.filePath(QStringLiteral("bin/velkor"));
    QDir().mkpath(dir.filePath(QStringLiteral("bin")));
    // QFile::copy does not overwrite, so an existing bin/velkor also gives an empty result;
    // callers check isEmpty.
    return QFile::copy(program(), copy) ? copy : QString();
}

// Mode 0700. The User flags are set too because QFileInfo::permissions reports them for the
// current user, and the QCOMPARE against this value needs the exact set.
QFileDevice::Permissions ownerOnly() {
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
           QFileDevice::WriteUser | QFileDevice::ExeUser;
}

} // namespace

void ProgramTest::demoNeverFillsARealShop() {
    // The program in a folder of its own; its demo file goes to the user's data folder.
    QTemporaryDir home;
    // The copy makes the program's own folder differ from the demo location in the data folder.
    const QString bin = home.filePath(QStringLiteral("bin/velkor"));
    QVERIFY(QDir().mkpath(QFileInfo(bin).absolutePath()));
    QVERIFY(QFile::copy(program(), bin));
    const QString demo = home.filePath(QStringLiteral(".local/share/Velkor/DataBase/Demo.db"));

    // A shop of real trade, named by the environment.
    const QString shop = home.filePath(QStringLiteral("shop/Velkor.db"));
    const Run init = run(bin, {QStringLiteral("--init"), QStringLiteral("--database"), shop}, personAt(home.path()));
    QVERIFY2(init.code == 0, qPrintable(init.err));
    // Zero right after --init. The final check expects 1, so it counts the row inserted below,
    // which gives no Typ.
    QCOMPARE(countIn(shop, QStringLiteral("SELECT COUNT(*) FROM Customer WHERE Typ = 0")), 0);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("trade"));
        db.setDatabaseName(shop);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Customer (CID, CName) VALUES (7, 'Real Customer')")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("trade"));
    // A demo login in a file marks demo data having been written there.
    const QString demoUser = QStringLiteral("SELECT COUNT(*) FROM usr WHERE Login = 'demo'");

    QProcessEnvironment env = personAt(home.path());
    // The environment names the real shop, yet --demo must use the demo file in the data folder
    // and still reach the login.
    env.insert(QStringLiteral("VELKOR_DATABASE"), shop);
    QString log = logUntil(bin, {QStringLiteral("--demo")}, env, QStringLiteral("The login window is open."));
    QVERIFY2(log.contains(QStringLiteral("The login window is open.")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("Shop database: ") + demo), qPrintable(log));
    // The demo file gained its demo user, while the real shop gained neither that user nor
    // purchases.
    QCOMPARE(countIn(demo, demoUser), 1);
    QCOMPARE(countIn(shop, demoUser), 0);
    QCOMPARE(countIn(shop, QStringLiteral("SELECT COUNT(*) FROM PurchM")), 0);

    // Sent there by name, the demo is refused and the shop stays as it was.
    log = logUntil(bin, {QStringLiteral("--demo"), QStringLiteral("--database"), shop}, personAt(home.path()),
                   QStringLiteral("not the demo shop"));
    // Named by --database, the real shop stops the run before the login, and every count stays as
    // before.
    QVERIFY2(log.contains(QStringLiteral("holds a shop that is not the demo shop")), qPrintable(log));
    QVERIFY2(!log.contains(QStringLiteral("The login window is open.")), qPrintable(log));
    QCOMPARE(countIn(shop, demoUser), 0);
    QCOMPARE(countIn(shop, QStringLiteral("SELECT COUNT(*) FROM PurchM")), 0);
    QCOMPARE(countIn(shop, QStringLiteral("SELECT COUNT(*) FROM Customer WHERE Typ = 0")), 1);
}

void ProgramTest::shopLivesInTheUserDataFolder() {
    // A program in a folder its user can write (a build, an unpacked archive) keeps no shop
    // there; the data folder follows XDG_DATA_HOME, and what it makes is the owner's alone.
    QTemporaryDir scratch;
    // A writable program folder, which the program must not use for its shops.
    const QString velkor = programCopyIn(scratch);
    QVERIFY(!velkor.isEmpty());
    const QString home = scratch.filePath(QStringLiteral("home"));
    QProcessEnvironment env = personAt(home);
    const QString data = scratch.filePath(QStringLiteral("data"));
    // XDG_DATA_HOME points outside home, so home itself must never be created.
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    // Two runs: plain --init makes Velkor.db and --init --demo makes Demo.db, both under the data
    // folder's Velkor/DataBase.
    for (const bool demo : {false, true}) {
        const QStringList args = demo ? QStringList{QStringLiteral("--init"), QStringLiteral("--demo")}
                                      : QStringList{QStringLiteral("--init")};
        // sh sets umask 000 and then execs "$0" "$@", which is the copy with its arguments. With
        // no mask, only modes the program sets itself can give the 0700 checked at the end. exec
        // hands the exit code straight through.
        const Run r =
            run(QStringLiteral("sh"),
                QStringList{QStringLiteral("-c"), QStringLiteral("umask 000; exec \"$0\" \"$@\""), velkor} + args, env);
        const QString shop =
            data + (demo ? QStringLiteral("/Velkor/DataBase/Demo.db") : QStringLiteral("/Velkor/DataBase/Velkor.db"));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(shop), qPrintable(r.out));
        QVERIFY(QFileInfo(shop).size() > 0);
    }
    // Nothing is placed beside the program copy.
    QVERIFY(!QFile::exists(scratch.filePath(QStringLiteral("bin/DataBase"))));
    // Home never appears, and the data folder and both folders made inside it must be owner-only
    // despite the open umask.
    QVERIFY(!QFile::exists(home));
    for (const QString& folder : {data, data + QStringLiteral("/Velkor"), data + QStringLiteral("/Velkor/DataBase")})
        QCOMPARE(QFileInfo(folder).permissions(), ownerOnly());
}

void ProgramTest::shopBesideTheProgramStaysThere() {
    QTemporaryDir scratch;
    const QString velkor = programCopyIn(scratch);
    QVERIFY(!velkor.isEmpty());
    // A shop in DataBase beside the copy becomes the default, so the later plain --init must name
    // it.
    const QString beside = scratch.filePath(QStringLiteral("bin/DataBase/Velkor.db"));
    QProcessEnvironment env = personAt(scratch.filePath(QStringLiteral("home")));
    Run r = run(velkor, {QStringLiteral("--init"), QStringLiteral("--database"), beside}, env);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The default is that shop: --init refuses to make it again, and nothing is made elsewhere.
    r = run(velkor, {QStringLiteral("--init")}, env);
    // Refused with exit 1, and the message names the shop beside the program, not one in the data
    // folder.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(beside) && r.err.contains(QStringLiteral("already exists")), qPrintable(r.err));
    QVERIFY(!QFile::exists(scratch.filePath(QStringLiteral("home/.local/share/Velkor"))));
}

// Each row names a database that --init must refuse with exit 1 and the given text on standard
// error.
void ProgramTest::namesThatCannotHoldAShop_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("said");
    QTest::newRow(":memory:") << ":memory:"
                              << "The shop database :memory: cannot be made";
    QTest::newRow("a resource name") << ":shop.db"
                                     << "The shop database :shop.db cannot be made";
    QTest::newRow("another scheme") << "sqlite:///shop.db"
                                    << "neither a file path nor a postgresql:// address";
    QTest::newRow("a folder") << "shops/"
                              << "names a folder, not a file";
    // /dev/null exists, so it is refused as existing rather than opened.
    QTest::newRow("a device") << "/dev/null"
                              << "already exists";
    // The scheme in capitals is still a server: here one that is not listening.
    QTest::newRow("server in capitals") << "POSTGRESQL://clerk@127.0.0.1:1/shop"
                                        << "postgresql://clerk@127.0.0.1:1/shop cannot be opened";
}

void ProgramTest::namesThatCannotHoldAShop() {
    QFETCH(QString, name);
    QFETCH(QString, said);
    QTemporaryDir home;
    // The working directory is the temporary home, so relative names such as "shops/" or
    // ":shop.db" would be made there, where the final listing would see them.
    const Run r = run(program(), {QStringLiteral("--init"), QStringLiteral("--database"), name}, personAt(home.path()),
                      60000, home.path());
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(said), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    // Nothing was made under any name: no file, no folder named after the address.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
}

// The test needs a real X server and a tool to press keys; missing tools fail the test rather than
// skip it.
void ProgramTest::firstStartAnswersYesAndShowsTheLogin() {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QFAIL("Xvfb and xdotool are missing: scripts/setup installs them");
    VirtualScreen screen;
    QVERIFY(screen.start());

    QTemporaryDir home;
    // The file does not exist, so the program is expected to ask before making it.
    const QString shop = home.filePath(QStringLiteral("DataBase/Velkor.db"));
    QProcessEnvironment env = personAt(home.path());
    env.insert(QStringLiteral("DISPLAY"), screen.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velkor.startup.info=true"));

    QProcess velkor;
    velkor.setProcessEnvironment(env);
    velkor.start(program(), {QStringLiteral("--database"), shop});
    QVERIFY(velkor.waitForStarted(10000));
    // Declared after screen, the guard is destroyed first, so the program is killed before its
    // display goes away.
    auto stop = qScopeGuard([&] {
        velkor.kill();
        velkor.waitForFinished();
    });

    // The question about the missing file: a real message box, answered with Enter (Yes).
    const Run found = run(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                           QStringLiteral("--name"), QStringLiteral("^Database$")},
                          env, 30000);
    // search --sync waits until a visible window named exactly "Database" exists, and exit code 0
    // means one was found. The first id printed is used.
    QVERIFY2(found.code == 0, qPrintable(found.err + QString::fromUtf8(velkor.readAllStandardError())));
    const QString box = found.out.split(u'\n', Qt::SkipEmptyParts).value(0);
    // Nothing may be created before the question is answered.
    QVERIFY(!QFile::exists(shop));
    // Focus comes first because key sends Return to the focused window.
    QCOMPARE(run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), box}, env).code,
             0);
    QCOMPARE(run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}, env).code, 0);

    // The shop is made and the run goes on to the login.
    QString log;
    // Each call appends only the newly read standard error, so the log grows across polls.
    const auto loginShown = [&] {
        log += QString::fromUtf8(velkor.readAllStandardError());
        return log.contains(QStringLiteral("The login window is open."));
    };
    // Polls for up to 30 s until the login is logged or the program ends. The next check then
    // tells those two outcomes apart.
    QTRY_VERIFY_WITH_TIMEOUT(loginShown() || velkor.state() != QProcess::Running, 30000);
    QVERIFY2(velkor.state() == QProcess::Running, qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("The login window is open.")), qPrintable(log));
    QVERIFY(QFileInfo(shop).size() > 0);
    // The main window's title must start with the given text.
    const Run frame = run(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                           QStringLiteral("^Velkor software")},
                          env, 30000);
    QVERIFY2(frame.code == 0 && !frame.out.trimmed().isEmpty(), qPrintable(frame.err));
    // The desktop entry's StartupWMClass names the window's class, so the menu's launcher
    // and the running window are one item of the task bar.
    const Run byClass = run(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                             QStringLiteral("^Velkor$")},
                            env, 30000);
    // The windows found by class must include the first window found by title, so the main
    // window's class is the one the desktop entry names.
    QVERIFY2(byClass.code == 0 && byClass.out.contains(frame.out.split(u'\n').value(0)), qPrintable(byClass.out));
    // VELKOR_SOURCE_DIR is joined to the literal by the compiler, so it too must be a string
    // literal.
    QFile entry(QStringLiteral(VELKOR_SOURCE_DIR "/dist/org.velkor.velkor.desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(entry.readAll()).contains(QStringLiteral("\nStartupWMClass=Velkor\n")));
    // Still running 300 ms later, so the program did not exit after showing the login.
    QVERIFY(!velkor.waitForFinished(300));
}

void ProgramTest::installedProgramKeepsTheShopInTheUserDataFolder() {
    QTemporaryDir scratch;
    const QString prefix = scratch.filePath(QStringLiteral("prefix"));
    // Installs the build tree into a temporary prefix with the real environment, since cmake needs
    // more than PATH.
    const Run install =
        run(QStringLiteral("cmake"),
            {QStringLiteral("--install"), QStringLiteral(VELKOR_BUILD_DIR), QStringLiteral("--prefix"), prefix},
            QProcessEnvironment::systemEnvironment());
    QVERIFY2(install.code == 0, qPrintable(install.out + install.err));

    const QString installed = prefix + QStringLiteral("/bin/velkor");
    const QString share = prefix + QStringLiteral("/share");
    const QString desktop = share + QStringLiteral("/applications/org.velkor.velkor.desktop");
    const QString metainfo = share + QStringLiteral("/metainfo/org.velkor.velkor.metainfo.xml");
    QVERIFY(QFileInfo(installed).isExecutable());
    QVERIFY(QFile::exists(share + QStringLiteral("/icons/hicolor/scalable/apps/org.velkor.velkor.svg")));
    // QImageReader reads only the header. A missing or unreadable file gives an invalid size and
    // fails the comparison.
    for (const int size : {48, 64, 128, 256}) {
        QImageReader icon(share + QStringLiteral("/icons/hicolor/%1x%1/apps/org.velkor.velkor.png").arg(size));
        QCOMPARE(icon.size(), QSize(size, size));
    }
    const Run desktopCheck =
        run(QStringLiteral("desktop-file-validate"), {desktop}, QProcessEnvironment::systemEnvironment());
    // Any printed line fails the check, not only a nonzero exit code.
    QVERIFY2(desktopCheck.code == 0 && desktopCheck.out.isEmpty(), qPrintable(desktopCheck.out + desktopCheck.err));
    QFile entry(desktop);
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QString entryText = QString::fromUtf8(entry.readAll());
    // Exec names the bare program, so the launcher finds it through PATH rather than the install
    // prefix.
    QVERIFY(entryText.contains(QStringLiteral("\nExec=velkor\n")));
    QVERIFY(entryText.contains(QStringLiteral("\nIcon=org.velkor.velkor\n")));
    const Run metaCheck =
        run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo},
            QProcessEnvironment::systemEnvironment());
    // --no-net keeps the validation offline.
    QVERIFY2(metaCheck.code == 0, qPrintable(metaCheck.out + metaCheck.err));

    // An ordinary user, who cannot write beside the installed program.
    const QString home = scratch.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    // Writable by others so that the nobody account, when the test runs as root, can create its
    // data folder in this home.
    QFile::setPermissions(home, QFile::permissions(home) | QFile::WriteOther | QFile::ReadOther | QFile::ExeOther);
    // Because openToEveryone walks upward, prefix and scratch are opened as well, letting the
    // other user reach both folders.
    openToEveryone(prefix + QStringLiteral("/bin"));
    openToEveryone(home);
    const QProcessEnvironment env = personAt(home);
    // Without root this call also takes write away from the bin folder; the second call repeats
    // that harmlessly.
    const QStringList version = asOrdinaryUser(installed, {QStringLiteral("--version")});
    Run r = run(version.first(), version.mid(1), env);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out.trimmed(), QStringLiteral("Velkor 1.0"));

    const QStringList init = asOrdinaryUser(installed, {QStringLiteral("--init")});
    r = run(init.first(), init.mid(1), env);
    const QString shop = home + QStringLiteral("/.local/share/Velkor/DataBase/Velkor.db");
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(shop), qPrintable(r.out));
    QVERIFY(QFileInfo(shop).size() > 0);
    // The installed program's folder stays untouched, and the shop lives in the data folder.
    QVERIFY(!QFile::exists(prefix + QStringLiteral("/bin/DataBase")));
}

void ProgramTest::debianPackageRuns() {
    QTemporaryDir scratch;
    // -B writes the package into scratch, and exactly one .deb is expected there.
    const Run pack = run(QStringLiteral("cpack"),
                         {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                          QStringLiteral(VELKOR_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), scratch.path()},
                         QProcessEnvironment::systemEnvironment(), 300000);
    QVERIFY2(pack.code == 0, qPrintable(pack.out + pack.err));
    const QStringList debs = QDir(scratch.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    const QString deb = scratch.filePath(debs.first());

    // --field prints the Package and Depends lines of the package's control data.
    const Run info = run(QStringLiteral("dpkg-deb"),
                         {QStringLiteral("--field"), deb, QStringLiteral("Package"), QStringLiteral("Depends")},
                         QProcessEnvironment::systemEnvironment());
    QVERIFY2(info.code == 0, qPrintable(info.err));
    QVERIFY(info.out.contains(QStringLiteral("Package: velkor")));
    // Substring matches, so "libsodium" accepts any library version suffix.
    for (const char* needed : {"libqt6sql6-sqlite", "libqt6sql6-psql", "libqt6widgets6", "libsodium", "libxlsxwriter"})
        QVERIFY2(info.out.contains(QString::fromLatin1(needed)), qPrintable(info.out));

    // What a distribution asks of a package: no error and no warning.
    const Run lint = run(QStringLiteral("lintian"), {QStringLiteral("--info"), deb},
                         QProcessEnvironment::systemEnvironment(), 300000);
    // lintian exits nonzero whenever it reports. -1 means it did not start or finish. Its E: and
    // W: lines are collected before the code is checked, so a failure lists them.
    QVERIFY2(lint.code != -1, qPrintable(lint.err));
    const QStringList faults = (lint.out + lint.err).split(u'\n').filter(QRegularExpression(QStringLiteral("^[EW]: ")));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    QVERIFY2(lint.code == 0, qPrintable(lint.out + lint.err));

    const QString root = scratch.filePath(QStringLiteral("root"));
    const Run unpack =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, root}, QProcessEnvironment::systemEnvironment());
    QVERIFY2(unpack.code == 0, qPrintable(unpack.err));
    QVERIFY(QFile::exists(root + QStringLiteral("/usr/share/doc/velkor/copyright")));
    QVERIFY(QFile::exists(root + QStringLiteral("/usr/share/doc/velkor/changelog.gz")));
    // The manual page names every option the program lists, and every exit code.
    const Run manual =
        run(QStringLiteral("gzip"), {QStringLiteral("-dc"), root + QStringLiteral("/usr/share/man/man1/velkor.1.gz")},
            QProcessEnvironment::systemEnvironment());
    QVERIFY2(manual.code == 0, qPrintable(manual.err));
    // roff writes hyphens as "\-", so removing backslashes turns "\-\-database" into "--database"
    // for the option checks.
    const QString page = QString(manual.out).remove(QStringLiteral("\\"));
    QTemporaryDir home;
    const Run help = run(root + QStringLiteral("/usr/bin/velkor"), {QStringLiteral("--help")}, personAt(home.path()));
    // Captures the first long option on a line, at the start or after whitespace; "  -h, --help"
    // gives "--help".
    const QRegularExpression option(QStringLiteral("(?:^|\\s)(--[a-z-]+)"));
    int options = 0;
    for (const QString& line : help.out.split(u'\n')) {
        // Only help lines starting with two spaces and a dash list options.
        if (!line.startsWith(QStringLiteral("  -")))
            continue;
        const QString name = option.match(line).captured(1);
        QVERIFY2(page.contains(name), qPrintable(name));
        ++options;
    }
    // Guards against a help text that could not be read or parsed, which would make the loop above
    // check nothing.
    QVERIFY(options >= 5);
    for (const char* section : {".SH OPTIONS", ".SH ENVIRONMENT", ".SH FILES", ".SH EXIT STATUS", "VELKOR_DATABASE"})
        QVERIFY2(page.contains(QLatin1String(section)), section);
    // Each exit code from 0 to 3 must appear bold on a line of its own, such as ".B 0" followed by
    // a newline.
    for (int code = 0; code <= 3; ++code)
        QVERIFY(page.contains(QStringLiteral(".B %1\n").arg(code)));
    QVERIFY(QFile::exists(root + QStringLiteral("/usr/share/applications/org.velkor.velkor.desktop")));
    QVERIFY(QFile::exists(root + QStringLiteral("/usr/share/metainfo/org.velkor.velkor.metainfo.xml")));
    // Runs the unpacked binary straight from the extracted tree.
    const Run r = run(root + QStringLiteral("/usr/bin/velkor"), {QStringLiteral("--version")}, personAt(home.path()));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out.trimmed(), QStringLiteral("Velkor 1.0"));
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, so the test itself needs no display. The moc
// include is needed because Q_OBJECT is declared in this .cpp.
QTEST_GUILESS_MAIN(ProgramTest)
#include "tst_program.moc"
