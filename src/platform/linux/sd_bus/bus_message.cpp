#include "platform/linux/sd_bus/bus_message.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr char kNamedDictsSignature[] = "a(sa{sv})";

// The variant signature of each alternative of DictValue, in its order ("" for none).
constexpr const char* kSignatures[] = {"",  "b", "i", "u", "x",
                                       "t", "d", "s", "o", kNamedDictsSignature};

template <typename T>
int ReadBasic(sd_bus_message* message, char type, DictValue& value) {
    T read{};
    int r = sd_bus_message_read_basic(message, type, &read);
    if (r > 0)
        value = read;
    return r;
}

// A value of one of DictValue's types at the message's position, inside its variant.
int ReadValue(sd_bus_message* message, const std::string& signature, DictValue& value) {
    if (signature == kNamedDictsSignature) {
        std::vector<NamedDict> list;
        int r = ReadNamedDicts(message, list);
        value = std::move(list);
        return r;
    }
    switch (signature[0]) {
        case 'b': {
            int truth = 0;
            int r = sd_bus_message_read_basic(message, 'b', &truth);
            value = truth != 0;
            return r;
        }
        case 'i':
            return ReadBasic<std::int32_t>(message, 'i', value);
        case 'u':
            return ReadBasic<std::uint32_t>(message, 'u', value);
        case 'x':
            return ReadBasic<std::int64_t>(message, 'x', value);
        case 't':
            return ReadBasic<std::uint64_t>(message, 't', value);
        case 'd':
            return ReadBasic<double>(message, 'd', value);
        case 's':
        case 'o': {
            const char* text = nullptr;
            int r = sd_bus_message_read_basic(message, signature[0], &text);
            if (r > 0 && signature[0] == 's')
                value = std::string(text);
            else if (r > 0)
                value = ObjectPath{text};
            return r;
        }
    }
    return -EINVAL;
}

bool Readable(const char* signature) {
    if (!signature)
        return false;
    for (const char* known : kSignatures)
        if (*known && std::strcmp(known, signature) == 0)
            return true;
    return false;
}

// One {sv} entry; 0 at the end of the dictionary.
int ReadEntry(sd_bus_message* message, VarDict& dict) {
    int r = sd_bus_message_enter_container(message, 'e', "sv");
    if (r <= 0)
        return r;
    const char* key = nullptr;
    char type = 0;
    const char* contents = nullptr;
    if ((r = sd_bus_message_read_basic(message, 's', &key)) < 0 ||
        (r = sd_bus_message_peek_type(message, &type, &contents)) < 0)
        return r;
    if (Readable(contents)) {
        std::string name = key;  // the key points into the message: copied before reading on
        std::string signature = contents;
        DictValue value;
        if ((r = sd_bus_message_enter_container(message, 'v', contents)) < 0 ||
            (r = ReadValue(message, signature, value)) < 0 ||
            (r = sd_bus_message_exit_container(message)) < 0)
            return r;
        dict.Set(name, std::move(value));
    } else if ((r = sd_bus_message_skip(message, "v")) < 0) {
        return r;
    }
    r = sd_bus_message_exit_container(message);
    return r < 0 ? r : 1;
}

}  // namespace

int AppendValue(sd_bus_message* message, const DictValue& value) {
    return std::visit(
        [message](const auto& held) -> int {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return -EINVAL;
            } else if constexpr (std::is_same_v<T, bool>) {
                int truth = held;
                return sd_bus_message_append_basic(message, 'b', &truth);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return sd_bus_message_append_basic(message, 's', held.c_str());
            } else if constexpr (std::is_same_v<T, ObjectPath>) {
                return sd_bus_message_append_basic(message, 'o', held.path.c_str());
            } else if constexpr (std::is_same_v<T, std::vector<NamedDict>>) {
                return AppendNamedDicts(message, held);
            } else {
                return sd_bus_message_append_basic(message, kSignatures[DictValue(held).index()][0],
                                                   &held);
            }
        },
        value);
}

VarDict::VarDict(std::initializer_list<std::pair<const std::string, DictValue>> entries) {
    for (const auto& [key, value] : entries)
        Set(key, value);
}

void VarDict::Set(const std::string& key, DictValue value) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(key, std::move(value));
}

