// Sets the outside services' stand-ins up for a scene from the services settings, and makes the
// game's controllers for them.
#pragma once

#include <string>

namespace fruitcup {

struct ServicesConfig;

/// Configures every stand-in in the current engine's scene from `config`: the dependency check,
/// the social service's delay, the remote configuration's server, the ad units' scripts, the
/// consent service's answer and forms (their link is the game's privacy address), the ad
/// network's units, the attribution service's start; events go to the file `eventsFile` too when it is not
/// empty. Makes the FacebookSDK component (which reports the app's activation), FirebaseSDK and MaxMediation
/// and AdmobManager.
void StartServices(const ServicesConfig& config, const std::string& eventsFile);

/// The event file's name in a data folder.
inline constexpr const char* EVENTS_FILE = "events.jsonl";

}  // namespace fruitcup
