/*
 * Reads the program's own command line through Qt's parser. A Parser object holds every option, so
 * parsing, the help text and the option list come from one place. parseArguments copies the parsed
 * flags into StartupOptions and puts a one-sentence error there for stray positional arguments,
 * --repair without --check, --check together with --init or --demo, and a --database with no path.
 * runsWithoutWindows looks at the raw argv before any application object exists, so the caller can
 * choose a console run.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace velkor {

namespace {

// Members are built in declaration order, and parser has to come first because help and version
// are made by calling it.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{parser.addHelpOption()};
    QCommandLineOption version{parser.addVersionOption()};
    QCommandLineOption database{QStringLiteral("database"),
                                QStringLiteral("The shop database: a SQLite file, or "
                                               "postgresql://user@host:port/dbname. "
                                               "Default: VELKOR_DATABASE, else DataBase/Velkor.db in the user's "
                                               "data folder (~/.local/share/Velkor), or beside the program when "
                                               "a shop is already kept there."),
                                QStringLiteral("path")};
    QCommandLineOption init{QStringLiteral("init"),
                            QStringLiteral("Create a new empty shop database and exit; an existing shop is "
                                           "never touched.")};
    QCommandLineOption demo{QStringLiteral("demo"),
                            QStringLiteral("Open the demo shop (DataBase/Demo.db, whatever VELKOR_DATABASE "
                                           "says), making it when missing: sample trade and a user demo, "
                                           "password demo. With --database, the demo shop at that path; a shop "
                                           "that is not a demo is refused.")};

    QCommandLineOption check{QStringLiteral("check"),
                             QStringLiteral("Check the books: recount every quantity, running balance and "
                                            "balance from the documents and entries, and the links between "
                                            "them; print one line per difference and exit (3 when any is found).")};
    QCommandLineOption repair{QStringLiteral("repair"),
                              QStringLiteral("With --check: copy the shop first, then rewrite every derived "
                                             "figure that differs in one transaction and check again. Broken "
                                             "links are listed, never deleted.")};

    Parser() {
        parser.setApplicationDescription(
            QStringLiteral("Velkor: sales, stock and accounts for a shop of mobile handsets and accessories.\n\n"
                           "Exit codes: 0 done; 1 the shop database could not be opened or made (or, for --demo, "
                           "holds a shop that is not a demo); "
                           "2 a bad command line; 3 --check found differences; 4 no display to show the windows "
                           "on."));
        // Single-dash words are read as long options, so -database and --database are the same
        // option.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(database);
        parser.addOption(init);
        parser.addOption(demo);
        parser.addOption(check);
        parser.addOption(repair);
    }
};

} // namespace

StartupOptions parseArguments(const QStringList& arguments) {
    Parser p;
    StartupOptions o;
    // On a parse failure only error is set; every flag keeps its default.
    if (!p.parser.parse(arguments)) {
        o.error = p.parser.errorText();
        return o;
    }
    if (const QStringList extra = p.parser.positionalArguments(); !extra.isEmpty()) {
        o.error = QStringLiteral("Unexpected argument '%1'.").arg(extra.first());
        return o;
    }
    // --help-all (the toolkit's options too) is help as well.
    o.help = p.parser.isSet(p.help) || p.parser.optionNames().contains(QStringLiteral("help-all"));
    o.version = p.parser.isSet(p.version);
    o.init = p.parser.isSet(p.init);
    o.demo = p.parser.isSet(p.demo);
    o.check = p.parser.isSet(p.check);
    o.repair = p.parser.isSet(p.repair);
    o.database = p.parser.value(p.database);
    // The last error set wins: --repair with --database= and no --check ends with "--database
    // needs a path." in place of the --repair message.
    if (o.repair && !o.check)
        o.error = QStringLiteral("--repair goes with --check.");
    else if (o.check && (o.init || o.demo))
        o.error = QStringLiteral("--check does not go with --init or --demo.");
    // An option set with an empty value, such as --database=, is refused.
    if (p.parser.isSet(p.database) && o.database.isEmpty())
        o.error = QStringLiteral("--database needs a path.");
    return o;
}

// Starts at 1 to skip the program's own path; a single listed word anywhere is enough to run
// headless.
bool runsWithoutWindows(int argc, const char* const* argv) {
    static const QByteArrayList kHeadless{"--init", "--check",    "--help",    "-help",    "-h",
                                          "-?",     "--help-all", "--version", "-version", "-v"};
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--database" || a == "-database") {
            // With "--database --check", the word --check is skipped as the path, and the run
            // keeps its windows.
            ++i; // its value is a path, whatever it looks like
            continue;
        }
        if (kHeadless.contains(a))
            return true;
    }
    return false;
}

QString helpText() {
    // A fresh Parser, so the help lists exactly the options that parseArguments reads.
    return Parser().parser.helpText();
}

QString versionText() {
    // The application name and version, joined by one space.
    return QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion();
}

} // namespace velkor
