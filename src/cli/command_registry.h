#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// What zorvane-cli's commands leave for the program when they are registered on the command
// line: each command's handler, of which the command line chooses one, and the values that name
// files. Written while the commands are registered and the line is parsed, read by main after;
// one thread.
class CommandRegistry {
  public:
    // The handler runs the command with the values its options read; it returns the exit code.
    // It is chosen when the command line names the command, and runs once the data folder is in
    // place.
    void Handle(CLI::App& command, std::function<int()> handler);

    // The value names a file from the folder the program started in (empty and "-", standard
    // input, name none).
    void NamesFile(std::string& value);
    void NamesFile(std::optional<std::string>& value);

    // Makes the named files absolute against the working directory now, before --data-dir or
    // --user-data changes it.
    void MakeFileNamesAbsolute();

    // Runs the handler of the command the line named; returns its exit code.
    int RunChosenCommand() const;

  private:
    std::function<int()> chosen_;
    std::vector<std::string*> files_;
    std::vector<std::optional<std::string>*> optionalFiles_;
};