const DictValue* VarDict::Find(const std::string& key) const {
    for (const auto& entry : entries_)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

std::optional<std::uint64_t> VarDict::Number(const std::string& key) const {
    const DictValue* value = Find(key);
    if (!value)
        return std::nullopt;
    return std::visit(
        [](const auto& held) -> std::optional<std::uint64_t> {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
                return static_cast<std::uint64_t>(held);
            return std::nullopt;
        },
        *value);
}

int AppendVarDict(sd_bus_message* message, const VarDict& dict) {
    int r = sd_bus_message_open_container(message, 'a', "{sv}");
    for (const auto& [key, value] : dict.Entries()) {
        if (r >= 0)
            r = sd_bus_message_open_container(message, 'e', "sv");
        if (r >= 0)
            r = sd_bus_message_append_basic(message, 's', key.c_str());
        if (r >= 0)
            r = sd_bus_message_open_container(message, 'v', kSignatures[value.index()]);
        if (r >= 0)
            r = AppendValue(message, value);
        if (r >= 0)
            r = sd_bus_message_close_container(message);
        if (r >= 0)
            r = sd_bus_message_close_container(message);
    }
    return r < 0 ? r : sd_bus_message_close_container(message);
}

int AppendNamedDicts(sd_bus_message* message, const std::vector<NamedDict>& list) {
    int r = sd_bus_message_open_container(message, 'a', "(sa{sv})");
    for (const NamedDict& named : list) {
        if (r >= 0)
            r = sd_bus_message_open_container(message, 'r', "sa{sv}");
        if (r >= 0)
            r = sd_bus_message_append_basic(message, 's', named.name.c_str());
        if (r >= 0)
            r = AppendVarDict(message, named.dict);
        if (r >= 0)
            r = sd_bus_message_close_container(message);
    }
    return r < 0 ? r : sd_bus_message_close_container(message);
}

int ReadVarDict(sd_bus_message* message, VarDict& dict) {
    int r = sd_bus_message_enter_container(message, 'a', "{sv}");
    if (r <= 0)
        return r < 0 ? r : -EINVAL;
    while ((r = ReadEntry(message, dict)) > 0) {
    }
    return r < 0 ? r : sd_bus_message_exit_container(message);
}

int ReadNamedDicts(sd_bus_message* message, std::vector<NamedDict>& list) {
    int r = sd_bus_message_enter_container(message, 'a', "(sa{sv})");
    if (r <= 0)
        return r < 0 ? r : -EINVAL;
    while ((r = sd_bus_message_enter_container(message, 'r', "sa{sv}")) > 0) {
        const char* name = nullptr;
        NamedDict named;
        if ((r = sd_bus_message_read_basic(message, 's', &name)) < 0)
            return r;
        named.name = name;
        if ((r = ReadVarDict(message, named.dict)) < 0 ||
            (r = sd_bus_message_exit_container(message)) < 0)
            return r;
        list.push_back(std::move(named));
    }
    return r < 0 ? r : sd_bus_message_exit_container(message);
}

BusPtr OpenSessionBus(std::string* problem) {
    sd_bus* bus = nullptr;
    if (int r = sd_bus_open_user(&bus); r < 0) {
        if (problem)
            *problem = std::strerror(-r);
        return nullptr;
    }
    return BusPtr(bus);
}

MessagePtr NewMethodCall(sd_bus* bus, const char* service, const char* path, const char* interface,
                         const char* method) {
    sd_bus_message* made = nullptr;
    if (sd_bus_message_new_method_call(bus, &made, service, path, interface, method) < 0)
        return nullptr;
    return MessagePtr(made);
}

BusReply CallMethod(sd_bus* bus, sd_bus_message* call, int timeoutMilliseconds) {
    BusReply outcome;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const std::uint64_t micros = static_cast<std::uint64_t>(timeoutMilliseconds) * 1000;
    int r = call ? sd_bus_call(bus, call, micros, &error, &reply) : -ENOMEM;
    if (r >= 0) {
        outcome.reply.reset(reply);
    } else {
        // A reply that did not come in time may carry no error name of its own.
        outcome.errorName = error.name ? error.name : r == -ETIMEDOUT ? SD_BUS_ERROR_NO_REPLY : "";
        outcome.errorMessage = error.message ? error.message : std::strerror(-r);
    }
    sd_bus_error_free(&error);
    return outcome;
}

bool TimedOut(const BusReply& reply) {
    return reply.errorName == SD_BUS_ERROR_NO_REPLY || reply.errorName == SD_BUS_ERROR_TIMEOUT;
}

bool NameHasOwner(sd_bus* bus, const char* name, int timeoutMilliseconds) {
    MessagePtr ask = NewMethodCall(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "NameHasOwner");
    if (ask && sd_bus_message_append_basic(ask.get(), 's', name) < 0)
        ask.reset();
    BusReply reply = CallMethod(bus, ask.get(), timeoutMilliseconds);
    int owned = 0;
    return !reply.Failed() && sd_bus_message_read_basic(reply.reply.get(), 'b', &owned) > 0 &&
           owned;
}
