// A long recording replayed as fast as possible, as a whole process: zorvane-cli run --replay
// --fast --dry-run beside LIRC's offline decoder irsimreceive on the same recording.
//
// The workload is made here: an 18-key NEC remote, 5000 presses of random keys with +-10 %
// jitter and pauses of 110 to 300 ms, fixed seed. Zorvane learns each key from one clean frame
// and runs a command for every key; LIRC gets a lircd.conf for the same remote. Each program runs
// five times in turn; the report gives the medians of CPU time and wall time and the peak
// resident memory, and checks that both recognised every press in order.
//
//   bench_replay [--presses N] [--runs N] [--keep FOLDER]
//
// --keep writes the workload into FOLDER and leaves it there, for profiling.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <sstream>
#include <string>
#include <vector>

#include "capture/program_reset.h"
#include "capture/recording_format.h"
#include "commands/command_entry.h"
#include "commands/command_file.h"
#include "commands/command_table.h"
#include "core/host.h"
#include "core/library_lock.h"
#include "core/recognition_window.h"
#include "keys/key_file.h"
#include "keys/key_library.h"
#include "nec/nec_encoder.h"
#include "platform/system_file_store.h"
#include "recognition/key_matcher.h"
#include "recognition/recognition_worker.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKeys = 18;
constexpr std::uint8_t kAddress = 0x20;

std::uint8_t CommandOf(int key) {
    return static_cast<std::uint8_t>(0x10 + key);
}

std::string KeyName(int key) {
    return "K" + std::to_string(key);
}

struct Workload {
    std::vector<int> presses;              // the key of each press, in order
    std::vector<std::uint32_t> durations;  // every duration of the recording, in order
};

Workload MakeWorkload(int presses) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> key(0, kKeys - 1);
    std::uniform_int_distribution<std::uint32_t> pause(110000, 300000);
    Workload workload;
    for (int i = 0; i < presses; ++i) {
        workload.presses.push_back(key(random));
        workload.durations.push_back(pause(random));
        auto frame = Jitter(NecFrame(kAddress, CommandOf(workload.presses.back())), 10, random);
        workload.durations.insert(workload.durations.end(), frame.begin(), frame.end());
    }
    return workload;
}

// Remote.dat and Zorvane.bin of an installation that types one key for every learned key.
void WriteInstallation(const fs::path& folder) {
    SystemFileStore files;
    Host host;
    host.files = &files;
    SetHost(host);
    ResetProgramState();
    {
        std::unique_lock lock(g_libraryLock);
        for (int k = 0; k < kKeys; ++k) {
            AppendKey(KeyName(k), NecFrame(kAddress, CommandOf(k)));
            CommandEntry entry;
            entry.groupName = "Bench";
            entry.entryName = "E" + std::to_string(k);
            entry.keyName = KeyName(k);
            entry.keyCodes = {static_cast<std::uint32_t>(0x41 + k), 0, 0, 0, 0};
            entry.commandText = std::string(1, static_cast<char>('A' + k));
            entry.commandInUse = 1;
            StoreEntry(0, k, entry);
        }
    }
    if (!WriteKeyFile((folder / "Remote.dat").string()) ||
        !WriteCommandTableFile((folder / "Zorvane.bin").string())) {
        std::fprintf(stderr, "bench_replay: cannot write the installation in %s\n", folder.c_str());
        std::exit(1);
    }
}

void WriteRecording(const fs::path& path, const Workload& workload) {
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < workload.durations.size(); ++i)
        out << FormatRecordingLine(i, workload.durations[i]) << '\n';
    out << "timeout 300000\n";  // LIRC decodes a frame once the silence after it has come
}

// NEC sends each byte least significant bit first; LIRC writes codes most significant bit first.
unsigned Reversed(std::uint8_t byte) {
    unsigned reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
        reversed |= ((byte >> bit) & 1u) << (7 - bit);
    return reversed;
}

unsigned LircCode(std::uint8_t value) {
    return Reversed(value) << 8 | Reversed(static_cast<std::uint8_t>(~value));
}

void WriteLircConfig(const fs::path& path) {
    std::ofstream out(path);
    char preData[16];
    std::snprintf(preData, sizeof preData, "0x%04X", LircCode(kAddress));
    out << "begin remote\n  name bench\n  bits 16\n  flags SPACE_ENC|CONST_LENGTH\n"
           "  eps 30\n  aeps 100\n  header 9000 4500\n  one 562 1687\n  zero 562 562\n"
           "  ptrail 562\n  repeat 9000 2250\n  pre_data_bits 16\n  pre_data "
        << preData << "\n  gap 108000\n  toggle_bit_mask 0x0\n  begin codes\n";
    for (int k = 0; k < kKeys; ++k) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", LircCode(CommandOf(k)));
        out << "    " << KeyName(k) << ' ' << code << '\n';
    }
    out << "  end codes\nend remote\n";
}

struct Run {
    double cpuSeconds = 0;
    double wallSeconds = 0;
    long peakKiB = 0;
    std::string output;
};

