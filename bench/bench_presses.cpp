// How well presses are recognised as people make them: taps, short presses and held buttons of
// real remotes, Zorvane (zorvane-cli run --replay --fast --dry-run) beside LIRC's offline decoder
// irsimreceive on the same recordings.
//
// The remotes are the definitions of Debian's lirc-compat-remotes in /usr/share/lirc/remotes,
// each "begin remote" block on its own, kept when irsimsend can send at least two of its keys.
// irsimsend sends every press exactly as the remote sends it. For each remote Zorvane learns
// every key from a press of 1 to 3 sends and types a key for each; then a recording of random
// presses (half taps, a fifth held 0.8 to 1.3 s, the rest of 2 or 3 sends; +-10 % jitter on every
// duration) is replayed by both programs. A marker burst no remote sends follows every press, so
// the output of both programs splits into one group per press. Fixed seed; figures are reported,
// not asserted.
//
// Columns: recall, the presses that ran their key (LIRC: whose first decoded frame is the key);
// wrong, the actions of other keys; taps2x, the taps that ran their key more than once; holdrep,
// the presses held past the repeat delay and two repeat periods that ran their key again (LIRC:
// decoded a repeat); refd, the keys learn refused.
//
// From the build tree:
//
//   bench/bench_presses [--remotes N] [--presses N] [--seed S] [--only NAME] [--keep FOLDER]
//
// --remotes takes the first N usable remotes, --only the remote of that name (as printed, or as
// its definition names it). --keep writes the work folders into FOLDER and leaves them there:
// per remote its definitions, the recordings, presses.txt (the presses in order) and the output
// of both programs.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "capture/recording_format.h"
#include "nec/nec_encoder.h"

namespace fs = std::filesystem;

