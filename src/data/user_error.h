#pragma once

#include <QString>

#include <stdexcept>
#include <string>
#include <utility>

namespace velkor {

// The one base of every failure that reaches the user: the text shown and the caption of its
// message box. The window that started the act catches it and shows it through the Prompter.
class UserError : public std::runtime_error {
public:
    UserError(const std::string& text, QString caption) : std::runtime_error(text), caption_(std::move(caption)) {}
    QString text() const { return QString::fromUtf8(what()); }
    const QString& caption() const { return caption_; }

private:
    QString caption_;
};

} // namespace velkor
