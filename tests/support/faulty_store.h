#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_store.h"
#include "platform/system_file_store.h"

// Where a store step ends a save: as a failure the step reports, or as the process killed right
// before the step (the step and everything after it never happen).
enum class Ending { Fails, Killed };

// Thrown where the process would have been killed.
struct Killed {};

// The system's store, with its n-th changing step (stage, move, link, remove) failing or
// killing; steps counts those asked for so far. A save that needs fewer steps than n is not
// touched: a test that counts n up from 1 has seen every step fail once when steps < n after it.
class FaultyStore : public FileStore {
  public:
    FaultyStore(int failingStep, Ending ending) : failingStep_(failingStep), ending_(ending) {}

    FileRead ReadFile(const std::string& path, std::size_t maxBytes) override {
        return real.ReadFile(path, maxBytes);
    }
    using FileStore::StageFile;
    bool StageFile(const std::string& path, std::string_view bytes, StagedFile& staged,
                   std::string& reason, const std::string& permissionsOf) override {
        return Step(reason) && real.StageFile(path, bytes, staged, reason, permissionsOf);
    }
    bool RenameOver(const std::string& from, const std::string& to, std::string& reason) override {
        return Step(reason) && real.RenameOver(from, to, reason);
    }
    bool LinkFile(const std::string& path, const std::string& link, std::string& reason) override {
        if (noLinks) {
            reason = "Operation not permitted";
            return false;
        }
        return Step(reason) && real.LinkFile(path, link, reason);
    }
    bool RemoveFile(const std::string& path, std::string& reason) override {
        return Step(reason) && real.RemoveFile(path, reason);
    }
    std::optional<FileIdentity> Identify(const std::string& path) override {
        return real.Identify(path);
    }
    bool IsSymbolicLink(const std::string& path) override { return real.IsSymbolicLink(path); }
    std::unique_ptr<FolderLock> LockFolder(const std::string& folder,
                                           std::string& reason) override {
        return real.LockFolder(folder, reason);
    }

    int steps = 0;
    bool noLinks = false;  // a file system without hard links
    int killAtStep = 0;    // after the failing step: the kill that follows it
    SystemFileStore real;

  private:
    bool Step(std::string& reason) {
        if (++steps == killAtStep)
            throw Killed{};
        if (steps != failingStep_)
            return true;
        if (ending_ == Ending::Killed)
            throw Killed{};
        reason = "Input/output error";
        return false;
    }
    int failingStep_;
    Ending ending_;
};
