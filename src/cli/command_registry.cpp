#include "cli/command_registry.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <system_error>

#include "core/path_names.h"

namespace {

// A relative path made absolute against the working directory now; empty and "-" stay as they
// are.
std::string FromStartFolder(const std::string& path) {
    if (path.empty() || path == "-" || path.front() == '/')
        return path;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(PathFromText(path), error);
    return error ? path : TextOfPath(absolute);
}

}  // namespace

void CommandRegistry::Handle(CLI::App& command, std::function<int()> handler) {
    command.callback([this, handler = std::move(handler)] { chosen_ = handler; });
}

void CommandRegistry::NamesFile(std::string& value) { files_.push_back(&value); }

void CommandRegistry::NamesFile(std::optional<std::string>& value) {
    optionalFiles_.push_back(&value);
}

void CommandRegistry::MakeFileNamesAbsolute() {
    for (std::string* file : files_)
        *file = FromStartFolder(*file);
    for (std::optional<std::string>* file : optionalFiles_)
        if (*file)
            **file = FromStartFolder(**file);
}

int CommandRegistry::RunChosenCommand() const { return chosen_(); }
