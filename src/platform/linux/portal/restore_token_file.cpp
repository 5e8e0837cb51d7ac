#include "platform/linux/portal/restore_token_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/unique_fd.h"
#include "platform/system_file_store.h"

namespace {

// Tokens are UUID-like strings; anything far longer is not one.
constexpr std::size_t kMaxTokenBytes = 1024;

std::string Trimmed(const std::string& text) {
    const char* space = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

std::string RestoreTokenFile::Read() const {
    FileRead read = SystemFileStore().ReadFile(path_, kMaxTokenBytes + 1);
    if (read.status != FileRead::Status::Read)
        return {};
    std::string text = Trimmed(read.bytes);
    if (text.size() > kMaxTokenBytes || text.find('\n') != std::string::npos)
        return {};
    return text;
}

bool RestoreTokenFile::Write(const std::string& token) const {
    // A replacement keeps the mode of the file it replaces: a first token finds one of 0600.
    UniqueFd made(open(path_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!made)
        return false;
    made = UniqueFd();
    SystemFileStore files;
    StagedFile staged;
    std::string reason;
    if (!files.StageFile(path_, token + '\n', staged, reason, ""))
        return false;
    // Before the token goes in place: the temporary file is renamed over the old one as it is.
    if (chmod(staged.temporary.c_str(), S_IRUSR | S_IWUSR) != 0 ||
        !files.RenameOver(staged.temporary, staged.target, reason)) {
        unlink(staged.temporary.c_str());
        return false;
    }
    return true;
}
