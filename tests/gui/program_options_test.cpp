// The desktop program's command line.

#include <QTest>

#include "gui/app/program_options.h"

// Feeds argument lists to ParseCommandLine and checks the options or exit code it returns. Each
// case goes through Parse, and no state is shared between cases.
class ProgramOptionsTest : public QObject {
    Q_OBJECT

  private slots:
    void OptionsAreTaken() {
        ParsedCommandLine parsed = Parse({"--replay", "a.rec", "--dry-run", "--exact"});
        QVERIFY(!parsed.exitCode);
        QCOMPARE(parsed.options.replay.value_or(""), std::string("a.rec"));
        QVERIFY(parsed.options.dryRun);
        QVERIFY(parsed.options.exact);
        QVERIFY(!Parse({}).options.exact);
    }

    // The group name must arrive as one argument, its space kept; stepping to the previous group
    // carries none.
    void GroupOptionsCallTheRunningProgram() {
        ProgramOptions group = Parse({"--group", "Media Centre"}).options;
        QCOMPARE(group.controlCall, std::string("SelectGroup"));
        QCOMPARE(group.controlArguments, std::vector<std::string>{"Media Centre"});
        QCOMPARE(Parse({"--next-group"}).options.controlCall, std::string("NextGroup"));
        QVERIFY(Parse({"--previous-group"}).options.controlArguments.empty());
    }

    // An absent exit code reads as -1, so a command line wrongly accepted fails the comparison.
    // --version also ends the program, but with 0.
    void WrongUsageEndsWithTwo() {
        QCOMPARE(Parse({"--device", "/dev/lirc0", "--replay", "a.rec"}).exitCode.value_or(-1), 2);
        QCOMPARE(Parse({"--frobnicate"}).exitCode.value_or(-1), 2);
        QCOMPARE(Parse({"stray"}).exitCode.value_or(-1), 2);
        QCOMPARE(Parse({"--data-dir", ""}).exitCode.value_or(-1), 2);  // no folder, not "here"
        QCOMPARE(Parse({"--next-group", "--group", "Media"}).exitCode.value_or(-1), 2);
        QCOMPARE(Parse({"--group"}).exitCode.value_or(-1), 2);
        QCOMPARE(Parse({"--version"}).exitCode.value_or(-1), 0);
    }

  private:
    // Puts a program name first, so cases list only what follows it; the hot-key text is fixed.
    static ParsedCommandLine Parse(QStringList arguments) {
        arguments.prepend("zorvane");
        return ParseCommandLine(arguments, [] { return QString("Ctrl+Alt+F9"); });
    }
};

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(ProgramOptionsTest)
#include "program_options_test.moc"