namespace {

using Durations = std::vector<std::uint32_t>;

constexpr const char* kRemoteFolder = "/usr/share/lirc/remotes";
constexpr std::size_t kMaxKeys = 30;
constexpr std::uint32_t kRepeatDelay = 500000;  // Zorvane's default repeat delay
constexpr double kJitterPercent = 10;

// Two markers taking turns after the presses: a marker run twice then shows as the same marker
// twice in a row, and never hides an empty group.
const char* const kMarkerNames[2] = {"MarkerA", "MarkerB"};
constexpr const char* kMarkerRemote = "BenchMarkers";

Durations MarkerBurst(int which) {
    Durations burst;
    for (int i = 0; i < 8; ++i) {
        if (i > 0)
            burst.push_back(which == 0 ? 3300 : 1650);
        burst.push_back(3300);
    }
    return burst;
}

// ---- Running programs

// Runs a program (looked up on PATH) in folder, its standard output and error written to
// output; returns its exit code, -1 when it did not exit by itself.
int RunProgram(const std::vector<std::string>& arguments, const fs::path& folder,
               const fs::path& output) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        if (out < 0 || in < 0 || chdir(folder.c_str()) != 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// ---- Remote definitions

struct Block {
    std::string label;  // folder/name, as printed
    std::string name;   // the name the definition gives
    std::string text;   // from "begin remote" to "end remote"
    std::vector<std::string> keyNames;
};

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The "begin remote" blocks of one definition file, with the key names of their codes and raw
// codes.
std::vector<Block> ReadBlocks(const fs::path& file) {
    std::vector<Block> blocks;
    std::istringstream lines(ReadFile(file));
    enum { Outside, Header, Codes, RawCodes } state = Outside;
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> w = Words(line);
        const bool begin = w.size() >= 2 && w[0] == "begin", end = w.size() >= 2 && w[0] == "end";
        if (state == Outside) {
            if (begin && w[1] == "remote") {
                blocks.emplace_back();
                state = Header;
            } else {
                continue;
            }
        }
        Block& block = blocks.back();
        block.text += line + '\n';
        if (end && w[1] == "remote")
            state = Outside;
        else if (begin && w[1] == "codes")
            state = Codes;
        else if (begin && w[1] == "raw_codes")
            state = RawCodes;
        else if (end)
            state = Header;
        else if (state == Header && w.size() >= 2 && w[0] == "name" && block.name.empty())
            block.name = w[1];
        else if (state == Codes && !w.empty())
            block.keyNames.push_back(w[0]);
        else if (state == RawCodes && w.size() >= 2 && w[0] == "name")
            block.keyNames.push_back(w[1]);
    }
    if (state != Outside && !blocks.empty())
        blocks.pop_back();  // cut short
    for (Block& block : blocks)
        block.label = file.parent_path().filename().string() + '/' + block.name;
    return blocks;
}

std::vector<Block> ReadAllBlocks() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(kRemoteFolder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() &&
            (name.starts_with("lircd.conf") || entry.path().extension() == ".conf"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<Block> blocks;
    for (const fs::path& file : files)
        for (Block& block : ReadBlocks(file))
            blocks.push_back(std::move(block));
    return blocks;
}

// ---- Sending with irsimsend

// irsimsend sends the key `count` times: a press held for that many sends. Every duration, the
// last being the pause after the last frame; empty when irsimsend refuses.
Durations Send(const fs::path& folder, const std::string& key, int count) {
    fs::remove(folder / "simsend.out");
    if (RunProgram({"irsimsend", "-c", std::to_string(count), "-k", key, "remote.conf"}, folder,
                   folder / "irsimsend.log") != 0)
        return {};
    std::istringstream lines(ReadFile(folder / "simsend.out"));
    Durations durations;
    std::string kind;
    std::uint32_t duration = 0;
    while (lines >> kind >> duration)
        durations.push_back(duration);
    return durations;
}

// The press itself: the durations without the pause after it.
Durations Burst(Durations sent) {
    if (!sent.empty())
        sent.pop_back();
    return sent;
}

std::uint64_t Sum(const Durations& durations) {
    std::uint64_t sum = 0;
    for (std::uint32_t d : durations)
        sum += d;
    return sum;
}

// A burst a recording can hold: from a pulse to a pulse, a few edges at least (definitions
// without timing give nothing or next to nothing).
bool Usable(const Durations& burst) {
    return burst.size() >= 4 && burst.size() % 2 == 1 &&
           std::find(burst.begin(), burst.end(), 0u) == burst.end();
}

struct Key {
    std::string lircName;
    std::string name;  // the name Zorvane learns it under
    Durations tap;     // one send, its pause included
};

struct Remote {
    Block block;
    std::vector<Key> keys;
    std::uint32_t period = 0;  // from the start of one repeat to the next
};

// The LIRC name where zorvane-cli takes it as a plain name, else one made from the index.
std::string ZorvaneName(const std::string& lircName, std::size_t index) {
    const bool plain =
        std::isalnum(static_cast<unsigned char>(lircName.front())) &&
        std::all_of(lircName.begin(), lircName.end(), [](char c) { return c > ' ' && c < 127; }) &&
        lircName != kMarkerNames[0] && lircName != kMarkerNames[1];
    return plain ? lircName : "K" + std::to_string(index);
}

// The keys irsimsend sends as distinct bursts, at most kMaxKeys spread over the definition.
std::optional<Remote> Prepare(const Block& block, const fs::path& folder) {
    const fs::path send = folder / "send";
    fs::create_directories(send);
    std::ofstream(send / "remote.conf") << block.text;
    Remote remote{block, {}, 0};
    std::vector<Durations> seen;
    for (const std::string& name : block.keyNames) {
        bool named = std::any_of(remote.keys.begin(), remote.keys.end(),
                                 [&](const Key& key) { return key.lircName == name; });
        Durations sent = named ? Durations{} : Send(send, name, 1);
        const Durations burst = Burst(sent);
        if (!Usable(burst) || std::find(seen.begin(), seen.end(), burst) != seen.end())
            continue;
        seen.push_back(burst);
        remote.keys.push_back({name, "", sent});
    }
    if (remote.keys.size() < 2)
        return std::nullopt;
    if (remote.keys.size() > kMaxKeys) {
        std::vector<Key> spread;
        for (std::size_t i = 0; i < kMaxKeys; ++i)
            spread.push_back(remote.keys[i * remote.keys.size() / kMaxKeys]);
        remote.keys = std::move(spread);
    }
    for (std::size_t i = 0; i < remote.keys.size(); ++i)
        remote.keys[i].name = ZorvaneName(remote.keys[i].lircName, i);
    const Key& first = remote.keys.front();
    const std::uint64_t twice = Sum(Send(send, first.lircName, 2));
    if (twice <= Sum(first.tap))
        return std::nullopt;
    remote.period = static_cast<std::uint32_t>(twice - Sum(first.tap));
    return remote;
}

// ---- Recordings

class Recording {
  public:
    // The silence before the first edge.
    Recording() { Pause(100000); }

    void Pause(std::uint32_t micros) {
        if (edges_ % 2 == 1)
            std::abort();  // a burst that did not end with a pulse
        Add(micros);
    }
    void Add(const Durations& burst) {
        for (std::uint32_t d : burst)
            Add(d);
    }
    void Write(const fs::path& path) const {
        // LIRC decodes the last frame once the silence after it has come.
        std::ofstream(path, std::ios::binary) << text_ << "timeout 300000\n";
    }

  private:
    void Add(std::uint32_t micros) { text_ += FormatRecordingLine(edges_++, micros) + '\n'; }

    std::string text_;
    std::uint64_t edges_ = 0;
};

struct Press {
    int key = 0;
    int sends = 1;
    std::uint64_t heldMicros = 0;  // from the first edge to the end of the last frame
};

// ---- Reading the output of both programs

struct Event {
    int key = -1;    // index in the remote's keys, -1 for any other name
    int repeat = 0;  // LIRC's repeat count
};

// Splits the events into one group per press at the markers; a marker seen twice in a row counts
// once. Empty when the markers do not give one group per press.
class Grouping {
  public:
    explicit Grouping(std::size_t presses) : presses_(presses) {}

    void Marker(int which) {
        if (which == last_)
            return;
        if (groups_.empty() && which != 0)
            broken_ = true;
        last_ = which;
        groups_.push_back(std::move(current_));
        current_.clear();
    }
    void Add(Event event) { current_.push_back(event); }

    std::optional<std::vector<std::vector<Event>>> Groups() const {
        if (broken_ || groups_.size() != presses_ || !current_.empty())
            return std::nullopt;
        return groups_;
    }

  private:
    std::size_t presses_;
    std::vector<std::vector<Event>> groups_;
    std::vector<Event> current_;
    int last_ = -1;
    bool broken_ = false;
};

int MarkerIndex(const std::string& name) {
    return name == kMarkerNames[0] ? 0 : name == kMarkerNames[1] ? 1 : -1;
}

int KeyIndex(const Remote& remote, const std::string& name, bool lirc) {
    for (std::size_t i = 0; i < remote.keys.size(); ++i)
        if ((lirc ? remote.keys[i].lircName : remote.keys[i].name) == name)
            return static_cast<int>(i);
    return -1;
}

// zorvane-cli's dry run: the Key Name column of the tab-separated info line of every action.
Grouping ReadZorvane(const std::string& output, const Remote& remote, std::size_t presses) {
    Grouping grouping(presses);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        const std::string key = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
        if (int marker = MarkerIndex(key); marker >= 0)
            grouping.Marker(marker);
        else
            grouping.Add({KeyIndex(remote, key, false), 0});
    }
    return grouping;
}

// irsimreceive: "code repeat-count-in-hex key remote" per decoded frame.
Grouping ReadLirc(const std::string& output, const Remote& remote, std::size_t presses) {
    Grouping grouping(presses);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string code, repeat, key, from;
        if (!(words >> code >> repeat >> key >> from))
            continue;
        int count = 0;
        const auto [end, error] =
            std::from_chars(repeat.data(), repeat.data() + repeat.size(), count, 16);
        if (error != std::errc() || end != repeat.data() + repeat.size())
            continue;
        if (from == kMarkerRemote)
            grouping.Marker(MarkerIndex(key));
        else
            grouping.Add({KeyIndex(remote, key, true), count});
    }
    return grouping;
}

