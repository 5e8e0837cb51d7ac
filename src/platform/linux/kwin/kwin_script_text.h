#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The KWin scripting API changed its names for windows between Plasma 5 and 6, and where the
// D-Bus object of a loaded script lives.
enum class PlasmaVersion { Five, Six };

// The script that answers one request: the request as a constant, the version's names for the
// workspace's windows, then the code that answers.
std::string KWinScriptText(PlasmaVersion version, const nlohmann::json& request);

// The D-Bus path of the object KWin makes for the loaded script with this id.
std::string ScriptObjectPath(PlasmaVersion version, int scriptId);

// The major version in KWin's support information ("KWin version: 5.27.5"); none when it
// names no version from 5 on.
std::optional<PlasmaVersion> PlasmaVersionFrom(const std::string& supportInformation);
