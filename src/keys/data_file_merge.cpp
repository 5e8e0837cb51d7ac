/*
 * Merges three versions of the data files: the common base, ours, and theirs. SnapshotOfBytes
 * parses the bytes of one version, and MergeDataFiles compares three such snapshots. When both
 * sides changed, Joining handles keys and command slots first; JoinAdditions then handles group
 * windows and the socket setting, because these may name groups that Joining has just appended.
 * Only additions to the keys and slots can be joined, and anything else ends in a conflict text.
 * The snapshots are only read: the result is a DataMerge that lists what to append, fill or set in
 * ours.
 */
#include "keys/data_file_merge.h"

#include <set>
#include <utility>

#include "commands/command_additions_file.h"
#include "keys/learned_presses.h"

namespace {

using SlotOfGroup = std::pair<std::string, int>;  // group name, slot

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// Gives the first match, so the answer is unambiguous only where the names are known to differ.
std::optional<int> IndexOfName(const std::vector<std::string>& names, const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return std::nullopt;
}

std::vector<std::string> KeyNames(const DataSnapshot& snapshot) {
    std::vector<std::string> names;
    for (const KeyInFile& key : snapshot.keys)
        names.push_back(key.name);
    return names;
}

// Gives the first name that repeats an earlier one.
std::optional<std::string> DuplicateName(const std::vector<std::string>& names) {
    std::set<std::string> seen;
    for (const std::string& name : names)
        if (!seen.insert(name).second)
            return name;
    return std::nullopt;
}

// Compares the three versions and collects theirs' additions into the merge; each step gives
// the conflict it found, none when theirs' changes may be joined so far.
class Joining {
  public:
    // Keeps references only, so the snapshots and the merge must outlive the object. Steps write
    // into the merge as they go; after a conflict it is left half filled and MergeDataFiles
    // discards it.
    Joining(const DataSnapshot& base, const DataSnapshot& ours, const DataSnapshot& theirs,
            DataMerge& merge)
        : base_(base), ours_(ours), theirs_(theirs), merge_(merge) {}

    // The order matters. Unique names make the later lookups by name unambiguous, KeysOnlyAppended
    // proves that theirs begins with the base's keys, which MapTheirKeys relies on, and AddedSlots
    // reads baseSlots_ and keyPlaces_, filled by the two steps before it.
    std::optional<std::string> Run() {
        if (std::optional<std::string> conflict = NamesApart())
            return conflict;
        if (std::optional<std::string> conflict = KeysOnlyAppended())
            return conflict;
        if (std::optional<std::string> conflict = BaseSlotsKept())
            return conflict;
        if (std::optional<std::string> conflict = MapTheirKeys())
            return conflict;
        return AddedSlots();
    }

  private:
    // Names are what the versions are compared by.
    std::optional<std::string> NamesApart() const {
        for (const DataSnapshot* version : {&base_, &ours_, &theirs_}) {
            if (std::optional<std::string> name = DuplicateName(KeyNames(*version)))
                return "two keys are named " + Quoted(*name);
            if (std::optional<std::string> name = DuplicateName(version->groups))
                return "two groups are named " + Quoted(*name);
        }
        return std::nullopt;
    }

    // A slot number is a key's index, so each base key must stand unchanged at the same index in
    // theirs. With base A, B, C and theirs A, C, index 1 holds C instead of B; B is found nowhere
    // in theirs, so its deletion is reported.
    std::optional<std::string> KeysOnlyAppended() const {
        for (std::size_t k = 0; k < base_.keys.size(); ++k) {
            if (k < theirs_.keys.size() && theirs_.keys[k] == base_.keys[k])
                continue;
            const std::string& name = base_.keys[k].name;
            if (!IndexOfName(KeyNames(theirs_), name))
                return "key " + Quoted(name) +
                       " was deleted there, which moves the slots of the keys after it";
            return "key " + Quoted(name) + " was changed or moved there";
        }
        return std::nullopt;
    }

