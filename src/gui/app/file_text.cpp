#include "gui/app/file_text.h"

#include "core/message_host.h"
#include "core/text_rules.h"

QString FromFileText(const std::string& text) {
    return QString::fromStdString(FileTextAsUtf8(text));
}

std::optional<std::string> TypedName(const QString& typed,
                                     const std::vector<std::string>& existing) {
    // toStdString gives UTF-8, which NameForFiles expects.
    std::optional<std::string> name = NameForFiles(typed.toStdString(), existing);
    if (!name)
        ShowMessage("\"" + typed.toStdString() +
                        "\" cannot be kept in the data files: they hold names in Windows-1252, "
                        "which has no place for some of its characters.",
                    MessageButtons::Ok, MessageIcon::Warning);
    return name;
}
