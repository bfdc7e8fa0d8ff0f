#pragma once

#include <QtGlobal>

namespace velkor {

// An entry window that can take a saved document back for editing.
class DocumentReopener {
public:
    virtual ~DocumentReopener() = default;
    // Returns false when the user chose to keep the unsaved work on screen.
    virtual bool reopenDocument(qint64 number) = 0;
};

} // namespace velkor
