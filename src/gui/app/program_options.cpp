#include "gui/app/program_options.h"

#include <QCommandLineParser>
#include <cstdio>

namespace {

// Keeps an option that was not given apart from one given an empty value, which parser.value alone
// would show alike.
std::optional<std::string> ValueOf(const QCommandLineParser& parser,
                                   const QCommandLineOption& option) {
    if (!parser.isSet(option))
        return std::nullopt;
    return parser.value(option).toStdString();
}

// Flushed at once, so the text is out before the caller ends the program.
void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

}  // namespace

ParsedCommandLine ParseCommandLine(const QStringList& arguments,
                                   const std::function<QString()>& hotKeyTexts) {
    QCommandLineParser parser;
    QCommandLineOption help({"h", "help"}, "Show this help.");
    QCommandLineOption version("version", "Show the version.");
    QCommandLineOption device("device",
                              "Receive from this device (a LIRC device such as /dev/lirc0 or a "
                              "serial line) instead of the configured port.",
                              "PATH");
    QCommandLineOption replay("replay",
                              "Receive from a recording (one 'pulse N' or 'space N' line per "
                              "edge), played in real time.",
                              "FILE");
    QCommandLineOption dryRun("dry-run",
                              "Print each action on standard output instead of doing it.");
    QCommandLineOption dataDir("data-dir", "Use this folder as the data directory.", "DIR");
    QCommandLineOption exact("exact",
                             "The matching rules exactly: where several keys agree, the first "
                             "in key order wins, RC-5 and RC-6 keys do not also answer their "
                             "other toggle state, and keys are learned and answer as whole "
                             "bursts, one action per recognition.");
    QCommandLineOption userData("user-data",
                                "Use the per-user data folder $XDG_CONFIG_HOME/zorvane "
                                "(~/.config/zorvane), created when it is not there.");
    QCommandLineOption diagnose("diagnose",
                                "Print the backend chosen for typing, windows and the group "
                                "hot-keys in this session, and why.");
    QCommandLineOption nextGroup("next-group",
                                 "Make the running Zorvane select the next command group, then "
                                 "end (for desktop shortcuts).");
    QCommandLineOption previousGroup("previous-group",
                                     "Make the running Zorvane select the previous command "
                                     "group, then end.");
    QCommandLineOption selectGroup("group",
                                   "Make the running Zorvane select the group of this name "
                                   "(or #N, N from 0), then end.",
                                   "NAME");
    parser.addOptions({help, version, device, replay, dryRun, dataDir, userData, exact, diagnose,
                       nextGroup, previousGroup, selectGroup});

    ParsedCommandLine result;
    if (!parser.parse(arguments)) {
        Print(stderr, "zorvane: " + parser.errorText() + "\n");
        result.exitCode = 2;
        return result;
    }
    if (parser.isSet(help)) {
        parser.setApplicationDescription(
            "Zorvane: an infrared remote control as a command keyboard.\n"
            "Reads Zorvane.ini, Remote.dat and Zorvane.bin from the working directory.\n"
            "Group hot-keys: " +
            hotKeyTexts());
        Print(stdout, parser.helpText().replace("<executable_name>", "zorvane"));
        result.exitCode = 0;
        return result;
    }
    if (parser.isSet(version)) {
        Print(stdout, "zorvane " ZORVANE_VERSION "\n");
        result.exitCode = 0;
        return result;
    }
    if (parser.isSet(device) && parser.isSet(replay)) {
        Print(stderr, "zorvane: --device and --replay exclude each other\n");
        result.exitCode = 2;
        return result;
    }
    if (parser.isSet(dataDir) && parser.isSet(userData)) {
        Print(stderr, "zorvane: --data-dir and --user-data exclude each other\n");
        result.exitCode = 2;
        return result;
    }
    if (parser.isSet(dataDir) && parser.value(dataDir).isEmpty()) {
        Print(stderr,
              "zorvane: --data-dir: an empty name is no folder (use --data-dir . for "
              "this one)\n");
        result.exitCode = 2;
        return result;
    }
    if (int(parser.isSet(nextGroup)) + int(parser.isSet(previousGroup)) +
            int(parser.isSet(selectGroup)) >
        1) {
        Print(stderr, "zorvane: --next-group, --previous-group and --group exclude each other\n");
        result.exitCode = 2;
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        Print(stderr,
              "zorvane: unexpected argument " + parser.positionalArguments().front() + "\n");
        result.exitCode = 2;
        return result;
    }
    result.options.device = ValueOf(parser, device);
    result.options.replay = ValueOf(parser, replay);
    result.options.dataDir = ValueOf(parser, dataDir);
    result.options.dryRun = parser.isSet(dryRun);
    result.options.exact = parser.isSet(exact);
    result.options.userData = parser.isSet(userData);
    result.options.diagnose = parser.isSet(diagnose);
    if (parser.isSet(nextGroup))
        result.options.controlCall = "NextGroup";
    else if (parser.isSet(previousGroup))
        result.options.controlCall = "PreviousGroup";
    if (parser.isSet(selectGroup)) {
        result.options.controlCall = "SelectGroup";
        result.options.controlArguments = {parser.value(selectGroup).toStdString()};
    }
    return result;
}
