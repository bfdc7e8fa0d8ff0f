#pragma once

namespace velkor {

// A window that may hold work not yet saved.
class UnsavedWork {
public:
    virtual ~UnsavedWork() = default;
    // Asks before the work is dropped; true when there is none or the user lets it go.
    virtual bool mayDiscardUnsavedWork() = 0;
};

} // namespace velkor
