#pragma once
// How scripts name objects, fields and operations.
//
// An object is one of:
//   Canvas/HomeUI/BtnPlay   a path of names from a root of the scene (or of the objects
//                           that survive scene loads)
//   BtnPlay                 a name: the one active object of that name; when none is
//                           active, the one object of that name, inactive or not. Two
//                           candidates are an error (use a path).
//   @PlayerMovement         the object holding the one component of a registered type
//                           (active objects only)
// A member is <object>:<Component>.<member>, or :<Component>.<member> for the one active
// component of that type. A field may go on into its value: .x .y .z .w and .r .g .b .a
// pick elements 0 to 3 of a vector or colour, a number picks that element of a list,
// another name that key of a record (@Player:Transform.position.y).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/Result.h"

namespace engine {

class Component;
class GameObject;
class World;

Result<GameObject*> ResolveObject(World& world, std::string_view address);

struct MemberAddress {
    std::string object;             // empty for :Type.member
    std::string type;               // registered component type
    std::string member;             // field or operation
    std::vector<std::string> parts; // the path into the field's value
};

Result<MemberAddress> ParseMemberAddress(std::string_view text);
// Whether a query word is a member address (it holds a ':').
bool LooksLikeMemberAddress(std::string_view text);

Result<Component*> ResolveComponent(World& world, const MemberAddress& address);

// A field's value (or a part of it) as JSON, read through the component's reflection.
Result<Json> ReadMember(World& world, std::string_view address);
// Sets a field (or a part of it: the rest of the value stays as it was). A bare word
// that the field cannot take as JSON is tried again as text. A reference is written as
// an object address as above, or none.
Status WriteMember(World& world, std::string_view address, const std::string& valueText);
// Calls an operation with no argument (empty text) or one argument of the operation's
// kind; an object argument is an object address as above.
Status CallMember(World& world, std::string_view address, const std::string& argumentText);

} // namespace engine
