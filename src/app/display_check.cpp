#include "app/display_check.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QGuiApplication>

namespace velkor {

namespace {

bool isSet(const char* name) {
    return !qgetenv(name).isEmpty();
}

// Whether one platform of the list can start. Platforms that draw on their own (a frame
// buffer, a VNC server) are left for the toolkit to judge.
bool platformCanStart(const QByteArray& platform, bool displayNamed) {
    const qsizetype options = platform.indexOf(':'); // "xcb:option=value"
    const QByteArray name = (options < 0 ? platform : platform.first(options)).trimmed();
    if (name.isEmpty())
        return displayNamed || isSet("WAYLAND_DISPLAY");
    if (name == "xcb")
        return displayNamed;
    if (name.startsWith("wayland"))
        return isSet("WAYLAND_DISPLAY");
    return true;
}

} // namespace

bool displayAvailable(int argc, const char* const* argv) {
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    bool displayNamed = isSet("DISPLAY");
    for (int i = 1; i < argc; ++i) {
        QByteArray a(argv[i]);
        if (a.startsWith("--"))
            a.remove(0, 1);
        if (a == "-platform" && i + 1 < argc)
            platform = argv[++i];
        else if (a.startsWith("-platform="))
            platform = a.sliced(10);
        else if (a == "-display" && i + 1 < argc)
            displayNamed = true;
    }
    // "wayland;xcb": the first that starts is taken.
    for (const QByteArray& choice : platform.split(';'))
        if (platformCanStart(choice, displayNamed))
            return true;
    return false;
}

bool windowsAreSeen() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace velkor
