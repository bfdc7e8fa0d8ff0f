/*
 * Reads and writes the business texts and report-heading flags kept in the Info rows, and stores a
 * picture as the logo both in the database and as a file. Loading first normalizes the six flags,
 * then reads texts 1-3 through textOrDots and each flag through headingFlag. Each write runs in a
 * Transaction committed only at its end. takeLogo writes the picture to a uniquely named staged
 * file, stores the bytes in Info row 1, then hands the staged file to renameFiles and checks the
 * logo file that results.
 */
#include "settings/business_info.h"

#include "data/shop_file.h"
#include "data/database.h"
#include "data/query_ops.h"
#include "reports/report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace velkor {

namespace {

// A null or empty Vallu for row nbr reads as "...".
QString textOrDots(Database& db, int nbr) {
    const QVariant v = db.scalar(QStringLiteral("SELECT Vallu FROM Info WHERE nbr = ?"), {nbr});
    // An empty business text shows as "..." so that a heading is never blank.
    if (v.isNull() || v.toString().isEmpty())
        return QStringLiteral("...");
    return v.toString();
}

} // namespace

// All six updates commit as one change. As text, an empty value sorts before '0', so it becomes
// '1' along with NULL, while '0' and '1' stay as they are.
void normalizeHeadingFlags(Database& db) {
    Transaction tx(db);
    for (int nbr = 1; nbr <= 6; ++nbr)
        db.exec(QStringLiteral("UPDATE Info SET Vallu2 = '1' WHERE nbr = ? AND (Vallu2 < '0' OR Vallu2 IS NULL)"),
                {nbr});
    tx.commit();
}

// Loading writes as well, since the flags are normalized before they are read; headings[0] to
// headings[5] come from rows 1 to 6.
BusinessInfo loadBusinessInfo(Database& db) {
    normalizeHeadingFlags(db);
    BusinessInfo info;
    info.name = textOrDots(db, 1);
    info.address = textOrDots(db, 2);
    info.contacts = textOrDots(db, 3);
    for (int nbr = 1; nbr <= 6; ++nbr) {
        info.headings[nbr - 1] = headingFlag(db, nbr);
    }
    return info;
}

void saveBusinessTexts(Database& db, const QString& name, const QString& address, const QString& contacts) {
    Transaction tx(db);
    // Index i stores into row i + 1: the name into row 1, the address into row 2, the contacts
    // into row 3. An UPDATE on a missing row changes nothing.
    const QString texts[] = {name.trimmed(), address.trimmed(), contacts.trimmed()};
    for (int i = 0; i < 3; ++i)
        db.exec(QStringLiteral("UPDATE Info SET Vallu = ? WHERE nbr = ?"), {texts[i], i + 1});
    tx.commit();
}

void setHeadingFlag(Database& db, int row, bool on) {
    Transaction tx(db);
    // Written as the texts "1" and "0", the same form that normalizeHeadingFlags produces.
    db.exec(QStringLiteral("UPDATE Info SET Vallu2 = ? WHERE nbr = ?"),
            {on ? QStringLiteral("1") : QStringLiteral("0"), row});
    tx.commit();
}

// A file that cannot be opened throws; an empty file returns false before any folder, file or row
// is touched.
bool takeLogo(Database& db, const QString& pictureFile) {
    QFile source(pictureFile);
    if (!source.open(QIODevice::ReadOnly))
        throw LogoError(QStringLiteral("Cannot read %1: %2")
                            .arg(QDir::toNativeSeparators(pictureFile), source.errorString())
                            .toStdString());
    const QByteArray bytes = source.readAll();
    source.close();
    if (bytes.isEmpty())
        return false;

    const QString folder = QFileInfo(logoFilePath()).absolutePath();
    const QString folderShown = QDir::toNativeSeparators(folder);
    if (!makePrivateFolder(folder))
        throw LogoError(QStringLiteral("Cannot create the logo folder %1.").arg(folderShown).toStdString());

    // The new logo is written under a name of its own first: the old logo stays until the
    // new one is complete, and choosing the present logo file itself loses nothing.
    const QString token = QStringLiteral("upload-") + QUuid::createUuid().toString(QUuid::Id128);
    // Id128 gives the hex digits with no braces or dashes, so the token is a plain file name.
    const QString staged = QDir(folder).filePath(token + QStringLiteral(".jpg"));
    {
        QFile out(staged);
        // A short write or a failed flush also counts as failure; the error text is read before
        // close, and the partial staged file is removed.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush()) {
            const QString why = out.errorString();
            out.close();
            QFile::remove(staged);
            throw LogoError(
                QStringLiteral("Cannot write the logo in the folder %1: %2").arg(folderShown, why).toStdString());
        }
    }

    // If the database step fails, the staged file is removed and the error rethrown, so the old
    // logo file is untouched.
    try {
        Transaction tx(db);
        // Row 1 is inserted first when missing, so the UPDATE below always has a row to change.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Info WHERE nbr = 1")).toInt() == 0)
            db.exec(QStringLiteral("INSERT INTO Info (nbr) VALUES (1)"));
        db.exec(QStringLiteral("UPDATE Info SET Picture = ?, FileLength = ? WHERE nbr = 1"),
                {bytes, QString::number(bytes.size())});
        tx.commit();
    } catch (...) {
        QFile::remove(staged);
        throw;
    }

    renameFiles(folder, token, QStringLiteral("VelkorMono"));
    // After renameFiles the logo file must have exactly the new byte count and the staged file
    // must be gone; by this point the database already holds the new picture.
    if (QFileInfo(logoFilePath()).size() != bytes.size() || QFileInfo::exists(staged)) {
        QFile::remove(staged);
        throw LogoError(
            QStringLiteral("Cannot replace the logo file in the folder %1.").arg(folderShown).toStdString());
    }
    return true;
}

} // namespace velkor
