#include "keys/lirc_encoder.h"

#include <algorithm>
#include <bit>

#include "core/recognition_window.h"

namespace {

// The durations of a press as they are sent: a pulse after a pulse (or a space after a space)
// lengthens it, and a space before the first pulse is not sent.
class SignalBuffer {
  public:
    void Pulse(std::uint64_t micros) { Add(micros, true); }
    void Space(std::uint64_t micros) { Add(micros, false); }

    // Ends a frame: a space at its end is not sent (the gap follows the last pulse). Returns the
    // frame's length from its first duration to its last pulse.
    std::uint64_t EndFrame() {
        if (!durations_.empty() && !lastIsPulse_) {
            frameLength_ -= std::min(frameLength_, durations_.back());
            durations_.pop_back();
            lastIsPulse_ = true;
        }
        std::uint64_t length = frameLength_;
        frameLength_ = 0;
        return length;
    }
    // The space between two frames, which belongs to neither.
    void Gap(std::uint64_t micros) {
        Space(micros);
        frameLength_ = 0;
    }
    void Shorten(std::uint64_t micros) { frameLength_ -= std::min(frameLength_, micros); }

    std::size_t Size() const { return durations_.size(); }
    std::vector<std::uint32_t> Durations() const {
        std::vector<std::uint32_t> out(durations_.size());
        std::transform(durations_.begin(), durations_.end(), out.begin(), [](std::uint64_t d) {
            return static_cast<std::uint32_t>(std::min<std::uint64_t>(d, UINT32_MAX));
        });
        return out;
    }

  private:
    void Add(std::uint64_t micros, bool pulse) {
        if (micros == 0 || (durations_.empty() && !pulse))
            return;
        frameLength_ += micros;
        if (!durations_.empty() && lastIsPulse_ == pulse)
            durations_.back() += micros;
        else
            durations_.push_back(micros);
        lastIsPulse_ = pulse;
    }

    std::vector<std::uint64_t> durations_;
    bool lastIsPulse_ = false;
    std::uint64_t frameLength_ = 0;
};

class FrameWriter {
  public:
    FrameWriter(const LircRemoteConfig& remote, SignalBuffer& out) : remote_(remote), out_(out) {}

    // The frame of one code value; repeated frames may leave out the header and the foot and
    // invert the bits of repeat_mask.
    void Code(std::uint64_t value, bool repeated) {
        const LircRemoteConfig& r = remote_;
        if (repeated)
            value ^= r.repeatMask;
        if (!repeated || !r.Has(kLircNoHeadRep))
            Pair(r.header);
        out_.Pulse(r.plead);
        if (r.preDataBits > 0) {
            Bits(r.preData, r.preDataBits, 0);
            Pair(r.pre);
        }
        Bits(value, r.bits, r.preDataBits);
        if (r.postDataBits > 0) {
            Pair(r.post);
            Bits(r.postData, r.postDataBits, r.preDataBits + r.bits);
        }
        out_.Pulse(r.ptrail);
        if ((!repeated || !r.Has(kLircNoFootRep)) && r.foot.Present()) {
            out_.Space(r.foot.space);
            out_.Pulse(r.foot.pulse);
        }
        // Repeats leave the header out, so a constant length does not count it.
        if (!repeated && r.Has(kLircNoHeadRep) && r.Has(kLircConstLength) && r.header.Present())
            out_.Shorten(std::uint64_t{r.header.pulse} + r.header.space);
        oddCodeFrame_ = !oddCodeFrame_;
    }

    void RepeatCode() {
        if (remote_.Has(kLircRepeatHeader))
            Pair(remote_.header);
        out_.Pulse(remote_.plead);
        out_.Pulse(remote_.repeat.pulse);
        out_.Space(remote_.repeat.space);
        out_.Pulse(remote_.ptrail);
    }

    void Raw(const std::vector<std::uint32_t>& durations) {
        for (std::size_t i = 0; i < durations.size(); ++i)
            i % 2 == 0 ? out_.Pulse(durations[i]) : out_.Space(durations[i]);
    }

  private:
    void Pair(const LircPair& pair) {
        if (pair.Present()) {
            out_.Pulse(pair.pulse);
            out_.Space(pair.space);
        }
    }

