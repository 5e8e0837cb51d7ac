// A program for the launcher tests: started as PATH, it writes what it inherited into files named
// PATH.report.*, and PATH.report.done last. It reports itself directly, since a shell would
// reset part of what it inherited (its signal mask) before anything could look.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

// Files under /proc show a size of 0, so they are copied by reading them.
void CopyProcFile(const char* from, const std::string& to) {
    std::ifstream in(from);
    std::ofstream(to) << in.rdbuf();
}

int main(int, char** argv) {
    const std::string out = std::string(argv[0]) + ".report";
    CopyProcFile("/proc/self/stat", out + ".stat");
    CopyProcFile("/proc/self/status", out + ".status");
    {
        std::ofstream targets(out + ".fd");
        for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code gone;  // the listing's own descriptor is closed by the time it is read
            fs::path target = fs::read_symlink(entry.path(), gone);
            if (!gone)
                targets << target.string() << '\n';
        }
    }
    std::ofstream(out + ".cwd") << fs::current_path().string() << '\n';
    std::ofstream(out + ".done") << "done\n";
    return 0;
}
