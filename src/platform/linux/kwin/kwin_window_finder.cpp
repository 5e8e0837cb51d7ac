/*
 * Translates window operations into script requests and the JSON answers into the program's own
 * types. FindTopWindow swaps KWin's text id for a number through IdOf, and ActivateWindow swaps it
 * back through InternalIdOf. The id list is shared by all calling threads under a mutex, while
 * each thread has its own scripting object.
 */
#include "platform/linux/kwin/kwin_window_finder.h"

#include <QJsonArray>
#include <chrono>
#include <string>
#include <thread>

#include "platform/linux/qt_dbus/qt_application.h"

namespace {

// A null pointer becomes JSON null and so stays distinct from an empty text, which is a value to
// compare.
QJsonValue TextOrAny(const std::string* text) {
    return text ? QJsonValue(QString::fromStdString(*text)) : QJsonValue(QJsonValue::Null);
}

}  // namespace

KWinWindowFinder::KWinWindowFinder(KWinTimeouts timeouts) : timeouts_(timeouts) {
    EnsureQtApplication();  // QtDBus delivers calls to our objects only where one exists
}

KWinWindowFinder::~KWinWindowFinder() = default;

KWinScripting& KWinWindowFinder::Scripting() {
    ThreadScripting& own = scripting_.ForThisThread();
    // Made at the first use on the calling thread, because a KWinScripting must stay on the thread
    // that made it.
    if (!own.scripting)
        own.scripting = std::make_unique<KWinScripting>(timeouts_);
    return *own.scripting;
}

WindowId KWinWindowFinder::IdOf(const QString& internalId) {
    std::lock_guard lock(idsMutex_);
    // Entries are never removed or moved, so a number keeps its window. The first window gets 1,
    // which leaves 0 to mean none.
    for (std::size_t i = 0; i < internalIds_.size(); ++i) {
        if (internalIds_[i] == internalId)
            return i + 1;
    }
    internalIds_.push_back(internalId);
    return internalIds_.size();
}

QString KWinWindowFinder::InternalIdOf(WindowId window) {
    std::lock_guard lock(idsMutex_);
    return window >= 1 && window <= internalIds_.size() ? internalIds_[window - 1] : QString();
}

WindowId KWinWindowFinder::FindTopWindow(const std::string* windowClass, const std::string* title) {
    std::optional<QJsonObject> answer = Scripting().Run(
        {{"action", "find"}, {"windowClass", TextOrAny(windowClass)}, {"title", TextOrAny(title)}});
    if (!answer)
        return 0;
    QString found = (*answer)["window"].toString();
    return found.isEmpty() ? 0 : IdOf(found);
}

std::optional<QString> KWinWindowFinder::ActiveWindow() {
    std::optional<QJsonObject> answer = Scripting().Run({{"action", "active"}});
    if (!answer)
        return std::nullopt;
    return (*answer)["active"].toString();
}

bool KWinWindowFinder::ActivateWindow(WindowId window) {
    QString target = InternalIdOf(window);
    if (target.isEmpty())
        return false;
    // The time starts before the request, so a slow activation leaves less for polling: after 150
    // ms in Run, about 50 ms remain.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    std::optional<QJsonObject> answer =
        Scripting().Run({{"action", "activate"}, {"window", target}});
    if (!answer || !(*answer)["found"].toBool())
        return false;
    std::optional<QString> active = (*answer)["active"].toString();
    while (active && *active != target && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        active = ActiveWindow();
    }
    // A failed poll leaves active without a value, which is unequal to any target and so gives
    // false.
    return active == target;
}

std::optional<std::vector<ListedWindow>> KWinWindowFinder::ListWindows() {
    std::optional<QJsonObject> answer = Scripting().Run({{"action", "list"}});
    // No value means that KWin could not be asked; an empty list means that it reported no
    // windows.
    if (!answer)
        return std::nullopt;
    std::vector<ListedWindow> windows;
    for (const QJsonValue& window : (*answer)["windows"].toArray()) {
        windows.push_back({window["windowClass"].toString().toStdString(),
                           window["title"].toString().toStdString()});
    }
    return windows;
}