    // `count` bits of `value`, the first of them at position `done` of the whole frame.
    void Bits(std::uint64_t value, int count, int done) {
        const LircRemoteConfig& r = remote_;
        const bool singleToggleBit = std::popcount(r.toggleBitMask) == 1;
        for (int i = 0; i < count; ++i) {
            const std::uint64_t position = std::uint64_t{1} << (r.FrameBits() - 1 - (done + i));
            int shift = r.Has(kLircReverse) ? i : count - 1 - i;
            bool bit = value >> shift & 1;
            // A first press: a single toggle bit is set, several toggle bits are inverted.
            if (r.toggleBitMask & position)
                bit = singleToggleBit ? true : !bit;
            if (oddCodeFrame_ && (r.toggleMask & position))
                bit = !bit;
            Bit(bit, (r.rc6Mask & position) != 0);
        }
    }

    // A bi-phase 1 and every bit of rc6_mask have their own order; the bits of rc6_mask are of
    // double width.
    void Bit(bool one, bool inRc6Mask) {
        const LircRemoteConfig& r = remote_;
        const LircPair& pair = one ? r.one : r.zero;
        const bool biphase = r.Has(kLircRc5) || r.Has(kLircRc6);
        const std::uint64_t width = inRc6Mask ? 2 : 1;
        if (one && biphase) {
            out_.Space(width * pair.space);
            out_.Pulse(width * pair.pulse);
        } else if (!one && inRc6Mask) {
            out_.Pulse(width * pair.pulse);
            out_.Space(width * pair.space);
        } else {
            out_.Pulse(pair.pulse);
            out_.Space(pair.space);
        }
    }

    const LircRemoteConfig& remote_;
    SignalBuffer& out_;
    bool oddCodeFrame_ = false;  // toggle_mask inverts its bits in every second code frame
};

std::string Where(const LircCode& code) {
    return "line " + std::to_string(code.line) + ": " + code.name + ": ";
}

}  // namespace

LircPress EncodeLircPress(const LircRemoteConfig& remote, const LircCode& code) {
    const std::size_t values = code.values.size();
    // Frames that send nothing (or run into each other without a gap) never make a press too
    // long, but each one costs its bits.
    const std::size_t frames = std::max<std::size_t>(values, 1) * (remote.minRepeat + 1);
    if (frames > RecognitionWindow::kCapacity)
        return {{},
                Where(code) + "a press sends " + std::to_string(frames) + " frames, more than " +
                    std::to_string(RecognitionWindow::kCapacity)};
    SignalBuffer buffer;
    FrameWriter writer(remote, buffer);
    const bool repeatCode = remote.repeat.Present();
    std::uint32_t repeatsLeft = remote.minRepeat;
    std::size_t next = 0;  // the value the next frame sends
    bool repeated = false;
    for (;;) {
        if (repeated && repeatCode)
            writer.RepeatCode();
        else if (code.IsRaw())
            writer.Raw(code.raw);
        else
            writer.Code(code.values[next], repeated);
        std::uint64_t length = buffer.EndFrame();
        if (buffer.Size() > RecognitionWindow::kCapacity)
            return {{},
                    Where(code) + "a press is longer than " +
                        std::to_string(RecognitionWindow::kCapacity) + " durations"};

        // A button of several values sends them all, then starts again for each repeat.
        next = values > 1 ? (next + 1) % values : 0;
        const bool cycleDone = next == 0;
        if (cycleDone && repeatsLeft == 0)
            break;
        if (cycleDone)
            --repeatsLeft;

        std::uint64_t gap = remote.gap;
        if (remote.repeatGap > 0 && repeated && repeatCode)
            gap = remote.repeatGap;
        else if (remote.Has(kLircConstLength)) {
            if (gap <= length)
                return {{}, Where(code) + "a frame is longer than the remote's gap (CONST_LENGTH)"};
            gap -= length;
        }
        buffer.Gap(gap);
        repeated = true;
    }
    if (buffer.Size() == 0)
        return {{}, Where(code) + "the button sends no pulse"};
    return {buffer.Durations(), {}};
}
