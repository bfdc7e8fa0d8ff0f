#pragma once

// The document windows' entry boxes by the field they hold. The names are the designed
// control names, kept here apart from the window so a window that misnames a box fails.
#include "documents/document_draft.h"
#include "support/test_support.h"

#include <QLineEdit>
#include <utility>

namespace velkor::test {

inline QString controlName(DocField f) {
    using F = DocField;
    static constexpr std::pair<DocField, const char*> names[] = {
        {F::partyCode, "Text1"},   {F::partyName, "Text2"},   {F::address, "Text3"},     {F::cnic, "Text4"},
        {F::contact, "Text5"},     {F::company, "Text6"},     {F::companyName, "Text7"}, {F::model, "Text8"},
        {F::modelName, "Text9"},   {F::lineNumber, "Text10"}, {F::imei1, "Text11"},      {F::imei2, "Text12"},
        {F::imei3, "Text13"},      {F::imei4, "Text14"},      {F::costPrice, "Text15"},  {F::salePrice, "Text16"},
        {F::deviceCode, "Text17"}, {F::itemName, "Text18"},   {F::quantity, "Text19"},   {F::amount, "Text20"},
    };
    for (const auto& [field, name] : names)
        if (field == f)
            return QString::fromLatin1(name);
    return {};
}

// The window's box of the field.
inline QLineEdit* box(QWidget* window, DocField f) {
    return find<QLineEdit>(window, controlName(f));
}

} // namespace velkor::test
