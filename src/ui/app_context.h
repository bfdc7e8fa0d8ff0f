#pragma once

#include <functional>

class QWidget;

namespace velkor {

class Database;
class Prompter;
class WindowHost;
struct Session;

// What every window works with: the connection, the logged-in user of this
// workstation, the message boxes and the host that opens other windows.
struct AppContext {
    Database& db;
    Session& session;
    Prompter& prompter;
    WindowHost& host;
};

// Runs a handler's database work; an engine error is shown (critical, caption "Database")
// and false returned. Handlers call this at their outer edge.
bool guarded(AppContext& ctx, QWidget* parent, const std::function<void()>& work);

} // namespace velkor
