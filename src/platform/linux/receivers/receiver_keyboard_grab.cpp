/*
 * Keeps the keys that the kernel types for a receiver from reaching other programs. The lookup
 * goes from the LIRC device's number through sysfs to the rc device and lists the input nodes
 * below it; Take then opens and grabs each node. A grab lasts as long as its descriptor, so the
 * list of open descriptors is the whole record of what is held. Failures are not returned to the
 * caller: the user is told, and only when the kernel decodes a protocol.
 */
#include "platform/linux/receivers/receiver_keyboard_grab.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "core/message_host.h"

namespace fs = std::filesystem;

namespace {

// The input nodes told about as sending keys that could not be held back: each once per
// process. Written by whichever capture thread takes a receiver, under the mutex.
std::mutex g_toldMutex;
std::set<std::string> g_told;

// Empty when the file cannot be opened, which callers take like an empty file.
std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The entries of a folder whose names begin with prefix, sorted; none when it cannot be read.
std::vector<fs::path> EntriesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> entries;
    std::error_code error;
    // Errors go to the error code instead of being thrown: a folder that vanishes midway ends the
    // loop with the entries found so far.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename().string().starts_with(prefix))
            entries.push_back(entry->path());
    }
    // Directory order is unspecified. The sort is by text, so "event10" comes before "event2".
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The kernel marks the enabled protocols in brackets: "rc-5 [nec] rc-6 [lirc]".
bool DecodesAnyProtocol(const fs::path& protocolsFile) {
    std::istringstream words(FirstLine(protocolsFile));
    for (std::string word; words >> word;) {
        // "[lirc]" only passes raw timings on, so "rc-5 [lirc]" gives false, while "rc-5 [nec]
        // [lirc]" gives true at "[nec]".
        if (word.size() > 2 && word.front() == '[' && word.back() == ']' && word != "[lirc]")
            return true;
    }
    return false;
}

// The device, its name, the reason, the remedy.
std::string UngrabbableKeysMessage(const ReceiverRcDevice& receiver,
                                   const ReceiverInputDevice& input, const std::string& reason) {
    return "The receiver " + receiver.name + " (" + input.name +
           ") decodes presses itself and types their keys through " + input.node.string() +
           ", which Zorvane cannot hold back (" + reason +
           "): a press may act twice. To stop the kernel's own keys: ir-keytable -s " +
           receiver.name + " -p lirc";
}

void TellOnce(const ReceiverRcDevice& receiver, const ReceiverInputDevice& input, int error) {
    {
        // The lock covers only the set and is let go before the message, so showing it does not
        // hold up another capture thread.
        std::lock_guard lock(g_toldMutex);
        if (!g_told.insert(input.node.string()).second)
            return;
    }
    const std::string reason = error == EBUSY ? "another program holds it" : std::strerror(error);
    InformMessage(UngrabbableKeysMessage(receiver, input, reason), MessageIcon::Warning);
}

}  // namespace

fs::path CharDeviceSysFolder(const fs::path& sysFolder, dev_t device) {
    return sysFolder / "dev" / "char" /
           (std::to_string(major(device)) + ":" + std::to_string(minor(device)));
}

ReceiverRcDevice FindReceiverRcDevice(const fs::path& sysFolder, const fs::path& deviceFolder,
                                      dev_t lircDevice) {
    std::error_code error;
    // Resolving the links gives the real folder, whose last part is the rc device's name, such as
    // "rc0", and not "device".
    const fs::path rcFolder =
        fs::canonical(CharDeviceSysFolder(sysFolder, lircDevice) / "device", error);
    ReceiverRcDevice receiver;
    // Without a protocols file this is no rc device: the result has an empty name and no inputs,
    // and Take has nothing to do.
    if (error || !fs::exists(rcFolder / "protocols", error))
        return receiver;
    receiver.name = rcFolder.filename().string();
    receiver.decodes = DecodesAnyProtocol(rcFolder / "protocols");
    // Each rcN/inputM/eventK in sysfs becomes the node input/eventK in the device folder, with the
    // name read from inputM.
    for (const fs::path& input : EntriesStartingWith(rcFolder, "input")) {
        for (const fs::path& event : EntriesStartingWith(input, "event"))
            receiver.inputs.push_back(
                {deviceFolder / "input" / event.filename(), FirstLine(input / "name")});
    }
    return receiver;
}

void ReceiverKeyboardGrab::Take() {
    // Earlier grabs must go first: a grab belongs to one open descriptor, so a second Take would
    // otherwise find its own nodes busy.
    GiveBack();
    for (const ReceiverInputDevice& input : receiver_.inputs) {
        UniqueFd fd(open(input.node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (fd.Valid() && ioctl(fd.Get(), EVIOCGRAB, 1) == 0) {
            grabbed_.push_back(std::move(fd));
        } else if (receiver_.decodes) {
            // errno is passed on at once, before another call can change it; it comes from open or
            // from the grab, whichever failed.
            TellOnce(receiver_, input, errno);
        }
    }
}
