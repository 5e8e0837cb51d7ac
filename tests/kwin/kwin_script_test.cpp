// The window script KWin runs, on a JavaScript engine against fake Plasma 5 and Plasma 6
// workspaces built from KWin's scripting API, with a callDBus that records its calls.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "kwin/fake_workspaces.h"
#include "platform/linux/kwin/kwin_script_text.h"

namespace {

// One test parameter: the version handed to KWinScriptText, paired with the JavaScript names that
// go with it, so a test body can run unchanged against either workspace.
struct Fake {
    PlasmaVersion version;
    const char* workspace;
    const char* active;  // the workspace's property of the active window
};
// GoogleTest finds this by argument-dependent lookup and prints the workspace's name for a
// parameter instead of its raw bytes.
void PrintTo(const Fake& fake, std::ostream* out) {
    *out << fake.workspace;
}

// The script for a request written as Qt's JSON, as the JavaScript engine takes it.
QString ScriptFor(PlasmaVersion version, const QJsonObject& request) {
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    // The request passes from Qt's JSON to nlohmann's as text, because KWinScriptText takes an
    // nlohmann value while the tests compare Qt's.
    return QString::fromStdString(
        KWinScriptText(version, nlohmann::json::parse(json.toStdString())));
}

const Fake kFakes[] = {{PlasmaVersion::Five, "plasma5", "activeClient"},
                       {PlasmaVersion::Six, "plasma6", "activeWindow"}};

// GoogleTest builds a new fixture for each test and parameter, so windows added or activated in
// one test do not reach the next. Within a test the engine, and with it the workspace's state,
// lasts across calls of Answer.
class WindowScript : public testing::TestWithParam<Fake> {
  protected:
    WindowScript() {
        // This has to run first: it defines the global that the next statement looks up by name
        // and binds to "workspace". Looked up earlier, that name would give undefined.
        engine_.evaluate(kWorkspaces);
        engine_.globalObject().setProperty("workspace",
                                           engine_.globalObject().property(GetParam().workspace));
    }

    // Runs the script for the request; the one call it made: its arguments but the answer,
    // and the answer.
    QJsonObject Answer(QJsonObject request) {
        // The request is a by-value copy, so the token and the reply address are added without
        // touching the caller's object. Both come back in the recorded call, where they are
        // checked below.
        request["token"] = "7";
        request["reply"] = QJsonObject{{"service", ":1.42"},
                                       {"path", "/net/zorvane/KWinAnswers"},
                                       {"interface", "net.zorvane.KWinAnswers"},
                                       {"method", "Answer"}};
        // Empties the record so the count below covers this run alone; a test that calls Answer
        // twice would otherwise see two calls.
        engine_.evaluate("calls = [];");
        QJSValue result = engine_.evaluate(ScriptFor(GetParam().version, request));
        // The checks here are EXPECT, as ASSERT needs a function returning void. After a failure
        // the code runs on: a call that was not made reads as undefined, and its text parses to an
        // empty object.
        EXPECT_FALSE(result.isError()) << result.toString().toStdString();
        QJSValue calls = engine_.evaluate("calls");
        EXPECT_EQ(calls.property("length").toInt(), 1);
        QJSValue call = calls.property(0);
        QStringList head;
        // Arguments 0 to 4 are service, path, interface, method and token; argument 5 is the
        // answer as JSON text.
        for (int i = 0; i < 5; ++i)
            head << call.property(i).toString();
        EXPECT_EQ(head, (QStringList{":1.42", "/net/zorvane/KWinAnswers", "net.zorvane.KWinAnswers",
                                     "Answer", "7"}));
        return QJsonDocument::fromJson(call.property(5).toString().toUtf8()).object();
    }

    // Reads the active window from the workspace itself, so a test can compare the real state with
    // what the script reported. A null active window gives an empty string.
    QString ActiveId() {
        return engine_
            .evaluate(QString("workspace.%1 ? String(workspace.%1.internalId) : ''")
                          .arg(GetParam().active))
            .toString();
    }

