/*
 * Reads through a callback until it reports the end, using the given size only for an early
 * refusal and the first buffer. Status stays Unusable until the last step, so an early return
 * needs to leave only a reason.
 */
#include "platform/bounded_read.h"

#include <algorithm>

void ReadBounded(std::uint64_t size, std::size_t maxBytes,
                 const std::function<std::ptrdiff_t(char*, std::size_t, std::string&)>& read,
                 FileRead& result) {
    result.status = FileRead::Status::Unusable;
    const std::string tooLarge =
        "larger than " + (maxBytes >= (1u << 20) ? std::to_string(maxBytes >> 20) + " MiB"
                                                 : std::to_string(maxBytes) + " bytes");
    if (size > maxBytes) {
        result.reason = tooLarge;
        return;
    }
    // The spare byte lets a file of unchanged size reach its end without growing the buffer.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        // With maxBytes 10 and size 4 the buffer grows 5, 10, 11; once all 11 are filled, the file
        // is over the limit.
        if (used == bytes.size()) {
            if (bytes.size() > maxBytes) {
                result.reason = tooLarge;
                return;
            }
            bytes.resize(std::min(maxBytes + 1, bytes.size() * 2));
        }
        const std::ptrdiff_t got = read(bytes.data() + used, bytes.size() - used, result.reason);
        if (got < 0)
            return;
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    result.status = FileRead::Status::Read;
    result.bytes = std::move(bytes);
}
