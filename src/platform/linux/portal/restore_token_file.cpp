#include "platform/linux/portal/restore_token_file.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Tokens are UUID-like strings; anything far longer is not one.
constexpr qint64 kMaxTokenBytes = 1024;

}  // namespace

QString RestoreTokenFile::Read() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.read(kMaxTokenBytes + 1).trimmed();
    if (text.size() > kMaxTokenBytes || text.contains('\n'))
        return {};
    return QString::fromUtf8(text);
}

bool RestoreTokenFile::Write(const QString& token) const {
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Before the token goes in: the temporary file is renamed over the old one as it is.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    file.write(token.toUtf8() + '\n');
    return file.commit();
}
