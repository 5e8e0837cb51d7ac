#include "core/data_file_io.h"

#include <map>
#include <mutex>

namespace {

struct RememberedFile {
    DataFileCondition condition = DataFileCondition::Missing;
    std::string reason;
    std::optional<FileIdentity> identity;
};

std::mutex g_rememberedMutex;
std::map<std::string, RememberedFile> g_remembered;

std::optional<FileIdentity> IdentityNow(const std::string& path) {
    FileStore* files = GetHost().files;
    return files ? files->Identify(path) : std::nullopt;
}

std::string FileName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

FileRead ReadDataFile(const std::string& path) {
    FileStore* files = GetHost().files;
    if (!files)
        return {FileRead::Status::Unopenable, {}, "no file store", {}};
    return files->ReadFile(path, kMaxDataFileBytes);
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* reason) {
    std::string why = "no file store";
    FileStore* files = GetHost().files;
    const bool written = files && files->ReplaceFile(path, bytes, why);
    if (!written && reason)
        *reason = why;
    return written;
}

void RememberDataFile(const std::string& path, DataFileCondition condition, std::string reason) {
    RememberedFile file{condition, std::move(reason), IdentityNow(path)};
    std::lock_guard lock(g_rememberedMutex);
    g_remembered[path] = std::move(file);
}

std::optional<std::string> ReplacementConcern(const std::string& path) {
    RememberedFile file;
    {
        std::lock_guard lock(g_rememberedMutex);
        auto found = g_remembered.find(path);
        if (found == g_remembered.end())
            return std::nullopt;
        file = found->second;
    }
    switch (file.condition) {
        case DataFileCondition::Unreadable:
            return "it could not be read (" + file.reason + ")";
        case DataFileCondition::NothingRead:
            return file.reason;
        case DataFileCondition::LoadedWithMessage:
            return std::string("it was read only in part");
        case DataFileCondition::Missing:
        case DataFileCondition::Read:
            break;
    }
    if (IdentityNow(path) != file.identity)
        return std::string(file.identity ? "it changed since it was read"
                                         : "it was created since the data files were read");
    return std::nullopt;
}

bool ConsentToReplace(std::initializer_list<std::string> paths) {
    std::string refused;
    for (const std::string& path : paths) {
        std::optional<std::string> concern = ReplacementConcern(path);
        if (!concern)
            continue;
        std::string question = path + ": " + *concern +
                               ".\nReplace it with what Zorvane holds now?";
        if (ShowMessage(question, MessageButtons::YesNo, MessageIcon::Warning) !=
            MessageAnswer::Yes)
            refused += (refused.empty() ? "" : ", ") + FileName(path);
    }
    if (refused.empty())
        return true;
    ShowMessage("Nothing was saved: " + refused + " left as it is.", MessageButtons::Ok,
                MessageIcon::Information);
    return false;
}

void RememberDataFileSaved(const std::string& path) {
    RememberDataFile(path, DataFileCondition::Read);
}

void ForgetDataFiles() {
    std::lock_guard lock(g_rememberedMutex);
    g_remembered.clear();
}
