#include "core/control_lines.h"

#include <charconv>

std::string ControlLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += '\t';
        for (char c : fields[i]) {
            if (c == '\\')
                line += "\\\\";
            else if (c == '\t')
                line += "\\t";
            else if (c == '\n')
                line += "\\n";
            else
                line += c;
        }
    }
    return line + '\n';
}

std::optional<std::vector<std::string>> ControlFields(std::string_view line) {
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c != '\\') {
            fields.back() += c;
        } else if (++i < line.size() && (line[i] == '\\' || line[i] == 't' || line[i] == 'n')) {
            fields.back() += line[i] == 't' ? '\t' : line[i] == 'n' ? '\n' : '\\';
        } else {
            return std::nullopt;
        }
    }
    return fields;
}

void AppendControlList(std::vector<std::string>& fields, const std::vector<std::string>& items) {
    fields.push_back(std::to_string(items.size()));
    fields.insert(fields.end(), items.begin(), items.end());
}

std::optional<std::vector<std::string>> TakeControlList(const std::vector<std::string>& fields,
                                                        std::size_t& position) {
    if (position >= fields.size())
        return std::nullopt;
    const std::string& count = fields[position];
    std::size_t items = 0;
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), items);
    if (error != std::errc() || end != count.data() + count.size() ||
        items > fields.size() - position - 1)
        return std::nullopt;
    const auto first = fields.begin() + static_cast<std::ptrdiff_t>(position + 1);
    position += 1 + items;
    return std::vector<std::string>(first, first + static_cast<std::ptrdiff_t>(items));
}

std::string ControlAnswerLine(const std::optional<std::string>& value) {
    return value ? ControlLine({"ok", *value}) : ControlLine({"ok"});
}

std::string ControlProblemLine(const std::string& reason) {
    return ControlLine({"error", reason});
}

bool ReadControlAnswer(std::string_view line, std::string& value, std::string& problem) {
    std::optional<std::vector<std::string>> fields = ControlFields(line);
    if (fields && fields->size() <= 2 && fields->front() == "ok") {
        value = fields->size() == 2 ? (*fields)[1] : std::string();
        return true;
    }
    problem = fields && fields->size() == 2 && fields->front() == "error"
                  ? (*fields)[1]
                  : "the running Zorvane's answer could not be read";
    return false;
}
