// Calls of a script method by name on the script components of a game object, of its
// ancestors or of its whole subtree, with zero or one managed argument.
#pragma once

#include "Runtime/Mono/MonoIncludes.h"

class GameObject;

// Every script component of an active game object with a method of that name, in component
// order; true when at least one had such a method, whatever the call did. Disabled script
// components receive the call too.
bool SendMessageToScripts(GameObject& gameObject, const char* methodName, MonoObject* argument);
// The game object, then the game object of each ancestor transform, nearest first.
bool SendMessageUpwardsToScripts(GameObject& gameObject, const char* methodName, MonoObject* argument);
// The game object, then its subtree depth first in child order, each parent before its children.
bool BroadcastMessageToScripts(GameObject& gameObject, const char* methodName, MonoObject* argument);

// The same three with the method name as a managed string.
bool SendMessageFromScript(GameObject& gameObject, MonoString* methodName, MonoObject* argument);
bool SendMessageUpwardsFromScript(GameObject& gameObject, MonoString* methodName, MonoObject* argument);
bool BroadcastMessageFromScript(GameObject& gameObject, MonoString* methodName, MonoObject* argument);