// ---- Figures

struct Tally {
    int remotes = 0;
    int presses = 0, recognised = 0, wrong = 0;
    int taps = 0, tapsRecognised = 0, tapsWrong = 0, tapsTwice = 0;
    int longHolds = 0, holdsRepeating = 0;

    void operator+=(const Tally& t) {
        remotes += t.remotes;
        presses += t.presses, recognised += t.recognised, wrong += t.wrong;
        taps += t.taps, tapsRecognised += t.tapsRecognised, tapsWrong += t.tapsWrong;
        tapsTwice += t.tapsTwice;
        longHolds += t.longHolds, holdsRepeating += t.holdsRepeating;
    }
};

// Zorvane recognised a press when one of its actions ran the key's entry, LIRC when its first
// decoded frame names the key; LIRC repeats a hold when it decodes a repeat of the key.
Tally Score(const std::vector<Press>& presses, const std::vector<std::vector<Event>>& groups,
            std::uint32_t period, bool lirc) {
    Tally t;
    t.remotes = 1;
    for (std::size_t i = 0; i < presses.size(); ++i) {
        const Press& press = presses[i];
        const std::vector<Event>& group = groups[i];
        int own = 0, repeats = 0;
        for (const Event& event : group)
            if (event.key == press.key) {
                ++own;
                repeats += event.repeat > 0;
            }
        const int wrong = static_cast<int>(group.size()) - own;
        const bool recognised = lirc ? !group.empty() && group.front().key == press.key : own > 0;
        ++t.presses;
        t.recognised += recognised;
        t.wrong += wrong;
        if (press.sends == 1) {
            ++t.taps;
            t.tapsRecognised += recognised;
            t.tapsWrong += wrong;
            t.tapsTwice += own > 1;
        }
        if (press.heldMicros > kRepeatDelay + 2ull * period) {
            ++t.longHolds;
            t.holdsRepeating += lirc ? repeats > 0 : own >= 2;
        }
    }
    return t;
}

