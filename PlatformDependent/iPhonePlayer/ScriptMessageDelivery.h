// Delivery of the queued native messages to the scripts of the named game objects, and the
// conversion of their arguments to managed values.
#pragma once

#include "PlatformDependent/iPhonePlayer/ScriptMessageQueue.h"
#include "Runtime/Mono/MonoIncludes.h"

// Once per frame from the player loop: every message in queue order, also those queued
// during the pass; the queue is empty afterwards. Unknown objects and methods are reported
// with one console line each.
void DeliverScriptMessages(ScriptMessageQueue& queue);

// A boxed int or float, a string or an object array; null for none, for an unknown kind and
// for arrays nested deeper than ten levels.
MonoObject* ScriptMessageValueToManaged(const ScriptMessageValue& value);
