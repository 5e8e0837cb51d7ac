#include "platform/linux/kwin/kwin_script_text.h"

#include "platform/linux/kwin/kwin_script_sources.h"

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string KWinScriptText(PlasmaVersion version, const nlohmann::json& request) {
    std::string json = request.dump();
    // JSON allows these two line ends inside strings; older JavaScript does not.
    ReplaceAll(json, "\u2028", "\\u2028");
    ReplaceAll(json, "\u2029", "\\u2029");
    return "var request = " + json + ";\n" +
           (version == PlasmaVersion::Five ? kPlasma5Script : kPlasma6Script) + kWindowsScript;
}

std::string ScriptObjectPath(PlasmaVersion version, int scriptId) {
    if (version == PlasmaVersion::Five)
        return "/" + std::to_string(scriptId);
    return "/Scripting/Script" + std::to_string(scriptId);
}

std::optional<PlasmaVersion> PlasmaVersionFrom(const std::string& supportInformation) {
    // "KWin version:", spaces, the major version and a dot.
    const std::string label = "KWin version:";
    std::size_t at = supportInformation.find(label);
    if (at == std::string::npos)
        return std::nullopt;
    at = supportInformation.find_first_not_of(" \t\r\n", at + label.size());
    const std::size_t digitsEnd = supportInformation.find_first_not_of("0123456789", at);
    if (at == std::string::npos || digitsEnd == at || digitsEnd == std::string::npos ||
        supportInformation[digitsEnd] != '.' || digitsEnd - at > 4)
        return std::nullopt;
    const int major = std::stoi(supportInformation.substr(at, digitsEnd - at));
    if (major == 5)
        return PlasmaVersion::Five;
    if (major >= 6)  // a later KWin is taken to keep Plasma 6's names
        return PlasmaVersion::Six;
    return std::nullopt;
}