Run RunProcess(const fs::path& folder, const std::vector<std::string>& arguments) {
    const fs::path outputPath = folder / "output.txt";
    const auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0 || !std::freopen(outputPath.c_str(), "w", stdout))
            _exit(127);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Run run;
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_replay: %s failed\n", arguments[0].c_str());
        std::exit(1);
    }
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.peakKiB = usage.ru_maxrss;
    std::ifstream output(outputPath);
    run.output.assign(std::istreambuf_iterator<char>(output), {});
    return run;
}

// The key names of the recognised presses: the second column of zorvane-cli's info lines, the
// third word of irsimreceive's lines.
std::vector<std::string> Recognised(const std::string& output, bool lirc) {
    std::vector<std::string> keys;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (lirc) {
            std::istringstream words(line);
            std::string code, repeat, name;
            if (words >> code >> repeat >> name)
                keys.push_back(name);
        } else if (std::size_t tab = line.find('\t'); tab != std::string::npos) {
            keys.push_back(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
        }
    }
    return keys;
}

// The matcher's own cost per duration for this remote, in nanoseconds: the floor of a replay.
double MatcherNanosecondsPerDuration(const Workload& workload) {
    ResetProgramState();
    std::unique_lock writeLock(g_libraryLock);
    for (int k = 0; k < kKeys; ++k)
        AppendKey(KeyName(k), NecFrame(kAddress, CommandOf(k)));
    writeLock.unlock();
    std::shared_lock lock(g_libraryLock);
    const auto start = std::chrono::steady_clock::now();
    for (std::uint32_t duration : workload.durations) {
        g_recogWindow.PushBack(duration);
        if (g_recogWindow.Size() > RecognitionWindow::kCapacity)
            g_recogWindow.PopFront();
        if (FindMatchingKey(g_recogWindow.Durations()))
            g_recogWindow.Clear();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds * 1e9 / static_cast<double>(workload.durations.size());
}

template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Summary {
    double cpu = 0, wall = 0;
    long peakKiB = 0;
};

Summary Summarise(const std::vector<Run>& runs) {
    std::vector<double> cpu, wall;
    std::vector<long> peak;
    for (const Run& run : runs) {
        cpu.push_back(run.cpuSeconds);
        wall.push_back(run.wallSeconds);
        peak.push_back(run.peakKiB);
    }
    return {Median(cpu), Median(wall), Median(peak)};
}

}  // namespace

int main(int argc, char** argv) {
    int presses = 5000, runs = 5;
    std::string keep;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--presses")
            presses = std::atoi(argv[i + 1]);
        else if (option == "--runs")
            runs = std::atoi(argv[i + 1]);
        else if (option == "--keep")
            keep = argv[i + 1];
    }
    if (std::system("command -v irsimreceive >/dev/null") != 0) {
        std::fprintf(stderr, "bench_replay: irsimreceive is missing: install Debian's lirc\n");
        return 1;
    }
    char pattern[] = "/tmp/zorvane-replay-XXXXXX";
    const fs::path folder = keep.empty() ? fs::path(mkdtemp(pattern)) : fs::path(keep);
    fs::create_directories(folder);
    const Workload workload = MakeWorkload(presses);
    WriteInstallation(folder);
    WriteRecording(folder / "presses.rec", workload);
    WriteLircConfig(folder / "lircd.conf");

    std::vector<std::string> expected;
    for (int key : workload.presses)
        expected.push_back(KeyName(key));
    std::vector<Run> zorvane, lirc;
    for (int i = 0; i < runs; ++i) {
        zorvane.push_back(RunProcess(
            folder, {ZORVANE_CLI, "run", "--replay", "presses.rec", "--fast", "--dry-run"}));
        lirc.push_back(RunProcess(folder, {"irsimreceive", "lircd.conf", "presses.rec"}));
    }
    const bool zorvaneRight = Recognised(zorvane.front().output, false) == expected;
    const bool lircRight = Recognised(lirc.front().output, true) == expected;
    const Summary z = Summarise(zorvane), l = Summarise(lirc);
    const double floorNs = MatcherNanosecondsPerDuration(workload);

    std::printf("%d presses, %zu durations, %d keys, median of %d runs\n", presses,
                workload.durations.size(), kKeys, runs);
    std::printf("%-34s %10s %10s %12s %s\n", "", "CPU s", "wall s", "peak RSS KiB",
                "all presses in order");
    std::printf("%-34s %10.3f %10.3f %12ld %s\n", "zorvane-cli run --replay --fast", z.cpu, z.wall,
                z.peakKiB, zorvaneRight ? "yes" : "NO");
    std::printf("%-34s %10.3f %10.3f %12ld %s\n", "irsimreceive", l.cpu, l.wall, l.peakKiB,
                lircRight ? "yes" : "NO");
    std::printf("CPU ratio zorvane / LIRC: %.2f; wall ratio: %.2f\n", z.cpu / l.cpu,
                z.wall / l.wall);
    std::printf("matcher floor: %.0f ns per duration, %.3f s for the recording\n", floorNs,
                floorNs * static_cast<double>(workload.durations.size()) / 1e9);
    if (keep.empty())
        fs::remove_all(folder);
    return zorvaneRight && lircRight ? 0 : 1;
}
