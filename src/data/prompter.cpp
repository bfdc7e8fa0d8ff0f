#include "data/prompter.h"

#include "data/database.h"
#include "data/logging.h"

namespace velkor {

bool showingErrors(Prompter& prompter, QWidget* parent, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const DbError& e) {
        qCWarning(lcDb).noquote() << e.text();
        prompter.inform(parent, e.text(), QStringLiteral("Database"), Icon::Critical);
        return false;
    }
}

} // namespace velkor
