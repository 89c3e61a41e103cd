#pragma once
// The advertising and analytics services' part of the game's start: their component
// types, the remote-configuration sources, the placeholder card, and the automation's
// `ads` command and query.
#include <string>

namespace game {

void RegisterServicesTypes();
// `dataFolder` may hold "remote.json", which replaces the shipped remote values.
void SetUpServices(const std::string& assetsDir, const std::string& dataFolder);

} // namespace game