// ---- One remote

struct Result {
    std::string label;
    int keys = 0;
    std::vector<std::string> refused;  // "KEY: why"
    std::optional<Tally> zorvane, lirc;
    std::string problem;
};

std::uint32_t Seed(std::uint32_t seed, const std::string& label) {
    std::uint32_t hash = 2166136261u;  // FNV-1a: a remote's figures whichever others run
    for (char c : label)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return seed ^ hash;
}

std::string LircConfig(const Remote& remote) {
    std::ostringstream text;
    text << remote.block.text << "\nbegin remote\n  name " << kMarkerRemote
         << "\n  flags RAW_CODES\n  eps 30\n  aeps 100\n  gap 100000\n  begin raw_codes\n";
    for (int which = 0; which < 2; ++which) {
        text << "    name " << kMarkerNames[which] << "\n     ";
        for (std::uint32_t d : MarkerBurst(which))
            text << ' ' << d;
        text << '\n';
    }
    text << "  end raw_codes\nend remote\n";
    return text.str();
}

class Bench {
  public:
    Bench(const Remote& remote, const fs::path& folder, std::uint32_t seed)
        : remote_(remote), folder_(folder), random_(Seed(seed, remote.block.label)) {}

    Result Run(int pressCount) {
        Result result{remote_.block.label, static_cast<int>(remote_.keys.size()), {}, {}, {}, {}};
        fs::create_directories(folder_ / "data");
        fs::create_directories(folder_ / "learn");
        if (!Install(result))
            return result;
        const std::vector<Press> presses = Plan(pressCount);
        WritePresses(presses);
        const fs::path recording = folder_ / "presses.rec";
        if (Zorvane({"run", "--replay", recording, "--fast", "--dry-run"}, "zorvane.out") != 0) {
            result.problem = "run failed: " + FirstLine(ReadFile(folder_ / "zorvane.out"));
            return result;
        }
        std::ofstream(folder_ / "lirc.conf") << LircConfig(remote_);
        RunProgram({"irsimreceive", "lirc.conf", "presses.rec"}, folder_, folder_ / "lirc.out");
        const auto zorvane =
            ReadZorvane(ReadFile(folder_ / "zorvane.out"), remote_, presses.size());
        const auto lirc = ReadLirc(ReadFile(folder_ / "lirc.out"), remote_, presses.size());
        if (auto groups = zorvane.Groups())
            result.zorvane = Score(presses, *groups, remote_.period, false);
        if (auto groups = lirc.Groups())
            result.lirc = Score(presses, *groups, remote_.period, true);
        return result;
    }

