#include "keys/key_names.h"

#include <algorithm>
#include <shared_mutex>

#include "core/text_rules.h"
#include "keys/key_file.h"
#include "keys/key_library.h"

namespace {

int KeyCount() {
    std::shared_lock lock(g_libraryLock);
    return g_nKeyCount;
}

}  // namespace

bool NameAlreadyPresent(const std::string& name) {
    std::shared_lock lock(g_libraryLock);
    return std::any_of(g_keyNames.begin(), g_keyNames.end(),
                       [&](const std::string& existing) { return TrimSpaces(existing) == name; });
}

bool IsKeyNameSeparator(char c) {
    // Where char is signed, UTF-8 bytes are negative and would pass as <= 0x20 without the cast.
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
}

std::string CheckNewKeyName(const std::string& name) {
    if (NameAlreadyPresent(name))
        return "\"" + name + "\" Already Present ";
    if (name.empty())
        return "Key Name not specified";
    if (std::any_of(name.begin(), name.end(), IsKeyNameSeparator))
        return "Key Name cannot contain spaces";
    if (IsKeyFileKeyword(name))
        return "Key Name is a reserved word";
    if (name.size() > kMaxKeyNameBytes)
        return "Key Name cannot be longer than " + std::to_string(kMaxKeyNameBytes) + " bytes";
    return {};
}

std::string CheckRoomForKey() {
    if (KeyCount() >= kMaxKeys)
        return "MAX 100 Keys supported";
    return {};
}
