#pragma once
// The kinds of item of the doors, buttons and keys: key, cassette, candy (and its
// machine), prison door, door button, remote control and its batteries.
namespace game {
void RegisterItemKinds();
}
