#pragma once

#include <QString>

namespace velkor {

// True when a 15-digit IMEI's last digit is not the check digit of the first fourteen (the
// Luhn rule). Codes of any other shape are not IMEIs and never fail: accessories and old
// handsets carry other codes.
bool failsImeiCheckDigit(const QString& code);

// The question asked before such a code is taken (No is the default answer).
QString imeiCheckDigitQuestion(const QString& code);

} // namespace velkor