    // Words the subject of a conflict text. A record whose commandInUse is 1 goes by its entry
    // name, any other by its key; the key name stored in the entry serves when the slot lies
    // beyond theirs' keys.
    std::string Describe(const CommandEntry& entry, const std::string& group, int slot) const {
        if (entry.commandInUse == 1)
            return "entry " + Quoted(entry.entryName) + " in group " + Quoted(group);
        const std::string key = slot < static_cast<int>(theirs_.keys.size())
                                    ? theirs_.keys[static_cast<std::size_t>(slot)].name
                                    : entry.keyName;
        return "the port mapping of key " + Quoted(key) + " in group " + Quoted(group);
    }

    // Every record of the base must still be in theirs with an equal entry. Records are matched by
    // group name and slot, not by group number, since the same group may have another number in
    // each version.
    std::optional<std::string> BaseSlotsKept() {
        std::map<SlotOfGroup, const CommandEntry*> theirs;
        for (const CommandRecordInFile& record : theirs_.records)
            theirs[{theirs_.groups[record.group], record.slot}] = &record.entry;
        for (const CommandRecordInFile& record : base_.records) {
            const SlotOfGroup place{base_.groups[record.group], record.slot};
            // Remembered for AddedSlots, which treats a record of theirs outside this set as new.
            baseSlots_.insert(place);
            auto found = theirs.find(place);
            if (found == theirs.end() || !(*found->second == record.entry))
                return Describe(record.entry, place.first, record.slot) +
                       " was changed or deleted there";
        }
        return std::nullopt;
    }

    // Where each of theirs' keys is among ours: -1 for a key of the base that ours deleted.
    std::optional<std::string> MapTheirKeys() {
        const std::vector<std::string> ourNames = KeyNames(ours_);
        for (std::size_t k = 0; k < theirs_.keys.size(); ++k) {
            const KeyInFile& key = theirs_.keys[k];
            std::optional<int> ours = IndexOfName(ourNames, key.name);
            // KeysOnlyAppended has shown that this is a base key, so only its present place in
            // ours matters. It may have moved there, or be gone.
            if (k < base_.keys.size()) {
                keyPlaces_.push_back(ours.value_or(-1));
                continue;
            }
            // A key learned on both sides is one key if the durations agree too; then ours is used
            // and nothing is appended.
            if (ours && ours_.keys[static_cast<std::size_t>(*ours)].durations != key.durations)
                return "key " + Quoted(key.name) +
                       " was learned here and there, from different presses";
            if (!ours) {
                // New keys go behind ours and those already collected: with 10 keys in ours and 2
                // to append, the next gets index 12.
                ours = static_cast<int>(ours_.keys.size() + merge_.keysToAppend.size());
                merge_.keysToAppend.push_back(key);
            }
            keyPlaces_.push_back(*ours);
        }
        return std::nullopt;
    }

    // The position among ours of theirs' group, a new one appended when ours has none.
    std::optional<int> GroupPlace(const std::string& name) {
        if (std::optional<int> group = IndexOfName(ours_.groups, name))
            return group;
        std::optional<int> added = IndexOfName(merge_.groupsToAppend, name);
        if (!added) {
            // Groups already waiting to be appended count towards the limit as well.
            if (ours_.groups.size() + merge_.groupsToAppend.size() == kGroupCount)
                return std::nullopt;
            added = static_cast<int>(merge_.groupsToAppend.size());
            merge_.groupsToAppend.push_back(name);
        }
        // Appended groups are numbered on from ours: with 3 groups in ours, the second appended
        // one (index 1) becomes group 4.
        return static_cast<int>(ours_.groups.size()) + *added;
    }

    // Why ours' group cannot take the entry in the slot; none when it can (or holds it already).
    std::optional<std::string> SlotTaken(int group, int slot, const CommandEntry& entry,
                                         const std::string& description, bool& alreadyThere) {
        // A group that is only about to be appended has no records in ours, so the loop finds
        // nothing and the slot is free.
        for (const CommandRecordInFile& record : ours_.records) {
            if (record.group != group)
                continue;
            if (record.slot == slot) {
                // An equal entry in the same slot is no conflict, but alreadyThere tells the
                // caller not to fill the slot again.
                alreadyThere = record.entry == entry;
                if (!alreadyThere)
                    return description + " was added there, in a slot filled here too";
                return std::nullopt;
            }
            // The slot may be free and the entry still refused: the same entry name in use at
            // another slot of this group is a conflict.
            if (entry.commandInUse == 1 && record.entry.commandInUse == 1 &&
                record.entry.entryName == entry.entryName)
                return description + " was added there and here, for other keys";
        }
        return std::nullopt;
    }

