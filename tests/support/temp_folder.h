#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvane-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = std::filesystem::canonical(pattern);
        // Reachable for tests that run a part as another user.
        std::filesystem::permissions(path_, std::filesystem::perms(0755));
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Writes a file (creating its folders) and gives it the permission bits `mode`.
    std::string Write(const std::string& name, const std::string& content,
                      std::filesystem::perms mode = std::filesystem::perms(0644)) const {
        std::filesystem::path file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        std::filesystem::permissions(file, mode);
        return file.string();
    }

  private:
    std::filesystem::path path_;
};