  private:
    int Zorvane(std::vector<std::string> arguments, const std::string& output) {
        arguments.insert(arguments.begin(), {ZORVANE_CLI, "--data-dir", folder_ / "data"});
        return RunProgram(arguments, folder_, folder_ / output);
    }

    const Durations& Sent(int key, int count) {
        auto [place, added] = sent_.try_emplace({key, count});
        if (added)
            place->second = count == 1 ? remote_.keys[key].tap
                                       : Send(folder_ / "send", remote_.keys[key].lircName, count);
        return place->second;
    }

    // Learns the burst as a key; false when learn refuses it, why then holding the reason.
    bool Learn(const std::string& name, const Durations& burst, const std::string& file,
               std::string& why) {
        Recording recording;
        recording.Add(burst);
        recording.Write(folder_ / "learn" / (file + ".rec"));
        const std::string output = "learn/" + file + ".out";
        if (Zorvane({"learn", name, "--replay", folder_ / "learn" / (file + ".rec"), "--fast"},
                    output) == 0)
            return true;
        why = FirstLine(ReadFile(folder_ / output));
        return false;
    }

    bool AddEntry(const std::string& key, const std::string& typed) {
        return Zorvane({"entry", "add", "G", "E_" + key, key, "--keys", typed}, "entry.out") == 0;
    }

    // The markers, then every key with an entry that types a letter, none ticked for the
    // repeat delay.
    bool Install(Result& result) {
        std::string why;
        for (int which = 0; which < 2; ++which)
            if (!Learn(kMarkerNames[which], MarkerBurst(which), kMarkerNames[which], why) ||
                !AddEntry(kMarkerNames[which], "M")) {
                result.problem = std::string(kMarkerNames[which]) + " not installed: " + why;
                return false;
            }
        std::uniform_int_distribution<int> sends(1, 3);
        for (std::size_t k = 0; k < remote_.keys.size(); ++k) {
            const Key& key = remote_.keys[k];
            const Durations burst =
                Jitter(Burst(Sent(static_cast<int>(k), sends(random_))), kJitterPercent, random_);
            if (!Learn(key.name, burst, std::to_string(k), why)) {
                result.refused.push_back(key.name + ": " + why);
                continue;
            }
            if (!AddEntry(key.name, "A")) {
                result.problem = "entry add failed for " + key.name;
                return false;
            }
        }
        return true;
    }

    // Half taps, a fifth held 0.8 to 1.3 s, the rest of 2 or 3 sends, shuffled; each press
    // followed by a marker 0.65 to 0.9 s later (past any repeat delay), the marker by a pause of
    // 0.4 to 0.9 s.
    std::vector<Press> Plan(int count) {
        enum Kind { Tap, Short, Hold };
        std::vector<Kind> kinds(count, Short);
        std::fill_n(kinds.begin(), count / 2, Tap);
        std::fill_n(kinds.begin() + count / 2, count / 5, Hold);
        std::shuffle(kinds.begin(), kinds.end(), random_);
        std::uniform_int_distribution<int> key(0, static_cast<int>(remote_.keys.size()) - 1);
        std::uniform_int_distribution<int> shortSends(2, 3);
        std::uniform_int_distribution<std::uint32_t> holdMicros(800000, 1300000);
        std::uniform_int_distribution<std::uint32_t> toMarker(650000, 900000);
        std::uniform_int_distribution<std::uint32_t> afterMarker(400000, 900000);
        std::vector<Press> presses;
        Recording recording;
        for (int i = 0; i < count; ++i) {
            Press press;
            press.key = key(random_);
            if (kinds[i] == Tap)
                press.sends = 1;
            else if (kinds[i] == Short)
                press.sends = shortSends(random_);
            else
                press.sends = 1 + static_cast<int>(holdMicros(random_) / remote_.period);
            const Durations burst =
                Jitter(Burst(Sent(press.key, press.sends)), kJitterPercent, random_);
            press.heldMicros = Sum(burst);
            if (i > 0)
                recording.Pause(afterMarker(random_));
            recording.Add(burst);
            recording.Pause(toMarker(random_));
            recording.Add(MarkerBurst(i % 2));
            presses.push_back(press);
        }
        recording.Write(folder_ / "presses.rec");
        return presses;
    }

