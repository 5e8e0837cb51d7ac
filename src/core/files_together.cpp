/*
 * Replaces several files as one step, using a marker file as a journal. A save stages all new
 * contents, keeps a second name or copy of each old file, writes the marker, and only then renames
 * the staged files over their targets. While the marker exists, FinishInterruptedSave can carry
 * the renames forward or put the old files back from the names it lists. The marker therefore has
 * to be written before the first rename and removed last.
 */
#include "core/files_together.h"

#include <filesystem>
#include <string_view>

#include "core/host.h"
#include "core/path_names.h"

namespace {

constexpr const char* kMarkerName = "Zorvane.saving";
constexpr std::string_view kMarkerHeader = "Zorvane save 1\n";
constexpr std::size_t kMaxMarkerBytes = 1u << 16;

// One file of a save: its staged contents and the second name of the file it replaces (empty
// when there was no file to replace).
struct Step {
    std::string target;
    std::string temporary;
    std::string aside;
};

std::string MarkerPath(const std::string& folder) {
    return folder + "/" + kMarkerName;
}

// Paths hold no NUL byte: it ends each field.
std::string MarkerText(const std::vector<Step>& steps) {
    // Two files give the header and six fields; a step with nothing to put back contributes an
    // empty third field.
    std::string text(kMarkerHeader);
    for (const Step& step : steps)
        for (const std::string* field : {&step.target, &step.temporary, &step.aside}) {
            text += *field;
            text += '\0';
        }
    return text;
}

std::optional<std::vector<Step>> ParseMarker(std::string_view text) {
    if (!text.starts_with(kMarkerHeader))
        return std::nullopt;
    text.remove_prefix(kMarkerHeader.size());
    std::vector<std::string> fields;
    while (!text.empty()) {
        std::size_t end = text.find('\0');
        // Each field must have its ending NUL, so a marker cut off inside a field is refused as a
        // whole.
        if (end == std::string_view::npos)
            return std::nullopt;
        fields.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (fields.empty() || fields.size() % 3 != 0)
        return std::nullopt;
    std::vector<Step> steps;
    for (std::size_t i = 0; i < fields.size(); i += 3) {
        // Only the third field may be empty: it means there was no old file.
        if (fields[i].empty() || fields[i + 1].empty())
            return std::nullopt;
        steps.push_back({fields[i], fields[i + 1], fields[i + 2]});
    }
    return steps;
}

// Needs a host with a file store; the pointer is not checked here.
FileStore& Files() {
    return *GetHost().files;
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

// A second name for the file the step replaces, so that it can be put back.
bool SetAside(Step& step, std::string& reason) {
    // The aside name stays empty, which tells PutBack to undo this step by removing the new file.
    if (!Exists(step.target))
        return true;
    step.aside = step.temporary + ".old";
    if (Files().LinkFile(step.target, step.aside, reason))
        return true;
    // A file system without hard links: a copy, staged like the new contents.
    FileRead old = Files().ReadFile(step.target, std::size_t(1) << 30);
    if (old.status != FileRead::Status::Read) {
        reason = "it cannot be kept while it is replaced (" + reason + ")";
        // Cleared because nothing was created under that name.
        step.aside.clear();
        return false;
    }
    StagedFile copy;
    if (!Files().StageFile(step.target, old.bytes, copy, reason)) {
        step.aside.clear();
        return false;
    }
    step.aside = copy.temporary;
    return true;
}

// Puts back the targets of the steps whose staged file was renamed over them.
bool PutBack(const std::vector<Step>& steps, std::size_t renamed, std::string& reason) {
    bool all = true;
    // Runs from the last renamed step to the first: with renamed at 2 it visits 1, then 0. The
    // test comes before the decrement takes effect, so the unsigned index is not used after
    // passing zero.
    for (std::size_t i = renamed; i-- > 0;) {
        const Step& step = steps[i];
        const bool back = step.aside.empty() ? Files().RemoveFile(step.target, reason)
                                             : Files().RenameOver(step.aside, step.target, reason);
        // A failure is noted but the loop goes on, so the other files still get their old contents
        // back.
        all = all && back;
    }
    return all;
}

void RemoveLeftovers(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        RemoveQuietly(step.temporary);
        RemoveQuietly(step.aside);
    }
}

std::string Names(const std::vector<Step>& steps) {
    std::string names;
    for (const Step& step : steps)
        names += (names.empty() ? "" : " and ") + FileNameOf(step.target);
    return names;
}

}  // namespace

std::optional<FailedFile> ReplaceFilesTogether(const std::string& folder,
                                               const std::vector<FileReplacement>& files) {
    std::vector<Step> steps;
    std::string reason;
    // Used only before the first rename, when no target has been touched, so deleting the staged
    // files and second names undoes everything.
    auto fail = [&](const std::string& path) {
        RemoveLeftovers(steps);
        return FailedFile{path, reason};
    };
    for (const FileReplacement& file : files) {
        StagedFile staged;
        if (!Files().StageFile(file.path, file.bytes, staged, reason))
            return fail(file.path);
        steps.push_back({staged.target, staged.temporary, {}});
    }
    // Must be complete before the marker is written, since the marker records the aside names.
    for (Step& step : steps)
        if (!SetAside(step, reason))
            return fail(step.target);
    const std::string marker = MarkerPath(folder);
    // From here on a killed save can be recovered, because the marker names everything needed to
    // go forward or back.
    if (!Files().ReplaceWhole(marker, MarkerText(steps), reason))
        return fail(marker);

    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (Files().RenameOver(steps[i].temporary, steps[i].target, reason))
            continue;
        // Holds the reason for the failed rename; the undo below reports into a separate string so
        // as not to overwrite it.
        const FailedFile failed{steps[i].target, reason};
        std::string ignored;
        // Steps 0 to i - 1 were renamed and step i was not. If one cannot be put back, the marker
        // and the remaining files stay for FinishInterruptedSave to use.
        if (PutBack(steps, i, ignored)) {
            RemoveLeftovers(steps);
            RemoveQuietly(marker);
        }
        return failed;
    }
    // The marker goes after these. If the program is killed in between, recovery finds no
    // temporaries left, takes every step as renamed and only cleans up.
    for (const Step& step : steps)
        RemoveQuietly(step.aside);
    RemoveQuietly(marker);
    return std::nullopt;
}

