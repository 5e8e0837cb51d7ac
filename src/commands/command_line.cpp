#include "commands/command_line.h"

#include <string_view>

namespace {

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsFieldCode(char c) {
    return std::string_view("fFuUickdDnNvm").find(c) != std::string_view::npos;
}

bool IsQuotedEscape(char c) {
    return c == '"' || c == '`' || c == '$' || c == '\\';
}

// Collects the arguments as the text is read.
class Splitter {
  public:
    explicit Splitter(const std::string& text) : text_(text) {}

    CommandLine Split() {
        for (position_ = 0; position_ < text_.size(); ++position_) {
            const char c = text_[position_];
            if (inQuotes_)
                ReadQuoted(c);
            else
                ReadUnquoted(c);
        }
        result_.unclosedQuote = inQuotes_;
        FinishArgument();
        return result_;
    }

  private:
    char Next() const { return position_ + 1 < text_.size() ? text_[position_ + 1] : '\0'; }

    void ReadQuoted(char c) {
        if (c == '"') {
            inQuotes_ = false;
        } else if (c == '\\' && IsQuotedEscape(Next())) {
            current_ += text_[++position_];
        } else if (c == '%') {
            ReadPercent();
        } else {
            current_ += c;
        }
    }

    void ReadUnquoted(char c) {
        if (IsSeparator(c)) {
            FinishArgument();
            return;
        }
        inArgument_ = true;
        if (c == '"') {
            inQuotes_ = true;
            quoted_ = true;
        } else if (c == '%') {
            ReadPercent();
        } else {
            current_ += c;
        }
    }

    void ReadPercent() {
        const char next = Next();
        if (next == '%') {
            current_ += '%';
            ++position_;
        } else if (IsFieldCode(next)) {
            droppedCode_ = true;
            ++position_;
        } else {
            current_ += '%';
        }
    }

    void FinishArgument() {
        const bool onlyFieldCodes = current_.empty() && !quoted_ && droppedCode_;
        if (inArgument_ && !onlyFieldCodes)
            result_.arguments.push_back(current_);
        current_.clear();
        inArgument_ = quoted_ = droppedCode_ = false;
    }

    const std::string& text_;
    std::size_t position_ = 0;
    CommandLine result_;
    std::string current_;
    bool inArgument_ = false;
    bool inQuotes_ = false;
    bool quoted_ = false;       // the current argument has a quoted part (it may be empty)
    bool droppedCode_ = false;  // a field code of the current argument was dropped
};

}  // namespace

CommandLine SplitCommandLine(const std::string& text) {
    return Splitter(text).Split();
}
