/*
 * Writes and reads a flat run of bytes holding little-endian numbers and strings with their length
 * in front. The writer appends at the end and the reader takes from the front, so values must be
 * read in the order and sizes they were written. A failed read marks the reader for good, and
 * later reads give zero or an empty string.
 */
#include "commands/binary_archive.h"

namespace {
constexpr std::uint8_t kLongLength = 0xFF;
constexpr std::uint16_t kWideCharacters = 0xFFFE;
constexpr std::uint16_t kVeryLongLength = 0xFFFF;
}  // namespace

void ArchiveWriter::WriteByte(std::uint8_t value) {
    WriteLittleEndian(value, 1);
}

void ArchiveWriter::WriteUint16(std::uint16_t value) {
    WriteLittleEndian(value, 2);
}

void ArchiveWriter::WriteUint32(std::uint32_t value) {
    WriteLittleEndian(value, 4);
}

void ArchiveWriter::WriteString(const std::string& text) {
    const std::size_t length = text.size();
    // The shortest form that fits is used: length 254 is the byte FE, and 300 is FF 2C 01. Lengths
    // from 0xFFFE up take four bytes, because the two-byte values FFFE and FFFF are markers to the
    // reader.
    if (length < kLongLength) {
        WriteByte(static_cast<std::uint8_t>(length));
    } else if (length < kWideCharacters) {
        WriteByte(kLongLength);
        WriteUint16(static_cast<std::uint16_t>(length));
    } else {
        WriteByte(kLongLength);
        WriteUint16(kVeryLongLength);
        WriteUint32(static_cast<std::uint32_t>(length));
    }
    bytes_ += text;
}

void ArchiveWriter::WriteLittleEndian(std::uint32_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint8_t ArchiveReader::ReadByte() {
    return static_cast<std::uint8_t>(ReadLittleEndian(1));
}

std::uint16_t ArchiveReader::ReadUint16() {
    return static_cast<std::uint16_t>(ReadLittleEndian(2));
}

std::uint32_t ArchiveReader::ReadUint32() {
    return ReadLittleEndian(4);
}

std::string ArchiveReader::ReadString() {
    std::uint32_t length = ReadByte();
    if (length == kLongLength) {
        length = ReadUint16();
        if (length == kWideCharacters) {
            failed_ = true;
            return {};
        }
        if (length == kVeryLongLength)
            length = ReadUint32();
    }
    return std::string(Take(length));
}

std::uint32_t ArchiveReader::ReadLittleEndian(std::size_t size) {
    const std::string_view taken = Take(size);
    std::uint32_t value = 0;
    // Goes from the last byte to the first, as the highest comes last: 2C 01 gives 1, then 0x012C,
    // which is 300. Nothing taken gives 0.
    for (std::size_t i = taken.size(); i > 0; --i)
        value = (value << 8) | static_cast<unsigned char>(taken[i - 1]);
    return value;
}

std::string_view ArchiveReader::Take(std::size_t count) {
    // A length beyond the remaining bytes fails here before a string of that size is built.
    if (failed_ || count > rest_.size()) {
        failed_ = true;
        return {};
    }
    const std::string_view taken = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return taken;
}
