#pragma once
// The commands and queries every script has (see Automation.h), and the placeholders
// for those an engine module or the game has not provided yet.
#include <map>
#include <string>

#include "engine/automation/Automation.h"

namespace engine::detail {
void InstallBuiltinCommands(std::map<std::string, CommandHandler>& commands,
                            std::map<std::string, QueryHandler>& queries);
// click, down, up, stick and drag through the interface module's simulated fingers, and
// the focus query.
void InstallUiCommands(std::map<std::string, CommandHandler>& commands,
                       std::map<std::string, QueryHandler>& queries);
// walkto and aim (Bot.h), when the interface, physics and render modules are built.
void InstallBotCommands(std::map<std::string, CommandHandler>& commands);
} // namespace engine::detail
