#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// The value encoding of Zorvane.bin: little-endian integers with no padding, and strings as a
// length prefix followed by their bytes, without terminator. The prefix is one byte for lengths
// 0 to 254; byte FF then a uint16 for 255 to 65533; FF, uint16 FFFF, then a uint32 beyond.

class ArchiveWriter {
  public:
    void WriteByte(std::uint8_t value);
    void WriteUint16(std::uint16_t value);
    void WriteUint32(std::uint32_t value);
    void WriteString(const std::string& text);

    std::string TakeBytes() { return std::move(bytes_); }

  private:
    void WriteLittleEndian(std::uint32_t value, std::size_t size);

    std::string bytes_;
};

// Reads the same values back from a buffer. A value that runs past the end of the buffer, or a
// string prefix announcing 16-bit characters (FF, then uint16 FFFE, which this program never
// writes), makes the reader fail; from then on every read gives 0 or an empty string. A string
// length is checked against the bytes left before anything is allocated.
class ArchiveReader {
  public:
    explicit ArchiveReader(std::string_view bytes) : rest_(bytes) {}

    std::uint8_t ReadByte();
    std::uint16_t ReadUint16();
    std::uint32_t ReadUint32();
    std::string ReadString();

    bool Failed() const { return failed_; }
    // Every byte was read.
    bool AtEnd() const { return rest_.empty(); }

  private:
    std::uint32_t ReadLittleEndian(std::size_t size);
    std::string_view Take(std::size_t count);

    std::string_view rest_;
    bool failed_ = false;
};
