/*
 * Reads a learned burst as repeated RC-5 or RC-6 frames and builds the same burst with the toggle
 * flipped. SplitAtPauses cuts it into frames and pauses, ReadFrames decodes the frames and insists
 * that they agree, and Reassemble encodes them anew between the learned pauses. The two protocols
 * share these steps and differ in the decoder, in where the toggle sits and in how the code is
 * described. DescribeRemoteCode words the result.
 */
#include "keys/toggle_twin.h"

#include <cstdio>

#include "keys/biphase_line.h"
#include "keys/rc5_code.h"
#include "keys/rc6_code.h"

namespace {

// Every frame of the burst read by `decode`; none unless all hold the same frame.
template <typename Reading>
std::optional<std::vector<Reading>> ReadFrames(
    const SplitBurst& burst, std::optional<Reading> (*decode)(std::span<const std::uint32_t>)) {
    // The callers take front() of the result, so the burst must have at least one frame.
    std::vector<Reading> readings;
    for (std::span<const std::uint32_t> frame : burst.frames) {
        std::optional<Reading> reading = decode(frame);
        // Only the frames are compared, not their timings, which may vary from repeat to repeat.
        // The toggle is part of the comparison, so a burst of two presses with different toggles
        // gives none.
        if (!reading || (!readings.empty() && !(reading->frame == readings.front().frame)))
            return std::nullopt;
        readings.push_back(*reading);
    }
    return readings;
}

// The burst with frame i replaced by encode(reading i, learned frame i); the pauses as learned.
template <typename Reading, typename Encode>
std::vector<std::uint32_t> Reassemble(const SplitBurst& burst, const std::vector<Reading>& readings,
                                      Encode encode) {
    std::vector<std::uint32_t> durations;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        std::vector<std::uint32_t> frame = encode(readings[i], burst.frames[i]);
        durations.insert(durations.end(), frame.begin(), frame.end());
        // The burst may end with its last frame, which then has no pause after it.
        if (i < burst.pauses.size())
            durations.push_back(burst.pauses[i]);
    }
    return durations;
}

std::optional<ToggleTwin> Rc5Twin(const SplitBurst& burst) {
    std::optional<std::vector<Rc5Reading>> readings = ReadFrames(burst, DecodeRc5);
    if (!readings)
        return std::nullopt;
    const Rc5Frame& frame = readings->front().frame;
    std::string protocol = "RC-5";
    if (frame.bits != kRc5Bits)
        protocol += " " + std::to_string(frame.bits) + "-bit";
    ToggleTwin twin{{protocol, std::nullopt, frame.address, frame.command, frame.toggle}, {}};
    // Each frame keeps its own measured timing. Flipping the toggle changes which halves join with
    // their neighbours, so the twin can have more or fewer durations than the learned burst.
    twin.durations = Reassemble(burst, *readings, [](const Rc5Reading& reading, auto) {
        Rc5Frame flipped = reading.frame;
        flipped.toggle = !flipped.toggle;
        return EncodeRc5(flipped, reading.timing);
    });
    return twin;
}

RemoteCode Rc6Code(const Rc6Frame& frame) {
    if (frame.mode == 0)
        return {"RC-6", std::nullopt, frame.payload >> 8, frame.payload & 0xFF, frame.trailer};
    RemoteCode code{"RC-6 6A", frame.payload >> 16, frame.payload >> 8 & 0xFF, frame.payload & 0xFF,
                    std::nullopt};
    if (HasToggleBit(frame)) {
        // Payload bit 15 is the top bit of the address byte and is taken out there, so both
        // presses of a button give one address: 0x800F840D reads as customer 0x800F, address 4,
        // command 13 with the toggle set.
        code.address &= ~(kMode6AToggleBit >> 8);
        code.toggle = (frame.payload & kMode6AToggleBit) != 0;
    }
    return code;
}

// For frames with a toggle bit only; in a mode 6 frame with a short-form customer code this would
// change bit 15 of the data.
Rc6Frame WithToggleFlipped(Rc6Frame frame) {
    if (frame.mode == 0)
        frame.trailer = !frame.trailer;
    else
        frame.payload ^= kMode6AToggleBit;
    return frame;
}

std::optional<ToggleTwin> Rc6Twin(const SplitBurst& burst) {
    std::optional<std::vector<Rc6Reading>> readings = ReadFrames(burst, DecodeRc6);
    if (!readings)
        return std::nullopt;
    const Rc6Frame& frame = readings->front().frame;
    ToggleTwin twin{Rc6Code(frame), {}};
    // The code is still reported, with the durations left empty.
    if (!HasToggleBit(frame))
        return twin;
    twin.durations = Reassemble(burst, *readings, [](const Rc6Reading& reading, auto learned) {
        std::vector<std::uint32_t> durations =
            EncodeRc6(WithToggleFlipped(reading.frame), reading.timing);
        // The measured timing does not cover the leader, so the learned one is put back. The start
        // bit begins with a mark, so the leader's space joins nothing and is exactly the second
        // duration.
        durations[0] = learned[0];  // the leader, as measured
        durations[1] = learned[1];
        return durations;
    });
    return twin;
}

}  // namespace

std::optional<ToggleTwin> MakeToggleTwin(std::span<const std::uint32_t> learned) {
    SplitBurst burst = SplitAtPauses(learned);
    // RC-6 is tried only when the burst is no RC-5; a burst that is neither gives none.
    if (std::optional<ToggleTwin> twin = Rc5Twin(burst))
        return twin;
    return Rc6Twin(burst);
}

// The toggle is left out, so both frames of a button get the same text.
std::string DescribeRemoteCode(const RemoteCode& code) {
    std::string text = code.protocol;
    if (code.customer) {
        char customer[16];
        std::snprintf(customer, sizeof customer, "0x%04X", *code.customer);
        text += std::string(" customer ") + customer;
    }
    return text + " address " + std::to_string(code.address) + " command " +
           std::to_string(code.command);
}
