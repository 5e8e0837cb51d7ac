#include "core/files_together.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "core/file_store.h"
#include "core/host.h"
#include "core/message_host.h"
#include "core/path_names.h"

namespace {

constexpr const char* kMarkerName = "Zorvane.saving";
constexpr std::string_view kMarkerHeader = "Zorvane save 2\n";
constexpr std::size_t kMaxMarkerBytes = 1u << 16;
// The data files are far smaller; a file to compare is read up to this size.
constexpr std::size_t kMaxComparedBytes = std::size_t(1) << 30;

// One file of a save, each name a plain file name of the marker's folder: the file it replaces,
// its staged new contents, the second name of the old file (empty when there was none), and what
// tells the new contents: their size and hash.
struct Step {
    std::string target;
    std::string temporary;
    std::string aside;
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
};

// FNV-1a: enough to tell the new contents of a file from its old ones.
std::uint64_t HashOf(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Needs a host with a file store; the pointer is not checked here.
FileStore& Files() {
    return *GetHost().files;
}

std::string PathIn(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

std::string MarkerPath(const std::string& folder) {
    return PathIn(folder, kMarkerName);
}

bool Exists(const std::string& path) {
    return Files().Identify(path).has_value();
}

// Used where a missing file is normal, such as a temporary that has already been renamed. An empty
// path is skipped because a step may have no second name.
void RemoveQuietly(const std::string& path) {
    std::string ignored;
    if (!path.empty())
        Files().RemoveFile(path, ignored);
}

bool InFolder(const std::string& path, const std::string& folder) {
    std::string prefix = FolderPrefixOf(path);
    if (!prefix.empty())
        prefix.pop_back();
    return prefix == folder;
}

// A name our writer gives a staged file of `target`: ".TARGET.zvtmp-XXXXXX", with ".old" for the
// second name of the file it replaces when `old` is set.
bool IsStagedName(std::string_view name, std::string_view target, bool old) {
    const std::string prefix = "." + std::string(target) + ".zvtmp-";
    if (old) {
        if (!name.ends_with(".old"))
            return false;
        name.remove_suffix(4);
    }
    if (!name.starts_with(prefix) || name.size() != prefix.size() + 6)
        return false;
    return std::all_of(name.begin() + prefix.size(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string_view::npos;
}

bool IsValidStep(const Step& step) {
    return IsPlainName(step.target) && IsStagedName(step.temporary, step.target, false) &&
           (step.aside.empty() || IsStagedName(step.aside, step.target, true) ||
            IsStagedName(step.aside, step.target, false));
}

// Names hold no NUL byte: it ends each field.
std::string MarkerText(const std::vector<Step>& steps) {
    std::string text(kMarkerHeader);
    for (const Step& step : steps) {
        for (const std::string* field : {&step.target, &step.temporary, &step.aside}) {
            text += *field;
            text += '\0';
        }
        text += std::to_string(step.size) + '\0' + std::to_string(step.hash) + '\0';
    }
    return text;
}

std::optional<std::uint64_t> NumberOf(const std::string& text) {
    if (text.empty() || text.size() > 20 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoull(text);
}

std::optional<std::vector<Step>> ParseMarker(std::string_view text) {
    if (!text.starts_with(kMarkerHeader))
        return std::nullopt;
    text.remove_prefix(kMarkerHeader.size());
    std::vector<std::string> fields;
    while (!text.empty()) {
        std::size_t end = text.find('\0');
        if (end == std::string_view::npos)
            return std::nullopt;
        fields.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (fields.empty() || fields.size() % 5 != 0)
        return std::nullopt;
    std::vector<Step> steps;
    for (std::size_t i = 0; i < fields.size(); i += 5) {
        std::optional<std::uint64_t> size = NumberOf(fields[i + 3]);
        std::optional<std::uint64_t> hash = NumberOf(fields[i + 4]);
        Step step{fields[i], fields[i + 1], fields[i + 2], size.value_or(0), hash.value_or(0)};
        if (!size || !hash || !IsValidStep(step))
            return std::nullopt;
        steps.push_back(std::move(step));
    }
    return steps;
}

// A second name for the file the step replaces, so that it can be put back.
bool SetAside(const std::string& folder, Step& step, std::string& reason) {
    const std::string target = PathIn(folder, step.target);
    if (!Exists(target))
        return true;
    step.aside = step.temporary + ".old";
    if (Files().LinkFile(target, PathIn(folder, step.aside), reason))
        return true;
    // A file system without hard links: a copy, staged like the new contents.
    FileRead old = Files().ReadFile(target, kMaxComparedBytes);
    if (old.status != FileRead::Status::Read) {
        reason = "it cannot be kept while it is replaced (" + reason + ")";
        step.aside.clear();
        return false;
    }
    StagedFile copy;
    if (!Files().StageFile(target, old.bytes, copy, reason)) {
        step.aside.clear();
        return false;
    }
    step.aside = FileNameOf(copy.temporary);
    return true;
}

// Puts back the targets of the steps whose staged file was renamed over them.
bool PutBack(const std::string& folder, const std::vector<Step>& steps, std::size_t renamed,
             std::string& reason) {
    bool all = true;
    for (std::size_t i = renamed; i-- > 0;) {
        const Step& step = steps[i];
        const std::string target = PathIn(folder, step.target);
        const bool back = step.aside.empty()
                              ? Files().RemoveFile(target, reason)
                              : Files().RenameOver(PathIn(folder, step.aside), target, reason);
        all = all && back;
    }
    return all;
}

void RemoveLeftovers(const std::string& folder, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        RemoveQuietly(PathIn(folder, step.temporary));
        if (!step.aside.empty())
            RemoveQuietly(PathIn(folder, step.aside));
    }
}

std::string Names(const std::vector<Step>& steps) {
    std::string names;
    for (const Step& step : steps)
        names += (names.empty() ? "" : " and ") + step.target;
    return names;
}

// The first of the files that exists: new files and the marker get its permissions, never the
// system's default ones, which may be wider.
std::string PermissionsOf(const std::vector<FileReplacement>& files) {
    for (const FileReplacement& file : files)
        if (Exists(file.path))
            return file.path;
    return {};
}

}  // namespace

std::optional<FailedFile> ReplaceFilesTogether(const std::string& folder,
                                               const std::vector<FileReplacement>& files) {
    const std::string permissions = PermissionsOf(files);
    std::vector<StagedFile> outside;
    std::vector<Step> steps;
    std::string reason;
    auto fail = [&](const std::string& path) {
        for (const StagedFile& staged : outside)
            RemoveQuietly(staged.temporary);
        RemoveLeftovers(folder, steps);
        return FailedFile{path, reason};
    };
    for (const FileReplacement& file : files) {
        StagedFile staged;
        if (!Files().StageFile(file.path, file.bytes, staged, reason, permissions))
            return fail(file.path);
        if (InFolder(staged.target, folder) && InFolder(staged.temporary, folder))
            steps.push_back({FileNameOf(staged.target),
                             FileNameOf(staged.temporary),
                             {},
                             file.bytes.size(),
                             HashOf(file.bytes)});
        else
            outside.push_back(staged);
    }
    // A file outside the folder (saved elsewhere, or a data file that is a link to another
    // folder) cannot be named by the marker: it is replaced whole, before the others.
    for (std::size_t i = 0; i < outside.size(); ++i)
        if (!Files().RenameOver(outside[i].temporary, outside[i].target, reason)) {
            outside.erase(outside.begin(), outside.begin() + static_cast<std::ptrdiff_t>(i));
            return fail(outside.front().target);
        }
    outside.clear();
    if (steps.empty())
        return std::nullopt;
    for (Step& step : steps)
        if (!SetAside(folder, step, reason))
            return fail(PathIn(folder, step.target));
    const std::string marker = MarkerPath(folder);
    StagedFile markerFile;
    if (!Files().StageFile(marker, MarkerText(steps), markerFile, reason, permissions) ||
        !Files().RenameOver(markerFile.temporary, marker, reason)) {
        RemoveQuietly(markerFile.temporary);
        return fail(marker);
    }

    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (Files().RenameOver(PathIn(folder, steps[i].temporary), PathIn(folder, steps[i].target),
                               reason))
            continue;
        const FailedFile failed{PathIn(folder, steps[i].target), reason};
        std::string ignored;
        if (PutBack(folder, steps, i, ignored)) {
            RemoveLeftovers(folder, steps);
            RemoveQuietly(marker);
        }
        return failed;
    }
    for (const Step& step : steps)
        if (!step.aside.empty())
            RemoveQuietly(PathIn(folder, step.aside));
    RemoveQuietly(marker);
    return std::nullopt;
}

bool InterruptedSavePending(const std::string& folder) {
    return GetHost().files && Exists(MarkerPath(folder));
}

namespace {

// Whether the file holds the step's new contents.
bool HoldsNewContents(const std::string& path, const Step& step) {
    std::optional<FileIdentity> identity = Files().Identify(path);
    if (!identity || identity->size != step.size)
        return false;
    FileRead read = Files().ReadFile(path, kMaxComparedBytes);
    return read.status == FileRead::Status::Read && HashOf(read.bytes) == step.hash;
}

// Whether any name of the steps is a symbolic link: recovery renames and removes only files it
// made.
bool NamesALink(const std::string& folder, const std::vector<Step>& steps) {
    for (const Step& step : steps)
        for (const std::string* name : {&step.target, &step.temporary, &step.aside})
            if (!name->empty() && Files().IsSymbolicLink(PathIn(folder, *name)))
                return true;
    return false;
}

void CannotBeUsed(const std::string& marker, const std::string& why) {
    ShowMessage(marker + " names an interrupted save but cannot be used (" + why +
                    "): the data files were left as they are and may be out of step.",
                MessageButtons::Ok, MessageIcon::Warning);
}

// The save goes forward when every file holds its new contents or its staged file is still
// there; otherwise it is undone: the files that were renamed go back. Which it is, is read from
// the files as they are, wherever the folder now lies.
bool Recover(const std::string& folder, const std::string& marker, const std::vector<Step>& steps) {
    std::vector<bool> renamed, staged;
    for (const Step& step : steps) {
        renamed.push_back(HoldsNewContents(PathIn(folder, step.target), step));
        staged.push_back(!renamed.back() && HoldsNewContents(PathIn(folder, step.temporary), step));
    }
    bool forward = true;
    for (std::size_t i = 0; i < steps.size(); ++i)
        forward = forward && (renamed[i] || staged[i]);

    std::string reason;
    if (forward) {
        for (std::size_t i = 0; i < steps.size() && forward; ++i)
            if (staged[i])
                forward = Files().RenameOver(PathIn(folder, steps[i].temporary),
                                             PathIn(folder, steps[i].target), reason);
        if (forward)
            for (std::size_t i = 0; i < steps.size(); ++i)
                renamed[i] = true;
        else
            for (std::size_t i = 0; i < steps.size(); ++i)
                renamed[i] = HoldsNewContents(PathIn(folder, steps[i].target), steps[i]);
    } else {
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (!renamed[i] && !staged[i]) {
                reason = "the new copy of " + steps[i].target + " is gone";
                break;
            }
    }
    if (!forward) {
        std::string undoReason;
        bool undone = true;
        for (std::size_t i = steps.size(); i-- > 0;)
            if (renamed[i]) {
                std::vector<Step> one{steps[i]};
                undone = PutBack(folder, one, 1, undoReason) && undone;
            }
        if (!undone) {
            ShowMessage("An interrupted save of " + Names(steps) +
                            " could be neither finished nor undone (" + reason + "; " + undoReason +
                            "). " + marker + " stays, to be tried again.",
                        MessageButtons::Ok, MessageIcon::Error);
            return false;
        }
    }
    RemoveLeftovers(folder, steps);
    RemoveQuietly(marker);
    ShowMessage(forward
                    ? "A save of " + Names(steps) +
                          " was interrupted; it has now been finished, so they are in step."
                    : "A save of " + Names(steps) + " was interrupted and could not be finished (" +
                          reason + "); they are back as they were before it.",
                MessageButtons::Ok, MessageIcon::Information);
    return true;
}

}  // namespace

bool FinishInterruptedSave(const std::string& folder) {
    if (!InterruptedSavePending(folder))
        return true;
    const std::string marker = MarkerPath(folder);
    std::string lockProblem;
    std::unique_ptr<FolderLock> lock = Files().LockFolder(folder, lockProblem);
    if (!lock) {
        ShowMessage("An interrupted save in " + folder + " could not be finished\n" + lockProblem,
                    MessageButtons::Ok, MessageIcon::Warning);
        return false;
    }
    if (Files().IsSymbolicLink(marker)) {
        CannotBeUsed(marker, "it is a symbolic link");
        return false;
    }
    FileRead read = Files().ReadFile(marker, kMaxMarkerBytes);
    if (read.status == FileRead::Status::Missing)
        return true;  // another program finished it meanwhile
    std::optional<std::vector<Step>> steps;
    if (read.status == FileRead::Status::Read)
        steps = ParseMarker(read.bytes);
    if (!steps) {
        CannotBeUsed(marker, read.reason.empty()
                                 ? std::string("not in its format: it names files of its own "
                                               "folder only, as this program writes them")
                                 : read.reason);
        return false;
    }
    if (NamesALink(folder, *steps)) {
        CannotBeUsed(marker, "it names a symbolic link");
        return false;
    }
    return Recover(folder, marker, *steps);
}

bool IsTemporaryOfOurs(std::string_view name) {
    // ".TARGET.zvtmp-XXXXXX" or the same with ".old".
    if (!name.starts_with("."))
        return false;
    const std::size_t mark = name.rfind(".zvtmp-");
    if (mark == std::string_view::npos || mark < 2)
        return false;
    const std::string target(name.substr(1, mark - 1));
    return IsStagedName(name, target, false) || IsStagedName(name, target, true);
}

void RemoveStaleTemporaries(const std::string& folder) {
    if (InterruptedSavePending(folder))
        return;
    namespace fs = std::filesystem;
    const fs::file_time_type now = fs::file_time_type::clock::now();
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(PathFromText(folder), error)) {
        const std::string name = TextOfPath(entry.path().filename());
        std::error_code ignored;
        if (IsTemporaryOfOurs(name) && entry.is_regular_file(ignored) &&
            !entry.is_symlink(ignored) && entry.last_write_time(ignored) < now)
            fs::remove(entry.path(), ignored);
    }
}