    void WritePresses(const std::vector<Press>& presses) const {
        std::ofstream out(folder_ / "presses.txt");
        out << "# press key sends held-ms (period " << remote_.period << " us)\n";
        for (std::size_t i = 0; i < presses.size(); ++i)
            out << i << ' ' << remote_.keys[presses[i].key].name << ' ' << presses[i].sends << ' '
                << presses[i].heldMicros / 1000 << '\n';
    }

    const Remote& remote_;
    fs::path folder_;
    std::mt19937 random_;
    std::map<std::pair<int, int>, Durations> sent_;
};

// ---- Report

std::string Ratio(int part, int whole) {
    return std::to_string(part) + "/" + std::to_string(whole);
}

std::string Figures(const std::optional<Tally>& t) {
    char line[80];
    if (!t)
        return "     (markers lost)              ";
    std::snprintf(line, sizeof line, "%7s %5d %7s %7s", Ratio(t->recognised, t->presses).c_str(),
                  t->wrong, Ratio(t->tapsTwice, t->taps).c_str(),
                  Ratio(t->holdsRepeating, t->longHolds).c_str());
    return line;
}

void PrintHeader() {
    std::printf("%-34s %4s %4s | %-30s | %-30s\n", "", "", "", "Zorvane", "LIRC");
    std::printf("%-34s %4s %4s | %7s %5s %7s %7s | %7s %5s %7s %7s\n", "remote", "keys", "refd",
                "recall", "wrong", "taps2x", "holdrep", "recall", "wrong", "taps2x", "holdrep");
}

void PrintResult(const Result& r) {
    if (!r.problem.empty()) {
        std::printf("%-34s %4d %4zu | %s\n", r.label.c_str(), r.keys, r.refused.size(),
                    r.problem.c_str());
        return;
    }
    std::printf("%-34s %4d %4zu | %s | %s\n", r.label.c_str(), r.keys, r.refused.size(),
                Figures(r.zorvane).c_str(), Figures(r.lirc).c_str());
}

std::string Percent(int part, int whole) {
    char text[48];
    std::snprintf(text, sizeof text, "%d/%d (%.1f %%)", part, whole,
                  whole ? 100.0 * part / whole : 0.0);
    return text;
}

void PrintSummary(const std::vector<Result>& results) {
    Tally z, l;
    int keys = 0, refused = 0, failed = 0;
    for (const Result& r : results) {
        keys += r.keys;
        refused += static_cast<int>(r.refused.size());
        failed += !r.problem.empty();
        if (r.zorvane)
            z += *r.zorvane;
        if (r.lirc)
            l += *r.lirc;
    }
    std::printf("\n%zu remotes, %d keys, %d refused by learn, %d remotes not measured\n",
                results.size(), keys, refused, failed);
    auto row = [](const char* what, const std::string& zorvane, const std::string& lirc) {
        std::printf("%-28s %-24s %-24s\n", what, zorvane.c_str(), lirc.c_str());
    };
    row("", "Zorvane", "LIRC");
    row("remotes measured", std::to_string(z.remotes), std::to_string(l.remotes));
    row("presses recognised", Percent(z.recognised, z.presses), Percent(l.recognised, l.presses));
    row("wrong commands", std::to_string(z.wrong), std::to_string(l.wrong));
    row("taps run twice", Percent(z.tapsTwice, z.taps), Percent(l.tapsTwice, l.taps));
    row("holds that repeat", Percent(z.holdsRepeating, z.longHolds),
        Percent(l.holdsRepeating, l.longHolds));
    row("single presses recognised", Percent(z.tapsRecognised, z.taps),
        Percent(l.tapsRecognised, l.taps));
    row("single presses: wrong", std::to_string(z.tapsWrong), std::to_string(l.tapsWrong));
    if (refused > 0) {
        std::printf("\nkeys learn refused:\n");
        for (const Result& r : results)
            for (const std::string& note : r.refused)
                std::printf("  %s %s\n", r.label.c_str(), note.c_str());
    }
}

