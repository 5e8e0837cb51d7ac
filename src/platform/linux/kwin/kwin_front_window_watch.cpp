#include "platform/linux/kwin/kwin_front_window_watch.h"

#include "platform/linux/sd_bus/bus_thread.h"
#include "platform/linux/session/serving_thread.h"

std::unique_ptr<KWinFrontWindowWatch> KWinFrontWindowWatch::Start(Changed changed) {
    std::unique_ptr<KWinFrontWindowWatch> watch(new KWinFrontWindowWatch(std::move(changed)));
    std::future<bool> following = watch->started_.get_future();
    // The first wait the thread asks for begins the watch there; a watch that could not begin
    // waits for nothing but its end.
    watch->thread_ = std::make_unique<ServingThread>(
        [raw = watch.get()]() -> ServingThread::Wait {
            if (!raw->begun_) {
                raw->begun_ = true;
                const bool ok = raw->Begin();
                raw->started_.set_value(ok);
                if (!ok)
                    return {};
            }
            return NextBusWait(raw->scripting_.Bus());
        },
        [raw = watch.get()] { ProcessPending(raw->scripting_.Bus()); });
    if (!following.get()) {
        watch->thread_.reset();
        return nullptr;
    }
    return watch;
}

KWinFrontWindowWatch::KWinFrontWindowWatch(Changed changed) : changed_(std::move(changed)) {}

KWinFrontWindowWatch::~KWinFrontWindowWatch() {
    if (!thread_)
        return;
    thread_.reset();
    scripting_.UnloadKept();
}

bool KWinFrontWindowWatch::Begin() {
    std::optional<nlohmann::json> first = scripting_.RunAndKeep(
        {{"action", "follow"}}, [this](const nlohmann::json& answer) { Report(answer); });
    if (!first)
        return false;
    if (!reported_)  // a later answer may have come with the first one
        Report(*first);
    return true;
}

std::uint64_t KWinFrontWindowWatch::NumberOf(const std::string& internalId) {
    if (internalId.empty())
        return 0;
    auto [place, added] = numbers_.try_emplace(internalId, numbers_.size() + 1);
    return place->second;
}

void KWinFrontWindowWatch::Report(const nlohmann::json& answer) {
    FrontWindow now;
    now.id = NumberOf(TextIn(answer, "id"));
    if (now.id != 0) {
        now.windowClass = TextIn(answer, "windowClass");
        now.title = TextIn(answer, "title");
        now.classInLowerCase = answer.value("x11", nlohmann::json()) == true;
    }
    if (reported_ == now)
        return;
    reported_ = now;
    changed_(now);
}