    // Turns each record that theirs added into a slot to fill in ours, translating both its slot
    // and its group number.
    std::optional<std::string> AddedSlots() {
        for (const CommandRecordInFile& record : theirs_.records) {
            const std::string& groupName = theirs_.groups[record.group];
            // BaseSlotsKept found this record unchanged in theirs, so whatever ours did with the
            // slot stands.
            if (baseSlots_.count({groupName, record.slot}))
                continue;
            const std::string description = Describe(record.entry, groupName, record.slot);
            if (record.slot >= static_cast<int>(keyPlaces_.size()))
                return description + " was added there for a slot that has no key";
            // If the base has 10 keys, theirs adds one at index 10 and ours has deleted one, the
            // new key lands at index 9 in ours, and slot 10 there becomes slot 9 here.
            const int slot = keyPlaces_[static_cast<std::size_t>(record.slot)];
            if (slot < 0)
                return description + " was added there, for a key deleted here";
            if (slot >= kSlotCount)
                return description + " was added there, for a key that has no slot here (" +
                       std::to_string(kSlotCount) + " keys at most)";
            // Asked last because it may append a group. A newly appended group has no taken slots,
            // so the entry that caused it is certain to be filled in below.
            const std::optional<int> group = GroupPlace(groupName);
            if (!group)
                return description + " was added there, in a group that has no place here (" +
                       std::to_string(kGroupCount) + " groups at most)";
            bool alreadyThere = false;
            if (std::optional<std::string> taken =
                    SlotTaken(*group, slot, record.entry, description, alreadyThere))
                return taken;
            if (!alreadyThere)
                merge_.slotsToFill.push_back({*group, slot, record.entry});
        }
        return std::nullopt;
    }

