/*
 * Actions the shell offers: opening the particulars window at a chosen page, and starting the
 * first desktop calculator found on the search path.
 */
#include "app/shell_actions.h"
#include "masters/particulars_window.h"
#include "ui/app_context.h"
#include "ui/prompter.h"
#include "ui/window_host.h"

#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

namespace velkor {

void openParticulars(AppContext& ctx, int tab) {
    // qobject_cast gives null when open returns nothing or another type, and the tab is then
    // ignored.
    auto* w = qobject_cast<ParticularsWindow*>(ctx.host.open(QStringLiteral("frmAdd")));
    if (w && tab >= 0)
        w->showPage(tab);
}

QStringList calculatorPrograms() {
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),         QStringLiteral("galculator"),
            QStringLiteral("mate-calc"),        QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
}

QString findCalculator() {
    // The first program found in list order wins, so gnome-calculator is chosen over xcalc when
    // both are installed.
    for (const QString& program : calculatorPrograms()) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

void startCalculator(AppContext& ctx, QWidget* parent) {
    const QString program = findCalculator();
    // Both an empty path and a failed start fall through to the message.
    if (!program.isEmpty() && QProcess::startDetached(program, {}))
        return;
    ctx.prompter.inform(parent, QStringLiteral("Calculater missing"), QStringLiteral("Calculater Missing"),
                        Icon::Exclamation);
}

} // namespace velkor
