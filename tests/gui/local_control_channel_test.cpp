// The control interface's local channel (the transport where there is no session bus): calls and
// answers, a missing program, and callers that break the rules.

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTest>
#include <future>

#include "core/control_lines.h"
#include "gui/app/local_control_channel.h"
#include "platform/control_calls.h"

namespace {

struct CallResult {
    bool done = false;
    QString problem;
    std::string answer;
};

// Calls from a thread of its own, as another process would, while this thread's event loop lets
// the channel answer.
CallResult CallFromAnotherThread(const QString& name, const std::vector<std::string>& fields) {
    auto call = std::async(std::launch::async, [&] {
        CallResult result;
        result.done = LocalControlChannel::Call(name, fields, result.answer, result.problem);
        return result;
    });
    while (call.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return call.get();
}

}  // namespace

class LocalControlChannelTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        name_ = QString("zorvane-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count_);
        channel_ = std::make_unique<LocalControlChannel>();
        calls_.clear();
        QString problem;
        ControlMethods methods;
        methods.nextGroup = [this] { calls_ << "NextGroup"; };
        methods.activeGroup = [this] {
            calls_ << "ActiveGroup";
            return 3;
        };
        methods.selectGroup = [this](const std::string& name) {
            calls_ << "SelectGroup";
            return name == "Media" ? std::string() : "no group named \"" + name + "\"";
        };
        methods.commandLine = [this](const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& runOptions) {
            calls_ << "CommandLine";
            std::string joined;
            for (const std::string& item : arguments)
                joined += item + "|";
            joined += " / ";
            for (const std::string& item : runOptions)
                joined += item + "|";
            return joined;
        };
        QVERIFY2(
            channel_->Listen(
                name_,
                [methods](const std::string& line) { return AnswerControlCall(methods, line); },
                problem),
            qPrintable(problem));
    }

    // Texts with the line's own characters (tabs, line breaks, backslashes) and lists arrive as
    // they were sent.
    void CallsCarryTheirArgumentsAndAnswers() {
        CallResult result = CallFromAnotherThread(name_, {"NextGroup"});
        QVERIFY2(result.done, qPrintable(result.problem));
        QCOMPARE(result.answer, std::string());
        result = CallFromAnotherThread(name_, {"ActiveGroup"});
        QCOMPARE(result.answer, std::string("3"));
        result = CallFromAnotherThread(name_, {"SelectGroup", "Media"});
        QVERIFY2(result.done, qPrintable(result.problem));
        QCOMPARE(result.answer, std::string());
        result = CallFromAnotherThread(name_, {"SelectGroup", "Tab\there\\n"});
        QCOMPARE(result.answer, std::string("no group named \"Tab\there\\n\""));
        std::vector<std::string> fields = {"CommandLine"};
        AppendControlList(fields, {"zorvane", "--data-dir", "C:\\Users\\Zoë\\Fern\nbedienung"});
        AppendControlList(fields, {});
        result = CallFromAnotherThread(name_, fields);
        QVERIFY2(result.done, qPrintable(result.problem));
        QCOMPARE(result.answer,
                 std::string("zorvane|--data-dir|C:\\Users\\Zoë\\Fern\nbedienung| / "));
        QCOMPARE(calls_, (QStringList{"NextGroup", "ActiveGroup", "SelectGroup", "SelectGroup",
                                      "CommandLine"}));
    }

    // A method it does not have, or one called with arguments it does not take.
    void AnUnknownCallIsAProblem() {
        for (const std::vector<std::string>& fields : {std::vector<std::string>{"Reboot"},
                                                       {"NextGroup", "now"},
                                                       {"CommandLine", "3", "a"}}) {
            CallResult result = CallFromAnotherThread(name_, fields);
            QVERIFY(!result.done);
            QCOMPARE(result.problem,
                     QString::fromStdString("Zorvane has no method " + fields.front() +
                                            " with these arguments"));
        }
        QVERIFY(calls_.isEmpty());
    }

    void WithoutAProgramNoneIsRunning() {
        channel_.reset();
        CallResult result = CallFromAnotherThread(name_, {"NextGroup"});
        QVERIFY(!result.done);
        QCOMPARE(result.problem, QString("no Zorvane is running in this session"));
    }

    // A caller that sends a line without end, a broken escape, or its call in pieces: the first
    // is dropped, the second answered with a problem, the third answered, and the channel goes
    // on answering.
    void CallersThatBreakTheRulesLeaveTheChannelWorking() {
        const QByteArray endless(int(kLongestControlLine) + 10, 'x');
        QLocalSocket socket;
        socket.connectToServer(name_);
        QVERIFY(socket.waitForConnected(2000));
        socket.write(endless);
        socket.flush();
        QTRY_VERIFY_WITH_TIMEOUT(socket.state() == QLocalSocket::UnconnectedState, 5000);
        QCOMPARE(socket.bytesAvailable(), 0);

        QLocalSocket broken;
        broken.connectToServer(name_);
        QVERIFY(broken.waitForConnected(2000));
        broken.write("SelectGroup\tx\\q\n");
        broken.flush();
        QTRY_VERIFY_WITH_TIMEOUT(broken.canReadLine(), 5000);
        QCOMPARE(broken.readLine(), QByteArray("error\tthe call could not be read\n"));

        QLocalSocket pieces;
        pieces.connectToServer(name_);
        QVERIFY(pieces.waitForConnected(2000));
        pieces.write("Active");
        pieces.flush();
        QCoreApplication::processEvents();  // the channel may see the first piece alone
        pieces.write("Group\n");
        QTRY_VERIFY_WITH_TIMEOUT(pieces.canReadLine(), 5000);
        QCOMPARE(pieces.readLine(), QByteArray("ok\t3\n"));

        CallResult result = CallFromAnotherThread(name_, {"ActiveGroup"});
        QCOMPARE(result.answer, std::string("3"));
    }

  private:
    QString name_;
    int count_ = 0;
    std::unique_ptr<LocalControlChannel> channel_;
    QStringList calls_;
};

QTEST_GUILESS_MAIN(LocalControlChannelTest)
#include "local_control_channel_test.moc"
