#include "platform/linux/kwin/kwin_window_finder.h"

#include <errno.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <chrono>
#include <clocale>
#include <string>
#include <thread>

namespace {

QJsonValue TextOrAny(const std::string* text) {
    return text ? QJsonValue(QString::fromStdString(*text)) : QJsonValue(QJsonValue::Null);
}

// QtDBus delivers calls to our objects only where a QCoreApplication exists. Its constructor
// also sets the C library's locale from the environment, which the rest of the program does not
// expect: that is put back.
std::unique_ptr<QCoreApplication> ApplicationIfNone() {
    if (QCoreApplication::instance())
        return nullptr;
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    std::string locale = std::setlocale(LC_ALL, nullptr);
    auto application = std::make_unique<QCoreApplication>(argc, argv);
    std::setlocale(LC_ALL, locale.c_str());
    return application;
}

}  // namespace

KWinWindowFinder::KWinWindowFinder(KWinTimeouts timeouts)
    : ownApplication_(ApplicationIfNone()), timeouts_(timeouts) {}

KWinWindowFinder::~KWinWindowFinder() = default;

KWinScripting& KWinWindowFinder::Scripting() {
    ThreadScripting& own = scripting_.ForThisThread();
    if (!own.scripting)
        own.scripting = std::make_unique<KWinScripting>(timeouts_);
    return *own.scripting;
}

WindowId KWinWindowFinder::IdOf(const QString& internalId) {
    std::lock_guard lock(idsMutex_);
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

WindowId KWinWindowFinder::FindWindow(const std::string* windowClass, const std::string* title) {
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
    return active == target;
}

std::optional<std::vector<ListedWindow>> KWinWindowFinder::ListWindows() {
    std::optional<QJsonObject> answer = Scripting().Run({{"action", "list"}});
    if (!answer)
        return std::nullopt;
    std::vector<ListedWindow> windows;
    for (const QJsonValue& window : (*answer)["windows"].toArray()) {
        windows.push_back({window["windowClass"].toString().toStdString(),
                           window["title"].toString().toStdString()});
    }
    return windows;
}