    const DataSnapshot& base_;
    const DataSnapshot& ours_;
    const DataSnapshot& theirs_;
    DataMerge& merge_;
    // The places filled in the base, by group name and slot.
    std::set<SlotOfGroup> baseSlots_;
    std::vector<int> keyPlaces_;  // by theirs' key index
};

// ---- The additions ----

using GroupOfName = std::pair<std::string, int>;  // name, occurrence: as Zorvane.extra names it

// The list of windows may be shorter than the list of groups; a group beyond its end has the
// default window, meaning none.
GroupWindow WindowAt(const DataSnapshot& snapshot, std::size_t group) {
    return group < snapshot.groupWindows.size() ? snapshot.groupWindows[group] : GroupWindow{};
}

// Counts occurrences from 1: among "TV", "DVD", "TV", the group at index 2 is {"TV", 2}.
GroupOfName NameOfGroup(const std::vector<std::string>& groups, std::size_t group) {
    int occurrence = 1;
    for (std::size_t before = 0; before < group; ++before)
        occurrence += groups[before] == groups[group] ? 1 : 0;
    return {groups[group], occurrence};
}

// The reverse of NameOfGroup. The count goes up only on a matching name, because && skips the
// increment otherwise.
std::optional<int> PositionOfGroup(const std::vector<std::string>& groups,
                                   const GroupOfName& name) {
    int seen = 0;
    for (std::size_t group = 0; group < groups.size(); ++group)
        if (groups[group] == name.first && ++seen == name.second)
            return static_cast<int>(group);
    return std::nullopt;
}

// The groups that follow a window, with their windows.
std::map<GroupOfName, GroupWindow> WindowsOfGroups(const DataSnapshot& snapshot) {
    // Groups with the default window are left out, and WindowIn gives the default for a missing
    // name. A group without a window therefore compares equal to a group that does not exist.
    std::map<GroupOfName, GroupWindow> windows;
    for (std::size_t group = 0; group < snapshot.groups.size(); ++group)
        if (WindowAt(snapshot, group) != GroupWindow{})
            windows[NameOfGroup(snapshot.groups, group)] = WindowAt(snapshot, group);
    return windows;
}

GroupWindow WindowIn(const std::map<GroupOfName, GroupWindow>& windows, const GroupOfName& name) {
    auto found = windows.find(name);
    return found == windows.end() ? GroupWindow{} : found->second;
}

// The position among ours of theirs' group: ours' own or one the merge appends.
std::optional<int> OurPlace(const DataSnapshot& ours, const DataMerge& merge,
                            const GroupOfName& name) {
    if (std::optional<int> group = PositionOfGroup(ours.groups, name))
        return group;
    // GroupPlace appends a name only once, so a second or later occurrence cannot be among the
    // appended groups.
    if (name.second != 1)
        return std::nullopt;
    if (std::optional<int> added = IndexOfName(merge.groupsToAppend, name.first))
        return static_cast<int>(ours.groups.size()) + *added;
    return std::nullopt;
}

// Theirs' group windows and socket setting into the merge, after the slots' join (whose new
// groups they may name); the conflict, none when they may be joined.
std::optional<std::string> JoinAdditions(const DataSnapshot& base, const DataSnapshot& ours,
                                         const DataSnapshot& theirs, DataMerge& merge) {
    const std::map<GroupOfName, GroupWindow> baseWindows = WindowsOfGroups(base);
    const std::map<GroupOfName, GroupWindow> ourWindows = WindowsOfGroups(ours);
    for (std::size_t group = 0; group < theirs.groups.size(); ++group) {
        // Joining refuses repeated group names, but it is skipped when theirs brings no slot
        // changes of its own, so the occurrence is needed to tell such groups apart.
        const GroupOfName name = NameOfGroup(theirs.groups, group);
        const GroupWindow window = WindowAt(theirs, group);
        const GroupWindow baseWindow = WindowIn(baseWindows, name);
        // Theirs left this window as it was in the base, so ours stays, changed or not.
        if (window == baseWindow)
            continue;
        const std::string description = "the window group " + Quoted(name.first) + " follows";
        const std::optional<int> place = OurPlace(ours, merge, name);
        if (!place)
            return description + " was changed there, in a group deleted here";
        const GroupWindow ourWindow = WindowIn(ourWindows, name);
        // Both sides made the same change, so there is nothing to set.
        if (ourWindow == window)
            continue;
        if (ourWindow != baseWindow)
            return description + " was changed here and there";
        merge.windowsToSet.push_back({*place, window});
    }
    // The same three-way rule as for the windows: theirs' setting is taken only if theirs changed
    // it and ours did not, and equal changes need no action.
    if (theirs.lircdSocket != base.lircdSocket && ours.lircdSocket != theirs.lircdSocket) {
        if (ours.lircdSocket != base.lircdSocket)
            return "the lircd socket setting was changed here and there";
        merge.lircdSocket = theirs.lircdSocket;
    }
    return std::nullopt;
}

// The group windows and the entries' group actions of Zorvane.extra, as a load gives them to
// the table of the snapshot.
void AddAdditions(const CommandAdditionsInFile& additions, DataSnapshot& snapshot) {
    snapshot.lircdSocket = additions.socket;
    // Sized by the groups, so the caller must have filled in the groups and records before this.
    snapshot.groupWindows.assign(snapshot.groups.size(), GroupWindow{});
    for (const GroupAdditionsInFile& section : additions.groups) {
        const std::optional<int> group =
            PositionOfGroup(snapshot.groups, {section.name, section.occurrence});
        // A section whose group is not in the table is dropped without an error.
        if (!group)
            continue;
        snapshot.groupWindows[static_cast<std::size_t>(*group)] = section.window;
        // Each action goes to the first entry in use with that name in the group. The search ends
        // there even if that entry takes no group action.
        for (const auto& [entryName, action] : section.entries)
            for (CommandRecordInFile& record : snapshot.records)
                if (record.group == *group && record.entry.commandInUse == 1 &&
                    record.entry.entryName == entryName) {
                    if (TakesGroupAction(record.entry))
                        record.entry.groupAction = action;
                    break;
                }
    }
}

}  // namespace

