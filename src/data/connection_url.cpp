#include "data/connection_url.h"
#include "data/database.h"

#include <QByteArray>
#include <QUrl>

#include <cstring>

namespace velkor {

namespace {

const char* const kSchemes[] = {"postgresql://", "postgres://"};

QString decoded(QStringView part) {
    return QUrl::fromPercentEncoding(part.toUtf8());
}

// Where the password's bytes lie in a URL argument, raw (still percent-encoded):
// the userinfo one and that of a "password=" parameter.
struct Span {
    qsizetype start = -1;
    qsizetype length = 0;
};

// A scheme is read without regard to case, as the engine reads it: POSTGRESQL:// is a server.
qsizetype schemeLength(QByteArrayView text) {
    for (const char* scheme : kSchemes) {
        const qsizetype length = qsizetype(std::strlen(scheme));
        if (text.size() >= length && qstrnicmp(text.data(), scheme, size_t(length)) == 0)
            return length;
    }
    return 0;
}

// The authority runs from the scheme to the first '/' or '?'. A '#' has no meaning to the
// engine, so it stays part of whatever holds it.
template <typename Text>
qsizetype authorityEnd(const Text& text, qsizetype from) {
    qsizetype end = from;
    while (end < text.size() && text[end] != u'/' && text[end] != u'?')
        ++end;
    return end;
}

QList<Span> passwordSpans(QByteArrayView url) {
    QList<Span> spans;
    const qsizetype from = schemeLength(url);
    if (from == 0)
        return spans;
    const qsizetype end = authorityEnd(url, from);
    QByteArrayView authority = url.sliced(from, end - from);
    // An unencoded '/' or '?' in the password (refused when parsed) is hidden as well.
    if (!authority.contains('@') && url.sliced(end).contains('@'))
        authority = url.sliced(from, url.lastIndexOf('@') - from + 1);
    const qsizetype at = authority.lastIndexOf('@');
    if (at > 0) {
        const qsizetype colon = authority.first(at).indexOf(':');
        if (colon >= 0)
            spans.append({from + colon + 1, at - colon - 1});
    }
    const qsizetype query = url.indexOf('?', end);
    if (query >= 0) {
        qsizetype pos = query + 1;
        while (pos < url.size()) {
            qsizetype amp = url.indexOf('&', pos);
            if (amp < 0)
                amp = url.size();
            const QByteArrayView item = url.sliced(pos, amp - pos);
            if (item.startsWith("password="))
                spans.append({pos + 9, item.size() - 9});
            pos = amp + 1;
        }
    }
    return spans;
}

} // namespace

bool isServerUrl(const QString& text) {
    return schemeLength(text.toUtf8()) > 0;
}

ConnectionTarget parseServerUrl(const QString& url) {
    ConnectionTarget t;
    t.engine = Engine::PostgreSQL;
    const qsizetype from = schemeLength(url.toUtf8()) > 0 ? url.indexOf(QStringLiteral("://")) + 3 : 0;
    const qsizetype end = authorityEnd(url, from);
    QStringView authority = QStringView(url).sliced(from, end - from);

    // The last '@' ends the user part, so an unencoded '@' in a password still reads right.
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        const QStringView userinfo = authority.left(at);
        const qsizetype colon = userinfo.indexOf(u':');
        t.user = decoded(colon < 0 ? userinfo : userinfo.left(colon));
        if (colon >= 0)
            t.password = decoded(userinfo.sliced(colon + 1));
        authority = authority.sliced(at + 1);
    }
    QStringView hostPart = authority;
    QStringView portPart;
    if (authority.startsWith(u'[')) { // [IPv6]:port
        const qsizetype close = authority.indexOf(u']');
        hostPart = authority.mid(1, close < 0 ? -1 : close - 1);
        if (close >= 0 && authority.sliced(close + 1).startsWith(u':'))
            portPart = authority.sliced(close + 2);
    } else if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0) {
        hostPart = authority.left(colon);
        portPart = authority.sliced(colon + 1);
    }
    t.host = decoded(hostPart);
    if (!portPart.isEmpty())
        t.port = portPart.toInt();

    QStringView rest = QStringView(url).sliced(end);
    // A '/' or '?' written as such in a password ends the user part early; what follows
    // would be taken for the host and the database, and shown in messages.
    if (!authority.isEmpty() && QStringView(url).sliced(from, end - from).indexOf(u'@') < 0 && rest.contains(u'@')) {
        ConnectionTarget refused;
        refused.engine = Engine::PostgreSQL;
        refused.fault = QStringLiteral("the user part of the URL holds a '/' or '?' that is not percent-encoded "
                                       "(write %2F and %3F).");
        return refused;
    }
    QStringView query;
    if (const qsizetype q = rest.indexOf(u'?'); q >= 0) {
        query = rest.sliced(q + 1);
        rest = rest.left(q);
    }
    if (rest.startsWith(u'/'))
        t.dbname = decoded(rest.sliced(1));
    for (const QStringView item : query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(u'=');
        const QString key = decoded(item.left(eq));
        const QString value = eq < 0 ? QString() : decoded(item.sliced(eq + 1));
        if (key == QLatin1String("schema"))
            t.schema = value;
        else if (key == QLatin1String("user"))
            t.user = value;
        else if (key == QLatin1String("password"))
            t.password = value;
        else if (key == QLatin1String("host"))
            t.host = value;
        else if (key == QLatin1String("port"))
            t.port = value.toInt();
        else if (key == QLatin1String("dbname"))
            t.dbname = value;
    }
    if (t.host.isEmpty())
        t.host = QStringLiteral("localhost");
    if (t.port <= 0)
        t.port = 5432;
    if (t.dbname.isEmpty())
        t.dbname = t.user.isEmpty() ? QStringLiteral("postgres") : t.user;
    return t;
}

void hidePasswordsInArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        char* arg = argv[i];
        const std::size_t length = std::strlen(arg);
        // "--database=postgresql://…" as well as a URL of its own.
        const char* url = std::strstr(arg, "://");
        if (!url)
            continue;
        while (url > arg && url[-1] != '=')
            --url;
        char* start = arg + (url - arg);
        for (const Span& span : passwordSpans(QByteArrayView(start, qsizetype(length) - (start - arg))))
            std::memset(start + span.start, '*', std::size_t(span.length));
    }
}

PrivateArguments::PrivateArguments(int argc, char** argv) : count_(argc) {
    copies_.reserve(std::size_t(argc));
    for (int i = 0; i < argc; ++i)
        copies_.emplace_back(argv[i]);
    for (QByteArray& copy : copies_)
        pointers_.push_back(copy.data());
    pointers_.push_back(nullptr);
    hidePasswordsInArguments(argc, argv);
}

} // namespace velkor
