#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
class Option;
}  // namespace CLI

// zorvane-cli's own options, given before the command: --version, the data folder (--data-dir,
// --user-data) and --diagnose. Read by the parser, used by main after it; one thread.
class ProgramOptions {
  public:
    explicit ProgramOptions(CLI::App& app);
    ProgramOptions(const ProgramOptions&) = delete;
    ProgramOptions& operator=(const ProgramOptions&) = delete;

    // Whether the data folder replaces the working directory: paths given on the command line
    // name files from the folder the command started in, so they are made absolute first.
    bool MovesWorkingDirectory() const;

    // Makes the data folder the working directory (the per-user one made when missing) and
    // sets g_strWorkDir. None when it could; otherwise the exit code, after saying why: 2 for a
    // --data-dir that names no folder, 1 for a folder that cannot be used.
    std::optional<int> EnterDataFolder();

  private:
    std::string dataDir_;
    CLI::Option* dataDirOption_ = nullptr;
    bool userData_ = false;
};