// Gives none when the keys, the table or the additions cannot be read. Only a fault in the
// additions is described in `problem`, which may be null; the other two leave it untouched.
std::optional<DataSnapshot> SnapshotOfBytes(const DataFileBytes& bytes, std::string* problem) {
    std::optional<std::vector<KeyInFile>> keys = KeysOfFileBytes(bytes.keys);
    if (!keys)
        return std::nullopt;
    DataSnapshot snapshot;
    snapshot.keys = std::move(*keys);
    if (!bytes.table.empty()) {  // an empty table is no file at all
        std::optional<CommandTableInFile> table = CommandTableOfFileBytes(bytes.table);
        if (!table)
            return std::nullopt;
        snapshot.activeGroup = table->activeGroup;
        snapshot.records = std::move(table->records);
    }
    // Group names are stored in the records, so the list grows to the highest group number met: a
    // record of group 4 makes it five long. A number without records keeps an empty name.
    for (const CommandRecordInFile& record : snapshot.records) {
        if (record.group >= static_cast<int>(snapshot.groups.size()))
            snapshot.groups.resize(static_cast<std::size_t>(record.group) + 1);
        snapshot.groups[static_cast<std::size_t>(record.group)] = record.entry.groupName;
    }
    if (bytes.presses)
        snapshot.presses = PressesOfFileBytes(*bytes.presses);
    CommandAdditionsInFile additions;
    if (std::optional<AdditionsProblem> wrong = CommandAdditionsOfText(bytes.extra, additions)) {
        if (problem)
            *problem = AdditionsProblemText(*wrong);
        return std::nullopt;
    }
    // Needs the groups and records completed above, since it finds both by name.
    AddAdditions(additions, snapshot);
    return snapshot;
}

bool SameKeysAndSlots(const DataSnapshot& one, const DataSnapshot& other) {
    return one.keys == other.keys && one.records == other.records;
}

// The active group and the presses are not compared, so versions that differ only in these count
// as the same.
bool SameData(const DataSnapshot& one, const DataSnapshot& other) {
    return SameKeysAndSlots(one, other) && one.lircdSocket == other.lircdSocket &&
           WindowsOfGroups(one) == WindowsOfGroups(other);
}

DataMerge MergeDataFiles(const DataSnapshot& base, const DataSnapshot& ours,
                         const DataSnapshot& theirs) {
    DataMerge merge;
    // Theirs has nothing that ours lacks, or never changed, so the merge keeps its default
    // outcome.
    if (SameData(theirs, ours) || SameData(theirs, base))
        return merge;
    if (SameData(ours, base)) {
        merge.outcome = DataMerge::Outcome::TakeTheirs;
        // Theirs is taken whole, but a group switch made only in ours survives: with base 2,
        // theirs 2 and ours 3, the active group stays 3.
        if (theirs.activeGroup == base.activeGroup)
            merge.activeGroup = ours.activeGroup;
        return merge;
    }
    // The keys and slots need joining only if theirs differs from both others. Otherwise just the
    // windows and the socket remain to be compared.
    const bool theirSlots = !SameKeysAndSlots(theirs, ours) && !SameKeysAndSlots(theirs, base);
    std::optional<std::string> conflict =
        theirSlots ? Joining(base, ours, theirs, merge).Run() : std::nullopt;
    if (!conflict)
        conflict = JoinAdditions(base, ours, theirs, merge);
    if (conflict) {
        // Drops whatever was collected before the conflict, so that no partial join reaches the
        // caller.
        merge = DataMerge{};
        merge.outcome = DataMerge::Outcome::Conflict;
        merge.conflict = std::move(*conflict);
        return merge;
    }
    // Appended groups need no test of their own, as each comes with a slot to fill. If nothing was
    // collected, for example because ours already holds all of theirs' additions, the default
    // outcome stays.
    if (!merge.keysToAppend.empty() || !merge.slotsToFill.empty() || !merge.windowsToSet.empty() ||
        merge.lircdSocket)
        merge.outcome = DataMerge::Outcome::Join;
    return merge;
}
