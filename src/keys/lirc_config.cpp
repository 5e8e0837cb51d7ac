#include "keys/lirc_config.h"

#include <bit>
#include <charconv>
#include <map>
#include <optional>

#include "core/recognition_window.h"

namespace {

// Far beyond any pulse or gap (LIRC itself keeps durations in 24 bits).
constexpr std::uint64_t kMaxDuration = 0xFFFFFF;
constexpr std::uint64_t kMaxRepeats = 100;
// The codes or raw durations one button may bring: one press holds no more durations than the
// matcher compares.
constexpr std::size_t kMaxButtonValues = RecognitionWindow::kCapacity;
// A button's name and its codes; no line this reader takes holds more words.
constexpr std::size_t kMaxLineWords = kMaxButtonValues + 1;
// Far more than any file of remotes holds (LIRC's remote of every Linux key code has about 500
// buttons); each costs memory that a file of short lines could otherwise multiply.
constexpr std::size_t kMaxRemotes = 1000;
constexpr std::size_t kMaxButtons = 10000;

struct Failure {
    std::string text;
};

using Words = std::vector<std::string_view>;

bool IsBlank(char c) {
    // Counting '\r' as blank keeps the CR of a CR LF line end off the last word.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The words of a line up to a word that starts a comment; of a longer line, kMaxLineWords + 1,
// enough to tell that it is too long.
Words SplitLine(std::string_view line) {
    Words words;
    std::size_t pos = 0;
    while (pos < line.size() && words.size() <= kMaxLineWords) {
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
        std::size_t end = pos;
        while (end < line.size() && !IsBlank(line[end]))
            ++end;
        if (end == pos)
            break;
        if (line[pos] == '#')
            break;
        words.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A number as C reads one in any base: hexadecimal after 0x, octal after a leading 0, otherwise
// decimal (so a code written "10" is ten, as LIRC reads it).
std::optional<std::uint64_t> ParseNumber(std::string_view word) {
    int base = 10;
    // "0x1A" is 26 and "010" is 8; "08" is refused because 8 is no octal digit. A bare "0x" falls
    // to the octal case and is refused at its x.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        word.remove_prefix(2);
        base = 16;
    } else if (word.size() > 1 && word[0] == '0') {
        base = 8;
    }
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    // from_chars stops at the first character it cannot use, so the end is compared to refuse
    // trailing text; a value beyond 64 bits comes back as an error.
    if (word.empty() || error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

bool FitsBits(std::uint64_t value, int bits) {
    // Shifting a 64-bit value by 64 or more is undefined, hence the first test. In 5 bits 0x1F
    // fits (0x1F >> 5 = 0) and 0x20 does not; in 0 bits only 0 fits.
    return bits >= 64 || value >> bits == 0;
}

const std::map<std::string_view, std::uint32_t, std::less<>>& KnownFlags() {
    // SHIFT_ENC shares the value of RC5, so naming both still counts as one encoding.
    static const std::map<std::string_view, std::uint32_t, std::less<>> flags = {
        {"RC5", kLircRc5},
        {"SHIFT_ENC", kLircRc5},
        {"RC6", kLircRc6},
        {"SPACE_ENC", kLircSpaceEnc},
        {"REVERSE", kLircReverse},
        {"NO_HEAD_REP", kLircNoHeadRep},
        {"NO_FOOT_REP", kLircNoFootRep},
        {"CONST_LENGTH", kLircConstLength},
        {"RAW_CODES", kLircRawCodes},
        {"REPEAT_HEADER", kLircRepeatHeader},
    };
    return flags;
}

bool IsUnsupportedEncoding(std::string_view flag) {
    for (std::string_view encoding : {"RCMM", "GOLDSTAR", "GRUNDIG", "BO", "SERIAL", "XMP"})
        if (flag == encoding)
            return true;
    return false;
}

struct FieldOutcome;

// Reads one remote block line by line; every method that finds a fault returns it.
class RemoteReader {
  public:
    // The line of "begin remote", which stands in for the line of a field that was never given.
    RemoteReader(int line) { remote_.line = line; }

    std::optional<Failure> Field(const Words& words, int line);
    std::optional<Failure> Code(const Words& words, int line);
    std::optional<Failure> RawLine(const Words& words, int line);
    std::optional<Failure> Finish();
    LircRemoteConfig Take() { return std::move(remote_); }
    const std::string& Name() const { return remote_.name; }
    std::size_t Buttons() const { return remote_.codes.size(); }

  private:
    Failure At(int line, std::string_view field, const std::string& text) const {
        return {"line " + std::to_string(line) + ": " + std::string(field) + ": " + text};
    }
    std::optional<Failure> Flags(const Words& words, int line);
    FieldOutcome PairValue(const Words& words, int line);
    FieldOutcome NumberValue(const Words& words, int line);
    FieldOutcome BitCount(const Words& words, int line);
    FieldOutcome Mask(const Words& words, int line);
    std::optional<Failure> FrameFault();
    std::optional<Failure> CodeFault(const LircCode& code) const;
    std::optional<Failure> Numbers(const Words& words, int line, std::size_t count,
                                   std::uint64_t max, std::vector<std::uint64_t>& values);
    int LineOf(std::string_view field) const {
        auto found = fieldLines_.find(std::string(field));
        return found != fieldLines_.end() ? found->second : remote_.line;
    }

    LircRemoteConfig remote_;
    // Filled by Field and read by Finish, which reports faults long after the line has gone by.
    std::map<std::string, int> fieldLines_;
    // Counted from 1 at the frame's first bit; 0 when not given. It waits here for Finish to make
    // a mask of it, because the bit counts may come later in the file.
    int toggleBit_ = 0;
};

std::optional<Failure> RemoteReader::Numbers(const Words& words, int line, std::size_t count,
                                             std::uint64_t max,
                                             std::vector<std::uint64_t>& values) {
    // words[0] is the field's own name, hence one word more than the numbers; surplus words are
    // ignored.
    if (words.size() < count + 1)
        return At(line, words[0],
                  "wants " + std::to_string(count) + " number" + (count > 1 ? "s" : ""));
    for (std::size_t i = 1; i <= count; ++i) {
        std::optional<std::uint64_t> value = ParseNumber(words[i]);
        if (!value)
            return At(line, words[0], Quoted(words[i]) + " is not a number");
        // The callers narrow the values to 32 bits or int, and this limit keeps that lossless.
        if (*value > max)
            return At(line, words[0], Quoted(words[i]) + " is out of range");
        values.push_back(*value);
    }
    return std::nullopt;
}

std::optional<Failure> RemoteReader::Flags(const Words& words, int line) {
    std::string joined;
    // Joining the words drops the blanks around the bars: "RC6 | CONST_LENGTH" becomes
    // "RC6|CONST_LENGTH". Two flags without a bar run together and are refused as one unknown
    // flag.
    for (std::size_t i = 1; i < words.size(); ++i)
        joined += words[i];
    // A second flags line replaces the first instead of adding to it.
    remote_.flags = 0;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t bar = joined.find('|', start);
        std::string_view flag =
            std::string_view(joined).substr(start, bar == std::string::npos ? bar : bar - start);
        // Past the last flag, start becomes size + 1, which ends the loop. After a trailing bar it
        // equals the size, and one more, empty flag is read and skipped.
        start = bar == std::string::npos ? joined.size() + 1 : bar + 1;
        if (flag.empty())
            continue;
        // Tested before the table, so that such an encoding is named as unsupported and not as an
        // unknown flag.
        if (IsUnsupportedEncoding(flag))
            return At(line, "flags", "the encoding " + std::string(flag) + " is not supported");
        auto known = KnownFlags().find(flag);
        if (known == KnownFlags().end())
            return At(line, "flags", "unknown flag " + Quoted(flag));
        remote_.flags |= known->second;
    }
    std::uint32_t encodings = remote_.flags & (kLircRc5 | kLircRc6 | kLircSpaceEnc);
    // "RC5|SPACE_ENC" is refused here; a remote that names no encoding passes.
    if (std::popcount(encodings) > 1)
        return At(line, "flags", "more than one encoding");
    return std::nullopt;
}

// Each kind of field of a remote block: whether the field is of that kind, and then what went
// wrong reading its values.
struct FieldOutcome {
    bool taken = false;
    std::optional<Failure> failure;
};

FieldOutcome Taken(std::optional<Failure> failure = std::nullopt) {
    return {true, std::move(failure)};
}

FieldOutcome RemoteReader::PairValue(const Words& words, int line) {
    struct PairField {
        std::string_view name;
        LircPair LircRemoteConfig::*pair;
    };
    static const PairField pairs[] = {
        {"header", &LircRemoteConfig::header}, {"one", &LircRemoteConfig::one},
        {"zero", &LircRemoteConfig::zero},     {"pre", &LircRemoteConfig::pre},
        {"post", &LircRemoteConfig::post},     {"foot", &LircRemoteConfig::foot},
        {"repeat", &LircRemoteConfig::repeat},
    };
    for (const PairField& pair : pairs) {
        if (words[0] != pair.name)
            continue;
        std::vector<std::uint64_t> values;
        if (std::optional<Failure> failure = Numbers(words, line, 2, kMaxDuration, values))
            return Taken(failure);
        remote_.*pair.pair = {static_cast<std::uint32_t>(values[0]),
                              static_cast<std::uint32_t>(values[1])};
        return Taken();
    }
    return {};
}

FieldOutcome RemoteReader::NumberValue(const Words& words, int line) {
    struct NumberField {
        std::string_view name;
        std::uint64_t max;
        std::uint32_t LircRemoteConfig::*value;
    };
    static const NumberField numbers[] = {
        {"plead", kMaxDuration, &LircRemoteConfig::plead},
        {"ptrail", kMaxDuration, &LircRemoteConfig::ptrail},
        {"gap", kMaxDuration, &LircRemoteConfig::gap},
        {"repeat_gap", kMaxDuration, &LircRemoteConfig::repeatGap},
        {"min_repeat", kMaxRepeats, &LircRemoteConfig::minRepeat},
        {"frequency", 0xFFFFFFFF, &LircRemoteConfig::frequency},
    };
    for (const NumberField& number : numbers) {
        if (words[0] != number.name)
            continue;
        std::vector<std::uint64_t> values;
        if (std::optional<Failure> failure = Numbers(words, line, 1, number.max, values))
            return Taken(failure);
        remote_.*number.value = static_cast<std::uint32_t>(values[0]);
        return Taken();
    }
    return {};
}

FieldOutcome RemoteReader::BitCount(const Words& words, int line) {
    struct BitsField {
        std::string_view name;
        int LircRemoteConfig::*value;
    };
    static const BitsField bitCounts[] = {
        {"bits", &LircRemoteConfig::bits},
        {"pre_data_bits", &LircRemoteConfig::preDataBits},
        {"post_data_bits", &LircRemoteConfig::postDataBits},
        {"toggle_bit", nullptr},
    };
    for (const BitsField& count : bitCounts) {
        if (words[0] != count.name)
            continue;
        std::vector<std::uint64_t> values;
        if (std::optional<Failure> failure = Numbers(words, line, 1, 64, values))
            return Taken(failure);
        (count.value ? remote_.*count.value : toggleBit_) = static_cast<int>(values[0]);
        return Taken();
    }
    return {};
}

FieldOutcome RemoteReader::Mask(const Words& words, int line) {
    struct MaskField {
        std::string_view name;
        std::uint64_t LircRemoteConfig::*value;
    };
    static const MaskField masks[] = {
        {"pre_data", &LircRemoteConfig::preData},
        {"post_data", &LircRemoteConfig::postData},
        {"toggle_bit_mask", &LircRemoteConfig::toggleBitMask},
        {"toggle_mask", &LircRemoteConfig::toggleMask},
        {"repeat_mask", &LircRemoteConfig::repeatMask},
        {"rc6_mask", &LircRemoteConfig::rc6Mask},
    };
    for (const MaskField& mask : masks) {
        if (words[0] != mask.name)
            continue;
        if (words.size() < 2)
            return Taken(At(line, words[0], "wants a number"));
        std::optional<std::uint64_t> value = ParseNumber(words[1]);
        if (!value)
            return Taken(At(line, words[0], Quoted(words[1]) + " is not a number"));
        remote_.*mask.value = *value;
        return Taken();
    }
    return {};
}

std::optional<Failure> RemoteReader::Field(const Words& words, int line) {
    const std::string_view field = words[0];
    if (words.size() > kMaxLineWords)
        return At(line, field, "more than " + std::to_string(kMaxLineWords) + " words");
    fieldLines_[std::string(field)] = line;
    if (field == "name") {
        if (words.size() < 2)
            return At(line, field, "the remote has no name");
        remote_.name = words[1];
        return std::nullopt;
    }
    if (field == "flags")
        return Flags(words, line);
    for (auto kind : {&RemoteReader::PairValue, &RemoteReader::NumberValue,
                      &RemoteReader::BitCount, &RemoteReader::Mask}) {
        FieldOutcome outcome = (this->*kind)(words, line);
        if (outcome.taken)
            return outcome.failure;
    }
    return std::nullopt;  // a field that does not change what is sent
}

std::optional<Failure> RemoteReader::Code(const Words& words, int line) {
    LircCode code{std::string(words[0]), line, {}, {}};
    if (words.size() < 2)
        return At(line, words[0], "the button has no code");
    if (words.size() - 1 > kMaxButtonValues)
        return At(line, words[0], "more than " + std::to_string(kMaxButtonValues) + " codes");
    for (std::size_t i = 1; i < words.size(); ++i) {
        std::optional<std::uint64_t> value = ParseNumber(words[i]);
        if (!value)
            return At(line, words[0], Quoted(words[i]) + " is not a code");
        code.values.push_back(*value);
    }
    remote_.codes.push_back(std::move(code));
    return std::nullopt;
}

std::optional<Failure> RemoteReader::RawLine(const Words& words, int line) {
    if (words[0] == "name") {
        if (words.size() < 2)
            return At(line, "name", "the button has no name");
        remote_.codes.push_back({std::string(words[1]), line, {}, {}});
        return std::nullopt;
    }
    if (remote_.codes.empty() || !remote_.codes.back().IsRaw())
        return At(line, "raw_codes", "durations before the first \"name\"");
    LircCode& code = remote_.codes.back();
    if (code.raw.size() + words.size() > kMaxButtonValues)
        return At(line, code.name, "more than " + std::to_string(kMaxButtonValues) + " durations");
    for (std::string_view word : words) {
        std::optional<std::uint64_t> value = ParseNumber(word);
        if (!value || *value == 0 || *value > kMaxDuration)
            return At(line, code.name, Quoted(word) + " is not a duration");
        code.raw.push_back(static_cast<std::uint32_t>(*value));
    }
    return std::nullopt;
}

// The frame's fields agree with each other; fills in the toggle mask from toggle_bit.
std::optional<Failure> RemoteReader::FrameFault() {
    const LircRemoteConfig& r = remote_;
    if (r.FrameBits() > 64)
        return At(LineOf("bits"), "bits",
                  "pre_data_bits, bits and post_data_bits add up to " +
                      std::to_string(r.FrameBits()) + ", more than 64");
    if (!FitsBits(r.preData, r.preDataBits))
        return At(LineOf("pre_data"), "pre_data", "wider than pre_data_bits");
    if (!FitsBits(r.postData, r.postDataBits))
        return At(LineOf("post_data"), "post_data", "wider than post_data_bits");
    if (toggleBit_ > 0 && r.toggleBitMask == 0) {
        if (toggleBit_ > r.FrameBits())
            return At(LineOf("toggle_bit"), "toggle_bit", "beyond the frame's bits");
        remote_.toggleBitMask = std::uint64_t{1} << (r.FrameBits() - toggleBit_);
    }
    return std::nullopt;
}

// The button can be sent: raw durations end on a pulse, codes fit the remote's bits.
std::optional<Failure> RemoteReader::CodeFault(const LircCode& code) const {
    const LircRemoteConfig& r = remote_;
    if (code.IsRaw()) {
        if (code.raw.empty())
            return At(code.line, code.name, "the button has no durations");
        if (code.raw.size() % 2 == 0)
            return At(code.line, code.name, "the durations end on a space, not a pulse");
        return std::nullopt;
    }
    if (r.bits == 0)
        return At(LineOf("bits"), "bits", "missing: the codes cannot be sent");
    bool noOne = r.one.pulse == 0 && r.one.space == 0;
    bool noZero = r.zero.pulse == 0 && r.zero.space == 0;
    if (noOne || noZero)
        return At(LineOf(noOne ? "one" : "zero"), noOne ? "one" : "zero",
                  "missing: the codes cannot be sent");
    for (std::uint64_t value : code.values)
        if (!FitsBits(value, r.bits))
            return At(code.line, code.name,
                      "the code is wider than bits (" + std::to_string(r.bits) + ")");
    return std::nullopt;
}

std::optional<Failure> RemoteReader::Finish() {
    if (remote_.name.empty())
        return At(remote_.line, "name", "the remote has no name");
    if (std::optional<Failure> failure = FrameFault())
        return failure;
    for (const LircCode& code : remote_.codes)
        if (std::optional<Failure> failure = CodeFault(code))
            return failure;
    return std::nullopt;
}

enum class Section { Outside, Remote, Codes, RawCodes };

// The file's grammar: remote blocks between "begin remote" and "end remote", each with its fields
// and one "codes" or "raw_codes" block; everything outside the blocks is left alone.
class ConfigReader {
  public:
    // One line's words; the fault that ends the reading.
    std::optional<Failure> Line(const Words& words, int line);
    LircConfig Result(int lastLine);

  private:
    std::optional<Failure> Outside(const Words& words, const std::string& where, int line);
    std::optional<Failure> InRemote(const Words& words, const std::string& where, int line);
    std::optional<Failure> EndRemote();
    static bool Begins(const Words& words) { return words[0] == "begin" && words.size() > 1; }
    static bool Ends(const Words& words, std::string_view block = {}) {
        return words[0] == "end" && words.size() > 1 && (block.empty() || words[1] == block);
    }

    LircConfig config_;
    Section section_ = Section::Outside;
    std::optional<RemoteReader> reader_;
    std::size_t buttons_ = 0;  // of the remotes read
};

std::optional<Failure> ConfigReader::Outside(const Words& words, const std::string& where,
                                             int line) {
    if (!Begins(words) || words[1] != "remote")
        return std::nullopt;
    if (config_.remotes.size() == kMaxRemotes)
        return Failure{where + "more than " + std::to_string(kMaxRemotes) + " remotes in the file"};
    reader_.emplace(line);
    section_ = Section::Remote;
    return std::nullopt;
}

std::optional<Failure> ConfigReader::EndRemote() {
    section_ = Section::Outside;
    if (std::optional<Failure> failure = reader_->Finish())
        return failure;
    buttons_ += reader_->Buttons();
    config_.remotes.push_back(reader_->Take());
    reader_.reset();
    return std::nullopt;
}

std::optional<Failure> ConfigReader::InRemote(const Words& words, const std::string& where,
                                              int line) {
    if (Begins(words) && words[1] == "codes")
        section_ = Section::Codes;
    else if (Begins(words) && words[1] == "raw_codes")
        section_ = Section::RawCodes;
    else if (Begins(words))
        return Failure{where + "\"begin " + std::string(words[1]) + "\" inside a remote"};
    else if (Ends(words, "remote"))
        return EndRemote();
    else if (Ends(words))
        return Failure{where + "\"end " + std::string(words[1]) + "\" without its begin"};
    else
        return reader_->Field(words, line);
    return std::nullopt;
}

std::optional<Failure> ConfigReader::Line(const Words& words, int line) {
    const std::string where = "line " + std::to_string(line) + ": ";
    std::optional<Failure> failure;
    switch (section_) {
        case Section::Outside:
            failure = Outside(words, where, line);
            break;
        case Section::Remote:
            failure = InRemote(words, where, line);
            break;
        case Section::Codes:
            if (Ends(words, "codes"))
                section_ = Section::Remote;
            else
                failure = reader_->Code(words, line);
            break;
        case Section::RawCodes:
            if (Ends(words, "raw_codes"))
                section_ = Section::Remote;
            else
                failure = reader_->RawLine(words, line);
            break;
    }
    if (!failure && reader_ && buttons_ + reader_->Buttons() > kMaxButtons)
        failure = Failure{where + "more than " + std::to_string(kMaxButtons) + " buttons in the file"};
    return failure;
}

LircConfig ConfigReader::Result(int lastLine) {
    if (section_ != Section::Outside) {
        config_.remotes.clear();
        config_.problem = "line " + std::to_string(lastLine) + ": the file ends inside remote " +
                          Quoted(reader_->Name()) + " (no \"end remote\")";
    } else if (config_.remotes.empty()) {
        config_.problem = "the file holds no remote (no \"begin remote\" ... \"end remote\")";
    }
    return std::move(config_);
}

}  // namespace

LircConfig ParseLircConfig(std::string_view text) {
    ConfigReader reader;
    int line = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        Words words = SplitLine(text.substr(pos, end - pos));
        pos = end + 1;
        ++line;
        if (words.empty())
            continue;
        if (std::optional<Failure> failure = reader.Line(words, line)) {
            LircConfig failed;
            failed.problem = failure->text;
            return failed;
        }
    }
    return reader.Result(line);
}