bool InterruptedSavePending(const std::string& folder) {
    return GetHost().files && Exists(MarkerPath(folder));
}

bool FinishInterruptedSave(const std::string& folder) {
    // A first look without the lock, so the usual case of no marker costs little. The marker is
    // read again once the lock is held.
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
    FileRead read = Files().ReadFile(marker, kMaxMarkerBytes);
    if (read.status == FileRead::Status::Missing)
        return true;  // another program finished it meanwhile
    // Stays empty both when the marker cannot be read and when its contents do not parse; the
    // message tells the two apart by whether there is a reason.
    std::optional<std::vector<Step>> steps;
    if (read.status == FileRead::Status::Read)
        steps = ParseMarker(read.bytes);
    if (!steps) {
        ShowMessage(marker + " names an interrupted save but cannot be used (" +
                        (read.reason.empty() ? std::string("not in its format") : read.reason) +
                        "): the data files were left as they are and may be out of step.",
                    MessageButtons::Ok, MessageIcon::Warning);
        return false;
    }

    std::string reason;
    std::size_t renamed = 0;
    bool forward = true;
    for (const Step& step : *steps) {
        // A missing temporary means this step was already renamed, so it is only counted. If a
        // save of two files was killed after the first rename, step 0 is counted, step 1 is
        // renamed now, and renamed ends at 2.
        if (Exists(step.temporary) && !Files().RenameOver(step.temporary, step.target, reason)) {
            forward = false;
            break;
        }
        ++renamed;
    }
    if (!forward) {
        // The targets renamed before (by the killed program or just now) go back.
        std::string undoReason;
        // With renamed at 1, only step 0 is put back; the target of the step that failed still has
        // its old contents.
        if (!PutBack(*steps, renamed, undoReason)) {
            ShowMessage("An interrupted save of " + Names(*steps) +
                            " could be neither finished nor undone (" + reason + "; " + undoReason +
                            "). " + marker + " stays, to be tried again.",
                        MessageButtons::Ok, MessageIcon::Error);
            return false;
        }
    }
    // Reached after finishing or after a full undo. Either way the targets agree, and the spare
    // files go before the marker that names them.
    RemoveLeftovers(*steps);
    std::string ignored;
    Files().RemoveFile(marker, ignored);
    ShowMessage(forward ? "A save of " + Names(*steps) +
                              " was interrupted; it has now been finished, so they are in step."
                        : "A save of " + Names(*steps) +
                              " was interrupted and could not be finished (" + reason +
                              "); they are back as they were before it.",
                MessageButtons::Ok, MessageIcon::Information);
    return true;
}

void RemoveStaleTemporaries(const std::string& folder) {
    // A pending save still needs its temporaries, so nothing is removed until it has been dealt
    // with.
    if (InterruptedSavePending(folder))
        return;
    namespace fs = std::filesystem;
    // Taken before the scan, so a file written after this moment is kept.
    const fs::file_time_type now = fs::file_time_type::clock::now();
    std::error_code error;
    // With the error argument, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(PathFromText(folder), error)) {
        const std::string name = TextOfPath(entry.path().filename());
        bool ours = false;
        // The leading dot and the dot after the name are both required: ".Zorvane.bin.x" matches,
        // while the data file "Zorvane.bin" does not.
        for (const char* dataFile : {"Remote.dat", "Zorvane.bin", "Zorvane.ini", kMarkerName})
            ours = ours || name.starts_with("." + std::string(dataFile) + ".");
        std::error_code ignored;
        if (ours && entry.is_regular_file(ignored) && entry.last_write_time(ignored) < now)
            fs::remove(entry.path(), ignored);
    }
}
