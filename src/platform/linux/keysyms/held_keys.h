#pragma once

#include <cstdint>
#include <map>
#include <optional>

// The key each held virtual-key code went down on: its release lifts that same key, and a
// release of a code that is not held is dropped. Key is what the typing backend sends.
template <typename Key>
class HeldKeys {
  public:
    // The key to send for this press or release of the code; none for a code without a key
    // (lookup gave none) or a release of a code not held. lookup: the code's key, or none.
    template <typename Lookup>
    std::optional<Key> Take(std::uint32_t virtualKey, bool release, Lookup lookup) {
        if (release) {
            auto held = held_.find(virtualKey);
            if (held == held_.end())
                return std::nullopt;
            Key key = held->second;
            held_.erase(held);
            return key;
        }
        std::optional<Key> key = lookup(virtualKey);
        if (key)
            held_[virtualKey] = *key;
        return key;
    }

    // Every key still held, by the code it went down for.
    const std::map<std::uint32_t, Key>& Held() const { return held_; }

  private:
    std::map<std::uint32_t, Key> held_;
};
