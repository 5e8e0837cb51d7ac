/*
 * Builds the JavaScript for one request and holds what differs between the Plasma versions: the
 * resource with the window names and the path of a script's object. PlasmaVersionFrom reads from
 * KWin's own report which version applies.
 */
#include "platform/linux/kwin/kwin_script_text.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

QString Resource(const QString& name) {
    QFile file(":/kwin/" + name);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

}  // namespace

QString KWinScriptText(PlasmaVersion version, const QJsonObject& request) {
    QString json = QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
    // JSON allows these two line ends inside strings; older JavaScript does not.
    json.replace(QChar(0x2028), "\\u2028").replace(QChar(0x2029), "\\u2029");
    // The request comes first, so the code after it can read it as a variable.
    return "var request = " + json + ";\n" +
           Resource(version == PlasmaVersion::Five ? "plasma5.js" : "plasma6.js") +
           Resource("windows.js");
}

// Script 3 is at "/3" on Plasma 5 and at "/Scripting/Script3" on Plasma 6.
QString ScriptObjectPath(PlasmaVersion version, int scriptId) {
    if (version == PlasmaVersion::Five)
        return "/" + QString::number(scriptId);
    return "/Scripting/Script" + QString::number(scriptId);
}

std::optional<PlasmaVersion> PlasmaVersionFrom(const QString& supportInformation) {
    static const QRegularExpression versionLine(R"(KWin version:\s*(\d+)\.)");
    QRegularExpressionMatch match = versionLine.match(supportInformation);
    if (!match.hasMatch())
        return std::nullopt;
    // Only the digits before the first dot are captured: "5.27.5" gives 5.
    int major = match.captured(1).toInt();
    if (major == 5)
        return PlasmaVersion::Five;
    if (major >= 6)  // a later KWin is taken to keep Plasma 6's names
        return PlasmaVersion::Six;
    return std::nullopt;
}