    QJSEngine engine_;
};

TEST_P(WindowScript, ListsTheUserWindowsWithTheirClassAndCaption) {
    QJsonObject answer = Answer({{"action", "list"}});
    // Arrays compare in order, so this also fixes the order of the windows; the order of keys
    // inside an object does not matter.
    QJsonArray expected{
        QJsonObject{{"id", "{a}"}, {"windowClass", "org.kde.dolphin"}, {"title", "Home — Dolphin"}},
        QJsonObject{{"id", "{b}"}, {"windowClass", "mpv"}, {"title", "Büro.mkv"}},
        QJsonObject{{"id", "{c}"}, {"windowClass", "mpv"}, {"title", "Second"}}};
    EXPECT_EQ(answer["windows"].toArray(), expected);
}

TEST_P(WindowScript, FindsTheFirstWindowWhoseClassAndTitleAreEqual) {
    struct Case {
        QJsonValue windowClass;
        QJsonValue title;
        const char* found;
    };
    const QJsonValue any(QJsonValue::Null);
    // A null field matches anything. Two windows have the class "mpv", so the class alone gives
    // the first, {b}, and adding the title "Second" gives {c}. An empty string expects no window.
    const Case cases[] = {
        {"mpv", any, "{b}"},
        {"mpv", "Second", "{c}"},
        {any, "Büro.mkv", "{b}"},
        {"org.kde.dolphin", "Home — Dolphin", "{a}"},
        {any, any, "{a}"},
        {"MPV", any, ""},              // exact, not case-free
        {"mpv", "Second ", ""},        // exact, spaces too
        {"plasmashell", "Panel", ""},  // special windows are not offered
    };
    for (const Case& c : cases) {
        QJsonObject answer =
            Answer({{"action", "find"}, {"windowClass", c.windowClass}, {"title", c.title}});
        EXPECT_EQ(answer["window"].toString(), c.found)
            << c.windowClass.toString().toStdString() << " / " << c.title.toString().toStdString();
    }
}

// KWin gives an X11 window's class in lower case, as the real KWin 5.27 showed: the class of an
// entry ("Firefox", as WM_CLASS names it) finds it; a Wayland app id stays exact.
TEST_P(WindowScript, FindsAnX11WindowByItsClassInAnyCase) {
    // Only the Plasma 5 workspace has "clients", so that property picks both the list and the form
    // of the class: passed through bytes there, a plain string on Plasma 6. The push changes the
    // workspace's own array, so the later runs of the script see the window.
    engine_.evaluate(R"(
        var list = workspace.clients || workspace.windows;
        list.push({internalId: "{x}", resourceClass: (workspace.clients ? bytes : String)("firefox"),
                   caption: "Legacy", specialWindow: false, windowId: 4194305});
    )");
    for (const char* windowClass : {"Firefox", "firefox", "FIREFOX"}) {
        QJsonObject answer = Answer({{"action", "find"},
                                     {"windowClass", windowClass},
                                     {"title", QJsonValue(QJsonValue::Null)}});
        EXPECT_EQ(answer["window"].toString(), "{x}") << windowClass;
    }
    // With the X11 window still in the list, "MPV" must not find "mpv": ignoring case depends on
    // the single window, not on the whole search.
    QJsonObject answer = Answer(
        {{"action", "find"}, {"windowClass", "MPV"}, {"title", QJsonValue(QJsonValue::Null)}});
    EXPECT_EQ(answer["window"].toString(), "");
}

TEST_P(WindowScript, ActivatesTheWindowAndReportsTheActiveOne) {
    QJsonObject answer = Answer({{"action", "activate"}, {"window", "{c}"}});
    EXPECT_EQ(answer, (QJsonObject{{"found", true}, {"active", "{c}"}}));
    EXPECT_EQ(ActiveId(), "{c}");
    EXPECT_EQ(Answer({{"action", "active"}}), (QJsonObject{{"active", "{c}"}}));

    // An unknown id must leave the front alone: the answer says not found and still names {c},
    // activated above.
    answer = Answer({{"action", "activate"}, {"window", "{gone}"}});
    EXPECT_EQ(answer, (QJsonObject{{"found", false}, {"active", "{c}"}}));
    EXPECT_EQ(ActiveId(), "{c}");
}

TEST_P(WindowScript, ReportsNoActiveWindow) {
    engine_.evaluate(QString("workspace.%1 = null;").arg(GetParam().active));
    EXPECT_EQ(Answer({{"action", "active"}}), (QJsonObject{{"active", ""}}));
}

// "follow" answers with the window in front, then again at each activation and at each caption
// change of the window in front (not of one that left the front).
TEST_P(WindowScript, FollowsTheWindowInFrontAndItsCaption) {
    // Answer accepts exactly one call, so following must report once at the start. The handlers
    // the script connected stay in the engine, and their later calls add to the same record.
    EXPECT_EQ(Answer({{"action", "follow"}}), (QJsonObject{{"id", "{a}"},
                                                           {"windowClass", "org.kde.dolphin"},
                                                           {"title", "Home — Dolphin"},
                                                           {"x11", false}}));
    const bool five = GetParam().version == PlasmaVersion::Five;
    const QString windows = five ? "workspace.clients" : "workspace.windows";
    const QString activated = five ? "workspace.clientActivated" : "workspace.windowActivated";
    // Index 3 is {c}, although "list" names only three windows: the array also holds an entry the
    // script leaves out.
    engine_.evaluate(activated + ".emit(" + windows + "[3]);");
    // The caption changes before its signal is sent, so the answer can carry the new title.
    engine_.evaluate(windows + "[3].caption = 'Third'; " + windows + "[3].captionChanged.emit();");
    engine_.evaluate(windows + "[1].captionChanged.emit();");
    engine_.evaluate(activated + ".emit(null);");
    QStringList answers;
    QJSValue calls = engine_.evaluate("calls");
    // Starts at 1 because call 0 is the first answer, already checked above.
    for (int i = 1; i < calls.property("length").toInt(); ++i) {
        const QJsonObject answer =
            QJsonDocument::fromJson(calls.property(i).property(5).toString().toUtf8()).object();
        answers << answer["id"].toString() + " " + answer["title"].toString();
    }
    // Four signals give three answers: the caption signal of the window at index 1 adds none, and
    // activating null gives an empty id and title, joined here to a single space.
    EXPECT_EQ(answers, (QStringList{"{c} Second", "{c} Third", " "}));
}

INSTANTIATE_TEST_SUITE_P(Plasma, WindowScript, testing::ValuesIn(kFakes),
                         [](const testing::TestParamInfo<Fake>& each) {
                             return std::string(each.param.workspace);
                         });

// A script for the wrong Plasma still answers: with the error, so the backend says what failed
// instead of waiting for an answer that never comes.
TEST(WindowScriptErrors, TheWrongVersionsNamesAnswerWithTheError) {
    QJSEngine engine;
    engine.evaluate(kWorkspaces);
    engine.evaluate("workspace = plasma6;");
    QJsonObject request{
        {"action", "list"},
        {"token", "1"},
        {"reply",
         QJsonObject{{"service", "s"}, {"path", "/p"}, {"interface", "i"}, {"method", "m"}}}};
    engine.evaluate(ScriptFor(PlasmaVersion::Five, request));
    // Had the script made no call, this expression would throw, and the text of that error is not
    // JSON, so the check below would fail as it should.
    QString answer = engine.evaluate("calls[0][5]").toString();
    EXPECT_TRUE(QJsonDocument::fromJson(answer.toUtf8()).object().contains("error"))
        << answer.toStdString();
}

TEST(PlasmaVersion, ReadFromKWinsSupportInformation) {
    struct Case {
        const char* text;
        std::optional<PlasmaVersion> version;
    };
    // The major number after "KWin version:" decides: 5 gives Five, 6 and 7 give Six, 4 gives
    // nothing. A Qt version alone does not count, even when it starts with 6.
    const Case cases[] = {
        {"Version\n=======\nKWin version: 5.27.5\nQt Version: 5.15.8\n", PlasmaVersion::Five},
        {"Version\n=======\nKWin version: 6.0.4\nQt Version: 6.7.0\n", PlasmaVersion::Six},
        {"KWin version: 6.3.80\n", PlasmaVersion::Six},
        {"KWin version: 7.1.0\n", PlasmaVersion::Six},
        {"KWin version: 4.11.22\n", std::nullopt},
        {"Qt Version: 6.7.0\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlasmaVersionFrom(c.text), c.version) << c.text;
}

TEST(ScriptObjectPath, DiffersBetweenPlasma5And6) {
    EXPECT_EQ(ScriptObjectPath(PlasmaVersion::Five, 3), "/3");
    EXPECT_EQ(ScriptObjectPath(PlasmaVersion::Six, 3), "/Scripting/Script3");
}

}  // namespace

// The application object comes first, since QJSEngine needs a QCoreApplication to exist, and it
// outlives all the tests.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
