// The KWin window backend's D-Bus client against a KWin mock (kwin_mock.py, python-dbusmock) on
// the private session bus ctest starts: the calls and their object paths for Plasma 5 and 6, the
// answers parsed, a KWin that does not answer, and no script left loaded.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <chrono>
#include <thread>

#include "platform/linux/kwin/kwin_presence.h"
#include "platform/linux/kwin/kwin_window_finder.h"

namespace {

QDBusMessage AskMock(const QString& method) {
    QDBusMessage message = QDBusMessage::createMethodCall("org.kde.KWin", "/Scripting",
                                                          "net.zorvane.test.KWinMock", method);
    // A call that fails or times out comes back as an error message, not as a reply. The 5000 ms
    // also let a question wait until a mock that hangs for a while answers again.
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
}

QStringList MockList(const QString& method) {
    QDBusMessage reply = AskMock(method);
    // A failed call gives an empty list below, which would look like the expected result where a
    // test wants no script loaded; this check makes such a test fail all the same.
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    return reply.arguments().value(0).toStringList();
}

// The mock KWin for one test, with the template's parameters.
class MockKWin {
  public:
    explicit MockKWin(const QJsonObject& parameters) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start(
            ZORVANE_PYTHON,
            {"-m", "dbusmock", "--template", ZORVANE_KWIN_MOCK, "-p",
             QString::fromUtf8(QJsonDocument(parameters).toJson(QJsonDocument::Compact))});
        // The process starts in the background, so wait up to 200 * 25 ms = 5 s for KWin's name on
        // the bus. A finder used earlier would meet a bus without KWin.
        for (int i = 0; i < 200 && !KWinOnSessionBus(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        EXPECT_TRUE(KWinOnSessionBus()) << "the mock KWin did not start";
    }
    ~MockKWin() {
        process_.terminate();
        process_.waitForFinished(5000);
        // The name has to be gone before the next test: its mock needs the same name, and the test
        // without KWin expects none.
        for (int i = 0; i < 200 && KWinOnSessionBus(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }

    // The calls KWin received, the script's request shown without its reply address and token.
    QStringList Events() {
        QStringList events;
        for (QString event : MockList("Events")) {
            if (event.startsWith("request ")) {
                // The JSON text starts after the eight characters of "request ".
                QJsonObject request = QJsonDocument::fromJson(event.mid(8).toUtf8()).object();
                QJsonObject reply = request["reply"].toObject();
                EXPECT_EQ(reply["path"].toString(), "/net/zorvane/KWinAnswers");
                // A name starting with ":" is a unique connection name, so the answer goes to the
                // very connection that asked.
                EXPECT_TRUE(reply["service"].toString().startsWith(":"));
                request.remove("reply");
                request.remove("token");
                // QJsonObject keeps its keys sorted, so the expected requests in the tests have to
                // list theirs alphabetically: action, title, windowClass.
                event = "request " + QJsonDocument(request).toJson(QJsonDocument::Compact);
            } else if (event.startsWith("loadScript ")) {
                // The parts are the call, the script file and the script name; a file path with a
                // space in it would shift the name.
                QStringList parts = event.split(' ');
                scriptFiles_ << parts.value(1);
                EXPECT_TRUE(parts.value(2).startsWith("zorvane-")) << event.toStdString();
                event = "loadScript";
            } else if (event.startsWith("unloadScript ")) {
                event = "unloadScript";
            }
            events << event;
        }
        return events;
    }

    // The script files KWin was given, in the order of Events.
    const QStringList& ScriptFiles() const { return scriptFiles_; }

  private:
    QProcess process_;
    // Filled by Events only, so call Events before ScriptFiles. A second call of Events adds the
    // same files again.
    QStringList scriptFiles_;
};

// Plasma 5 puts script 1 at /1, Plasma 6 at /Scripting/Script1.
QString ScriptPath(int version, int id) {
    return version == 5 ? QString("/%1").arg(id) : QString("/Scripting/Script%1").arg(id);
}

// The calls of one script that answered: load, run at the version's path, unload.
QStringList OneScript(int version, int id, const QString& request) {
    return {"loadScript", "run " + ScriptPath(version, id), "request " + request, "unloadScript"};
}

// The parameter is the Plasma version, so each TEST_P runs against both.
class KWinClient : public testing::TestWithParam<int> {
  protected:
    // The answers map an action of the script, such as find, to the object sent back for it; an
    // action left out gets no answer.
    QJsonObject Parameters(const QJsonObject& answers) {
        return {{"version", GetParam()}, {"answers", answers}};
    }
};

TEST_P(KWinClient, FindsAndActivatesAWindowWithOneScriptPerStep) {
    const int version = GetParam();
    MockKWin kwin(Parameters({{"find", QJsonObject{{"window", "{b}"}}},
                              {"activate", QJsonObject{{"found", true}, {"active", "{b}"}}}}));
    KWinWindowFinder finder;
    std::string windowClass = "mpv", title = "Büro.mkv";
    WindowId window = finder.FindTopWindow(&windowClass, &title);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(finder.FindTopWindow(&windowClass, nullptr), window) << "one id per KWin window";
    EXPECT_TRUE(finder.ActivateWindow(window));

    // The support information is asked for once, before the first script, and serves all three
    // steps. Script ids count up from 0 in the order of loading.
    QStringList expected{"supportInformation"};
    // A criterion passed as nullptr is sent as null rather than left out, as the title in the
    // second request shows.
    expected << OneScript(version, 0, R"({"action":"find","title":"Büro.mkv","windowClass":"mpv"})")
             << OneScript(version, 1, R"({"action":"find","title":null,"windowClass":"mpv"})")
             << OneScript(version, 2, R"({"action":"activate","window":"{b}"})");
    EXPECT_EQ(kwin.Events(), expected);
    // Unloading is checked at the mock itself, since the recorded calls alone would not show that
    // it took effect.
    EXPECT_EQ(MockList("Loaded"), QStringList());
    for (const QString& file : kwin.ScriptFiles())
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString() << " was left behind";
}

TEST_P(KWinClient, AWindowThatDoesNotBecomeActiveFailsAfterAskingAgain) {
    // KWin finds the window but reports {a} as the active one, both in the answer to activate and
    // when asked again with active, so the activation has to count as failed.
    MockKWin kwin(Parameters({{"find", QJsonObject{{"window", "{b}"}}},
                              {"activate", QJsonObject{{"found", true}, {"active", "{a}"}}},
                              {"active", QJsonObject{{"active", "{a}"}}}}));
    KWinWindowFinder finder;
    WindowId window = finder.FindTopWindow(nullptr, nullptr);
    ASSERT_NE(window, 0u);
    EXPECT_FALSE(finder.ActivateWindow(window));
    EXPECT_TRUE(kwin.Events().contains(R"(request {"action":"active"})"));
    EXPECT_FALSE(finder.ActivateWindow(window + 1)) << "an id never given out";
    EXPECT_EQ(MockList("Loaded"), QStringList());
}

TEST_P(KWinClient, ListsTheWindowsAndFindsNoneWhereKWinSaysSo) {
    QJsonArray windows{
        QJsonObject{{"id", "{a}"}, {"windowClass", "org.kde.dolphin"}, {"title", "Home — Dolphin"}},
        QJsonObject{{"id", "{b}"}, {"windowClass", "mpv"}, {"title", "Büro.mkv"}}};
    MockKWin kwin(Parameters(
        {{"list", QJsonObject{{"windows", windows}}}, {"find", QJsonObject{{"window", ""}}}}));
    KWinWindowFinder finder;
    std::optional<std::vector<ListedWindow>> listed = finder.ListWindows();
    // The list is optional: nullopt means that KWin gave no answer, which differs from a list
    // without windows.
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_EQ((*listed)[0].windowClass, "org.kde.dolphin");
    EXPECT_EQ((*listed)[0].title, "Home — Dolphin");
    EXPECT_EQ((*listed)[1].windowClass, "mpv");
    EXPECT_EQ((*listed)[1].title, "Büro.mkv");
    std::string title = "Absent";
    EXPECT_EQ(finder.FindTopWindow(nullptr, &title), 0u);
}

// A script that never answers (it failed in KWin): nothing found, and the script unloaded.
TEST_P(KWinClient, AScriptThatNeverAnswersTimesOutAndIsUnloaded) {
    // Without answers the mock loads and runs each script but no result ever comes back.
    MockKWin kwin(Parameters({}));
    KWinWindowFinder finder(KWinTimeouts{1000, 100});
    EXPECT_EQ(finder.FindTopWindow(nullptr, nullptr), 0u);
    EXPECT_EQ(finder.ListWindows(), std::nullopt);
    QStringList events = kwin.Events();
    // One for the find and one for the list: each script is unloaded although its answer never
    // came.
    EXPECT_EQ(events.count("unloadScript"), 2);
    EXPECT_EQ(MockList("Loaded"), QStringList());
}

// A KWin that hangs in run: every call has its own time limit, and the unloading call reaches
// KWin once it is back.
TEST_P(KWinClient, AHangingKWinTimesOutAndTheScriptIsUnloadedAfterwards) {
    QJsonObject parameters = Parameters({{"find", QJsonObject{{"window", "{a}"}}}});
    parameters["stall"] = 0.5;
    MockKWin kwin(parameters);
    // Both limits are shorter than the half second the mock hangs, so the finder gives up while
    // KWin is still busy.
    KWinWindowFinder finder(KWinTimeouts{150, 150});
    EXPECT_EQ(finder.FindTopWindow(nullptr, nullptr), 0u);
    // This question waits until the mock is back, well within the 5000 ms of AskMock, so the
    // unloading call has arrived by the time the events are read.
    EXPECT_EQ(MockList("Loaded"), QStringList());
    EXPECT_EQ(kwin.Events().count("unloadScript"), 1);
}

TEST_P(KWinClient, ARefusedScriptIsNotRunAndFindsNothing) {
    QJsonObject parameters = Parameters({{"find", QJsonObject{{"window", "{a}"}}}});
    // The answer for find is in place, so finding nothing can only come from the refusal.
    parameters["refuse"] = true;
    MockKWin kwin(parameters);
    KWinWindowFinder finder;
    EXPECT_EQ(finder.FindTopWindow(nullptr, nullptr), 0u);
    // No run and no request follow the refused load, but the unloading call is still made.
    EXPECT_EQ(kwin.Events(), (QStringList{"supportInformation", "loadScript", "unloadScript"}));
}

// Support information that names no version: the session's KDE_SESSION_VERSION decides, else
// Plasma 6's names and paths are used.
TEST(KWinVersion, WithoutAVersionFromKWinTheSessionsWordDecides) {
    QJsonObject parameters{{"version", 5},
                           {"support", "KWin Support Information:\n"},
                           {"answers", QJsonObject{{"find", QJsonObject{{"window", "{a}"}}}}}};
    MockKWin kwin(parameters);
    {
        // Each block makes its own finder, because a finder settles the version once. This first
        // one needs KDE_SESSION_VERSION to be unset; it then calls run at the path of Plasma 6,
        // where a Plasma 5 has no script.
        KWinWindowFinder finder;
        EXPECT_EQ(finder.FindTopWindow(nullptr, nullptr), 0u) << "Plasma 6's path on a Plasma 5";
    }
    qputenv("KDE_SESSION_VERSION", "5");
    {
        KWinWindowFinder finder;
        EXPECT_NE(finder.FindTopWindow(nullptr, nullptr), 0u);
    }
    // The environment belongs to the whole process, so later tests would inherit the variable.
    qunsetenv("KDE_SESSION_VERSION");
    // The second finder's script has id 1, as the first finder's script took id 0.
    EXPECT_TRUE(kwin.Events().contains("run /1"));
    EXPECT_EQ(MockList("Loaded"), QStringList());
}

// Another program on the bus that answers in KWin's place, with the right token, is not heard.
TEST(KWinAnswers, OnlyKWinsAnswerCounts) {
    // The mock has no answer for find, so the only answer the finder can get is the one this test
    // sends.
    MockKWin kwin(QJsonObject{{"version", 6}, {"answers", QJsonObject{}}});
    KWinWindowFinder finder(KWinTimeouts{1000, 400});
    // Starts at 1 so that the 0 expected at the end has to come from the finder.
    WindowId found = 1;
    std::thread recognition([&] { found = finder.FindTopWindow(nullptr, nullptr); });
    QJsonObject request;
    // The lookup runs on the other thread; poll for its request, up to 100 times with 10 ms
    // between, because the answer has to arrive while the finder still waits.
    for (int i = 0; i < 100 && request.isEmpty(); ++i) {
        for (const QString& event : MockList("Events")) {
            if (event.startsWith("request "))
                request = QJsonDocument::fromJson(event.mid(8).toUtf8()).object();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    QJsonObject reply = request["reply"].toObject();
    // Address, token and content are those of a proper answer. Only the sender differs: it is this
    // test's connection, not the one that owns KWin's name.
    QDBusMessage answer =
        QDBusMessage::createMethodCall(reply["service"].toString(), reply["path"].toString(),
                                       reply["interface"].toString(), reply["method"].toString());
    answer << request["token"].toString() << QString(R"({"window": "{a}"})");
    QDBusMessage delivered = QDBusConnection::sessionBus().call(answer, QDBus::Block, 2000);
    // Join before found is read, as the other thread writes it, and before the checks, as a thread
    // still joinable when destroyed ends the program.
    recognition.join();
    // The reply proves that the answer was delivered, so the 0 below means it was ignored, not
    // lost.
    EXPECT_EQ(delivered.type(), QDBusMessage::ReplyMessage) << "the answer reached the backend";
    EXPECT_EQ(found, 0u);
}

// The recognition thread asks while the thread that made the finder is busy elsewhere.
TEST_P(KWinClient, AnswersReachAThreadWithoutAnEventLoop) {
    MockKWin kwin(Parameters({{"find", QJsonObject{{"window", "{c}"}}}}));
    KWinWindowFinder finder;
    WindowId found = 0;
    std::thread recognition([&] { found = finder.FindTopWindow(nullptr, nullptr); });
    // This thread blocks here and runs no event loop, so an answer that had to be handed over
    // through it would never reach the finder.
    recognition.join();
    EXPECT_NE(found, 0u);
}

INSTANTIATE_TEST_SUITE_P(Plasma, KWinClient, testing::Values(5, 6),
                         [](const testing::TestParamInfo<int>& each) {
                             // Gives test names ending in Plasma5 and Plasma6; GoogleTest allows
                             // only letters, digits and underscores here.
                             return "Plasma" + std::to_string(each.param);
                         });

// Needs a bus without a real KWin, and the mocks of earlier tests gone, which their destructor
// waits for.
TEST(KWinPresence, NoKWinOnTheBusFindsNothingAtOnce) {
    EXPECT_FALSE(KWinOnSessionBus());
    KWinWindowFinder finder;
    EXPECT_EQ(finder.FindTopWindow(nullptr, nullptr), 0u);
    EXPECT_EQ(finder.ListWindows(), std::nullopt);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt D-Bus needs an application object for its connections, so it is made before the first
    // test and lives until the last one is done.
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
