#pragma once

#include "data/user_error.h"

#include <QString>
#include <array>
#include <stdexcept>

namespace velkor {

class Database;

// Business name, address and contact numbers (Info rows 1-3, Vallu) and the six
// report-heading flags (Info rows 1-6, Vallu2).
struct BusinessInfo {
    QString name;
    QString address;
    QString contacts;
    std::array<bool, 6> headings{};
};

// Empty, missing or below-"0" flags become "1", then everything is read; an empty text reads "...".
BusinessInfo loadBusinessInfo(Database& db);
void normalizeHeadingFlags(Database& db);
// Stores the three texts (trimmed) as one change.
void saveBusinessTexts(Database& db, const QString& name, const QString& address, const QString& contacts);
// Stores heading flag `row` (1-6) as "1" or "0".
void setHeadingFlag(Database& db, int row, bool on);

// A logo that could not be taken; what() says why.
class LogoError : public UserError {
public:
    explicit LogoError(const std::string& text) : UserError(text, QStringLiteral("Business Mono")) {}
};

// Stores the picture's bytes and length in Info row 1 (adding the row when missing) and
// makes it this workstation's logo file, replacing the old one. An empty file changes
// nothing and returns false. Throws LogoError (file) or DbError (database).
bool takeLogo(Database& db, const QString& pictureFile);

} // namespace velkor
