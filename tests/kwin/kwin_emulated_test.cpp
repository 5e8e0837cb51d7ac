// The whole chain on the private session bus ctest starts: the backend loads its real script
// into an emulated KWin, which runs it on a JavaScript engine against a fake workspace, and the
// script's callDBus answers over the bus to the backend on a thread without an event loop.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QEventLoop>
#include <QFile>
#include <QJSEngine>
#include <map>
#include <memory>
#include <thread>

#include "kwin/fake_workspaces.h"
#include "platform/linux/kwin/kwin_window_finder.h"

namespace {

// callDBus's way out: a method call sent without waiting for its reply, as KWin sends it.
class Bus : public QObject {
    Q_OBJECT

  public:
    Q_INVOKABLE void call(const QString& service, const QString& path, const QString& interface,
                          const QString& method, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        QDBusConnection::sessionBus().send(message);
    }
};

// A loaded script: run evaluates its file on the workspace's engine, as KWin does.
class EmulatedScript : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Script")

  public:
    EmulatedScript(QString file, QJSEngine& engine) : file_(std::move(file)), engine_(engine) {}

  public Q_SLOTS:
    Q_SCRIPTABLE void run() {
        QFile file(file_);
        file.open(QIODevice::ReadOnly);
        QJSValue result = engine_.evaluate(QString::fromUtf8(file.readAll()), file_);
        EXPECT_FALSE(result.isError()) << result.toString().toStdString();
    }
    Q_SCRIPTABLE void stop() {}

  private:
    QString file_;
    QJSEngine& engine_;
};

// KWin's support information, as far as the version goes.
class EmulatedInformation : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWin")

  public:
    explicit EmulatedInformation(int version) : version_(version) {}

  public Q_SLOTS:
    Q_SCRIPTABLE QString supportInformation() {
        return QString("KWin Support Information:\n\nVersion\n=======\nKWin version: %1\n")
            .arg(version_ == 5 ? "5.27.5" : "6.0.4");
    }

  private:
    int version_;
};

// org.kde.KWin's scripting interface for Plasma 5 or 6, with one workspace for all scripts.
class EmulatedKWin : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")

  public:
    explicit EmulatedKWin(int version) : version_(version), information_(version) {
        engine_.evaluate(kWorkspaces);
        engine_.globalObject().setProperty("bus", engine_.newQObject(&bus_));
        engine_.evaluate(QString("workspace = plasma%1;"
                                 "callDBus = function () {"
                                 "    var a = Array.prototype.slice.call(arguments);"
                                 "    bus.call(a[0], a[1], a[2], a[3], a.slice(4));"
                                 "};")
                             .arg(version));
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.registerObject("/Scripting", this, QDBusConnection::ExportScriptableSlots);
        bus.registerObject("/KWin", &information_, QDBusConnection::ExportScriptableSlots);
        EXPECT_TRUE(bus.registerService("org.kde.KWin"));
    }
    ~EmulatedKWin() override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService("org.kde.KWin");
        bus.unregisterObject("/Scripting");
        bus.unregisterObject("/KWin");
        for (const auto& [plugin, script] : loaded_)
            bus.unregisterObject(script.path);
    }

    QJSEngine& Engine() { return engine_; }
    std::size_t LoadedCount() const { return loaded_.size(); }

  public Q_SLOTS:
    Q_SCRIPTABLE int loadScript(const QString& file, const QString& plugin) {
        if (loaded_.count(plugin))
            return -1;
        int id = nextId_++;
        QString path =
            version_ == 5 ? QString("/%1").arg(id) : QString("/Scripting/Script%1").arg(id);
        auto script = std::make_unique<EmulatedScript>(file, engine_);
        QDBusConnection::sessionBus().registerObject(path, script.get(),
                                                     QDBusConnection::ExportScriptableSlots);
        loaded_[plugin] = {path, std::move(script)};
        return id;
    }
    Q_SCRIPTABLE bool unloadScript(const QString& plugin) {
        auto found = loaded_.find(plugin);
        if (found == loaded_.end())
            return false;
        QDBusConnection::sessionBus().unregisterObject(found->second.path);
        loaded_.erase(found);
        return true;
    }

  private:
    struct Loaded {
        QString path;
        std::unique_ptr<EmulatedScript> script;
    };

    int version_;
    QJSEngine engine_;
    Bus bus_;
    EmulatedInformation information_;
    std::map<QString, Loaded> loaded_;
    int nextId_ = 0;
};

// Runs the work on a thread of its own, as the recognition thread asks, while this thread's
// event loop serves the emulated KWin.
template <typename Work>
auto OnAnotherThread(Work work) {
    decltype(work()) result{};
    QEventLoop loop;
    std::thread thread([&] {
        result = work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    thread.join();
    return result;
}

class EmulatedKWinSession : public testing::TestWithParam<int> {};

TEST_P(EmulatedKWinSession, ListsFindsAndActivatesThroughTheRealScript) {
    EmulatedKWin kwin(GetParam());
    KWinWindowFinder finder;

    auto listed = OnAnotherThread([&] { return finder.ListWindows(); });
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 3u);
    EXPECT_EQ((*listed)[1].windowClass, "mpv");
    EXPECT_EQ((*listed)[1].title, "Büro.mkv");

    std::string windowClass = "mpv", title = "Second", otherCase = "MPV";
    WindowId window = OnAnotherThread([&] { return finder.FindTopWindow(&windowClass, &title); });
    ASSERT_NE(window, 0u);
    EXPECT_EQ(OnAnotherThread([&] { return finder.FindTopWindow(&otherCase, nullptr); }), 0u);
    EXPECT_TRUE(OnAnotherThread([&] { return finder.ActivateWindow(window); }));
    QString active = GetParam() == 5 ? "workspace.activeClient" : "workspace.activeWindow";
    EXPECT_EQ(kwin.Engine().evaluate(active + ".caption").toString(), "Second");
    EXPECT_EQ(kwin.LoadedCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Plasma, EmulatedKWinSession, testing::Values(5, 6),
                         [](const testing::TestParamInfo<int>& each) {
                             return "Plasma" + std::to_string(each.param);
                         });

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "kwin_emulated_test.moc"
