// The ad service's words in scripts: the `ads` command (the stand-in network's behaviour, a
// banner's events) and the conditions on the recorded ad traffic (`ad-request`, `ad-consent`,
// `ad-pause-option`). docs/scripting.md lists them. The ad module adds them to a script driver
// itself, as any module with words of its own does (ScriptDriver::AddCommand).
#pragma once

namespace engine {
class ScriptDriver;
}

namespace engine::ads {

// Adds the ad commands and conditions to `driver`.
void AddScriptCommands(ScriptDriver& driver);

}  // namespace engine::ads