// ---- Main

template <typename T, typename F>
auto ParallelMap(const std::vector<T>& items, F work) {
    std::vector<decltype(work(items.front(), std::size_t{}))> results(items.size());
    std::atomic<std::size_t> next = 0;
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
    std::vector<std::jthread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (std::size_t i; (i = next++) < items.size();)
                results[i] = work(items[i], i);
        });
    pool.clear();
    return results;
}

std::string FolderName(std::size_t index, const std::string& label) {
    std::string name = std::to_string(index) + "-" + label;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
            c = '_';
    return name;
}

struct Options {
    std::size_t remotes = SIZE_MAX;
    int presses = 40;
    std::uint32_t seed = 20250611;
    std::string only, keep;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "bench_presses: %s needs a value\n", option.c_str());
            std::exit(2);
        }
        const std::string value = argv[++i];
        if (option == "--remotes")
            options.remotes = std::stoul(value);
        else if (option == "--presses")
            options.presses = std::max(1, std::stoi(value));
        else if (option == "--seed")
            options.seed = static_cast<std::uint32_t>(std::stoul(value));
        else if (option == "--only")
            options.only = value;
        else if (option == "--keep")
            options.keep = value;
        else {
            std::fprintf(stderr, "bench_presses: unknown option %s\n", option.c_str());
            std::exit(2);
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    if (std::system("command -v irsimsend >/dev/null && command -v irsimreceive >/dev/null") != 0 ||
        !fs::is_directory(kRemoteFolder)) {
        std::fprintf(stderr, "bench_presses: needs Debian's lirc and lirc-compat-remotes\n");
        return 1;
    }
    char pattern[] = "/tmp/zorvane-presses-XXXXXX";
    const fs::path root =
        options.keep.empty() ? fs::path(mkdtemp(pattern)) : fs::path(options.keep);
    fs::create_directories(root);

    std::vector<Block> blocks = ReadAllBlocks();
    std::erase_if(blocks, [&](const Block& b) {
        return !options.only.empty() && b.label != options.only && b.name != options.only;
    });
    auto prepared = ParallelMap(blocks, [&](const Block& block, std::size_t i) {
        const fs::path folder = root / FolderName(i, block.label);
        std::optional<Remote> remote = Prepare(block, folder);
        if (!remote)
            fs::remove_all(folder);
        return std::make_pair(remote, folder);
    });
    std::vector<std::pair<Remote, fs::path>> remotes;
    for (auto& [remote, folder] : prepared)
        if (remote && remotes.size() < options.remotes)
            remotes.emplace_back(std::move(*remote), folder);
        else if (remote)
            fs::remove_all(folder);
    std::fprintf(stderr, "bench_presses: %zu remotes of %zu definitions, %d presses each\n",
                 remotes.size(), blocks.size(), options.presses);

    const std::vector<Result> results = ParallelMap(remotes, [&](const auto& remote, std::size_t) {
        return Bench(remote.first, remote.second, options.seed).Run(options.presses);
    });
    PrintHeader();
    for (const Result& result : results)
        PrintResult(result);
    PrintSummary(results);
    if (options.keep.empty())
        fs::remove_all(root);
    return 0;
}
