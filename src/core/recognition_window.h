#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

// The most recent durations, oldest first, kept contiguous so the matcher reads them as a span.
// Appending and dropping the oldest are amortised O(1): the buffer has room for twice the
// capacity and is compacted when its end is reached.
class RecognitionWindow {
  public:
    static constexpr std::size_t kCapacity = 5000;

    RecognitionWindow() : buffer_(2 * kCapacity) {}

    void PushBack(std::uint32_t duration) {
        if (end_ == buffer_.size()) {
            if (begin_ == 0)
                buffer_.resize(2 * buffer_.size());
            std::size_t count = end_ - begin_;
            std::copy(buffer_.begin() + begin_, buffer_.begin() + end_, buffer_.begin());
            begin_ = 0;
            end_ = count;
        }
        buffer_[end_++] = duration;
    }
    void PopFront() {
        if (begin_ < end_)
            ++begin_;
    }
    void Clear() { begin_ = end_ = 0; }
    std::size_t Size() const { return end_ - begin_; }
    std::span<const std::uint32_t> Durations() const {
        return {buffer_.data() + begin_, end_ - begin_};
    }

  private:
    std::vector<std::uint32_t> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};
