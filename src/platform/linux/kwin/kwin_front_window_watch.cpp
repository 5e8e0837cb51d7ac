#include "platform/linux/kwin/kwin_front_window_watch.h"

#include <QEventLoop>
#include <QJsonObject>
#include <QThread>
#include <future>
#include <map>

#include "platform/linux/kwin/kwin_scripting.h"
#include "platform/linux/qt_dbus/qt_application.h"

namespace {

// KWin's internal ids of windows, as the numbers a front window carries; 0 for none.
class WindowNumbers {
  public:
    std::uint64_t Of(const QString& internalId) {
        if (internalId.isEmpty())
            return 0;
        auto [place, added] = numbers_.try_emplace(internalId, numbers_.size() + 1);
        return place->second;
    }

  private:
    std::map<QString, std::uint64_t> numbers_;
};

FrontWindow FrontWindowFrom(const QJsonObject& answer, WindowNumbers& numbers) {
    FrontWindow window;
    window.id = numbers.Of(answer["id"].toString());
    if (window.id == 0)
        return window;
    window.windowClass = answer["windowClass"].toString().toStdString();
    window.title = answer["title"].toString().toStdString();
    window.classInLowerCase = answer["x11"].toBool();
    return window;
}

// The watch thread's whole life: the script loaded, its answers reported until the thread is
// told to quit, the script unloaded.
void Follow(const FrontWindowWatch::Changed& changed, std::promise<bool>& started) {
    KWinScripting scripting;
    WindowNumbers numbers;
    std::optional<FrontWindow> reported;
    auto report = [&](const QJsonObject& answer) {
        FrontWindow now = FrontWindowFrom(answer, numbers);
        if (reported == now)
            return;
        reported = now;
        changed(now);
    };
    std::optional<QJsonObject> first = scripting.RunAndKeep({{"action", "follow"}}, report);
    started.set_value(first.has_value());
    if (!first)
        return;
    if (!reported)  // a later answer may have come with the first one
        report(*first);
    QEventLoop loop;
    loop.exec();  // until QThread::quit
    scripting.UnloadKept();
}

}  // namespace

std::unique_ptr<KWinFrontWindowWatch> KWinFrontWindowWatch::Start(Changed changed) {
    EnsureQtApplication();  // QtDBus delivers calls to our objects only where one exists
    std::promise<bool> started;
    std::future<bool> following = started.get_future();
    std::unique_ptr<QThread> thread(QThread::create(
        [changed = std::move(changed), &started] { Follow(changed, started); }));
    thread->start();
    if (!following.get()) {
        thread->wait();
        return nullptr;
    }
    return std::unique_ptr<KWinFrontWindowWatch>(new KWinFrontWindowWatch(std::move(thread)));
}

KWinFrontWindowWatch::KWinFrontWindowWatch(std::unique_ptr<QThread> thread)
    : thread_(std::move(thread)) {}

KWinFrontWindowWatch::~KWinFrontWindowWatch() {
    thread_->quit();
    thread_->wait();
}
