#pragma once

#include <string>
#include <string_view>

// The text lines of a hand-editable file: a text in double quotes with backslash escapes, read
// and written. \" is a quote, \\ a backslash, \t \n \r a tab, line feed and carriage return,
// and \xHH any byte (written for the other bytes below a space and for DEL).

// The text in double quotes, escaped so that LineCursor::QuotedText reads it back byte for byte.
std::string QuoteText(std::string_view text);

// Thrown by the line reader with what is wrong; its users catch it per line and let it go no
// further.
struct LineFault {
    std::string what;
};

// Reads one line from left to right.
class LineCursor {
  public:
    explicit LineCursor(std::string_view line) : rest_(line) {}

    void SkipSpaces() {
        while (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t'))
            rest_.remove_prefix(1);
    }
    bool AtEnd() {
        SkipSpaces();
        return rest_.empty();
    }
    bool Next(char c) {
        SkipSpaces();
        if (rest_.empty() || rest_.front() != c)
            return false;
        rest_.remove_prefix(1);
        return true;
    }
    // A word of letters; empty when none begins here.
    std::string_view Word() {
        SkipSpaces();
        std::size_t length = 0;
        while (length < rest_.size() && IsLetter(rest_[length]))
            ++length;
        std::string_view word = rest_.substr(0, length);
        rest_.remove_prefix(length);
        return word;
    }
    void Expect(std::string_view word, std::string_view where) {
        if (Word() != word)
            throw LineFault{"expected \"" + std::string(word) + "\" " + std::string(where)};
    }
    std::string QuotedText();
    // A quoted text, or the bare rest of the line.
    std::string Value() {
        SkipSpaces();
        if (!rest_.empty() && rest_.front() == '"') {
            std::string text = QuotedText();
            if (!AtEnd())
                throw LineFault{"text after the closing quote"};
            return text;
        }
        std::string text(rest_);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.pop_back();
        rest_ = {};
        return text;
    }
    std::string_view Rest() const { return rest_; }

  private:
    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static int HexDigit(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    char Escaped();
    std::string_view rest_;
};
