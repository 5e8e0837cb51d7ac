#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Owning handles of sd-bus's reference-counted objects, and the values of the a{sv}
// dictionaries (vardicts) that the desktop's interfaces take and answer with.

struct BusUnref {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using BusPtr = std::unique_ptr<sd_bus, BusUnref>;

struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using MessagePtr = std::unique_ptr<sd_bus_message, MessageUnref>;

struct SlotUnref {
    void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
using SlotPtr = std::unique_ptr<sd_bus_slot, SlotUnref>;

// A connection of its own to the user's session bus; null, with the reason in problem when
// asked for, when there is none.
BusPtr OpenSessionBus(std::string* problem = nullptr);

struct ObjectPath {
    std::string path;
};

struct NamedDict;
// A variant's value: the basic types the desktop's interfaces use, and a(sa{sv}) (shortcuts).
using DictValue =
    std::variant<std::monostate, bool, std::int32_t, std::uint32_t, std::int64_t, std::uint64_t,
                 double, std::string, ObjectPath, std::vector<NamedDict>>;

class VarDict {
  public:
    VarDict() = default;
    VarDict(std::initializer_list<std::pair<const std::string, DictValue>> entries);

    void Set(const std::string& key, DictValue value);
    bool Contains(const std::string& key) const { return Find(key) != nullptr; }
    // The value, or none when it is absent or of another type.
    template <typename T>
    std::optional<T> Get(const std::string& key) const {
        const DictValue* value = Find(key);
        if (!value || !std::holds_alternative<T>(*value))
            return std::nullopt;
        return std::get<T>(*value);
    }
    // A whole number of any of the integer types; none otherwise.
    std::optional<std::uint64_t> Number(const std::string& key) const;

    const std::vector<std::pair<std::string, DictValue>>& Entries() const { return entries_; }

  private:
    const DictValue* Find(const std::string& key) const;

    std::vector<std::pair<std::string, DictValue>> entries_;
};

struct NamedDict {
    std::string name;
    VarDict dict;
};

// Appends one value as its own type (not in a variant); a negative errno when it could not.
int AppendValue(sd_bus_message* message, const DictValue& value);
// Appends the dictionary as a{sv}; a negative errno when it could not.
int AppendVarDict(sd_bus_message* message, const VarDict& dict);
// Appends a(sa{sv}).
int AppendNamedDicts(sd_bus_message* message, const std::vector<NamedDict>& list);
// Reads an a{sv} at the message's position; values of other types than DictValue's are left out.
int ReadVarDict(sd_bus_message* message, VarDict& dict);
// Reads a(sa{sv}).
int ReadNamedDicts(sd_bus_message* message, std::vector<NamedDict>& list);

// A method call's outcome: the reply, or the error's name and message.
struct BusReply {
    MessagePtr reply;
    std::string errorName;
    std::string errorMessage;

    bool Failed() const { return !reply; }
};

// A new method call, auto-starting its service as D-Bus does unless told not to; null when it
// could not be made.
MessagePtr NewMethodCall(sd_bus* bus, const char* service, const char* path, const char* interface,
                         const char* method);
// Sends the call and waits up to timeoutMilliseconds for its reply.
BusReply CallMethod(sd_bus* bus, sd_bus_message* call, int timeoutMilliseconds);

// Whether a program owns the name on the bus (asking the bus itself).
bool NameHasOwner(sd_bus* bus, const char* name, int timeoutMilliseconds);

// The error sd-bus gives a call whose reply did not come in time.
bool TimedOut(const BusReply& reply);
