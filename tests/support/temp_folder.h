#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
  public:
    TempFolder() {
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            std::string name = "zorvane-";
            for (int i = 0; i < 8; ++i)
                name += kLetters[random() % (sizeof kLetters - 1)];
            if (std::filesystem::create_directory(base / name))
                path_ = std::filesystem::canonical(base / name);
        }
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
