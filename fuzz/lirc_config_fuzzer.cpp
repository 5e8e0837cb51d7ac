// Reads any bytes as a LIRC remote configuration (lircd.conf). A configuration is taken whole or
// refused with a message that names its line; every button of a configuration taken encodes as a
// press from pulse to pulse, or says why it cannot, and imports under a name the key file can
// carry.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "keys/key_file.h"
#include "keys/key_library.h"
#include "keys/key_names.h"
#include "keys/lirc_encoder.h"
#include "keys/lirc_import.h"

namespace {

bool FitsBits(std::uint64_t value, int bits) {
    return bits >= 64 || value >> bits == 0;
}

void CheckRemote(const LircRemoteConfig& remote) {
    Require(!remote.name.empty(), "a remote has a name");
    Require(remote.FrameBits() <= 64, "a frame has at most 64 bits");
    for (const LircCode& code : remote.codes) {
        Require(!code.name.empty(), "a button has a name");
        if (code.IsRaw())
            Require(code.raw.size() % 2 == 1, "raw durations end on a pulse");
        for (std::uint64_t value : code.values)
            Require(FitsBits(value, remote.bits), "a code fits its bits");
        LircPress press = EncodeLircPress(remote, code);
        if (!press.problem.empty()) {
            Require(press.durations.empty() && press.problem.starts_with("line "),
                    "a press that cannot be sent says where");
            continue;
        }
        Require(press.durations.size() % 2 == 1, "a press runs from pulse to pulse");
        for (std::uint32_t duration : press.durations)
            Require(duration > 0, "no duration is empty");
    }
}

void CheckImport(const LircRemoteConfig& remote) {
    std::optional<LircImport> import = ImportLircRemote(remote, {}, true);
    Require(g_nKeyCount == 0, "a dry run adds nothing");
    if (!import)
        return;
    for (const LircImport::Key& key : import->added) {
        Require(!key.keyName.empty() && !IsKeyFileKeyword(key.keyName),
                "a key name is not a keyword");
        for (char c : key.keyName)
            Require(!IsKeyNameSeparator(c), "a key name is one token");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StartRun();
    LircConfig config = ParseLircConfig(AsText(data, size));
    Require(config.problem.empty() != config.remotes.empty(),
            "either remotes or a problem, never both");
    for (const LircRemoteConfig& remote : config.remotes) {
        CheckRemote(remote);
        CheckImport(remote);
    }
    return 0;
}
