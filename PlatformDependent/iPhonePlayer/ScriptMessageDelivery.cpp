// Native messages reach scripts through the game object lookup by path and the script
// message send.
#include "PlatformDependent/iPhonePlayer/ScriptMessageDelivery.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Drains the message queue in one pass, turning each entry into a call on the scripts of a game
// object. For each message the target is looked up by path, then the argument becomes a managed
// object and is sent with the method name; a missing target or receiver costs a console line and
// the pass goes on. The queue's lock is held from the first message until the list is cleared.
constexpr int kMaximumArgumentDepth = 10;

MonoObject* ToManaged(const ScriptMessageValue& value, int depth)
{
    // The outermost value has depth 0 and each array adds one, so ten nested arrays convert and
    // whatever the tenth holds becomes null.
    if (depth >= kMaximumArgumentDepth)
        return nullptr;
    MonoDomain* domain = mono_domain_get();
    switch (value.kind)
    {
    case ScriptMessageValue::kInteger: {
        int32_t integer = value.integerValue;
        return mono_value_box(domain, mono_get_int32_class(), &integer);
    }
    case ScriptMessageValue::kFloat: {
        float single = value.floatValue;
        return mono_value_box(domain, mono_get_single_class(), &single);
    }
    case ScriptMessageValue::kString:
        return reinterpret_cast<MonoObject*>(CreateManagedString(value.text));
    case ScriptMessageValue::kArray: {
        // An array of plain objects, so its elements may be of different kinds.
        MonoArray* array = mono_array_new(domain, mono_get_object_class(), value.elements.size());
        for (size_t i = 0; i < value.elements.size(); ++i)
            mono_array_setref(array, i, ToManaged(value.elements[i], depth + 1));
        return reinterpret_cast<MonoObject*>(array);
    }
    default:
        return nullptr;
    }
}

GameObject* FindMessageTarget(const std::string& objectName)
{
    if (objectName.empty())
        return nullptr;
    Transform* transform = FindGameObjectByPath(objectName.c_str());
    return transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
}

// Copies what it needs first: a script may queue more messages, which moves the list.
void DeliverMessageAt(ScriptMessageQueue& queue, size_t index)
{
    const std::string objectName = queue.GetMessages()[index].objectName;
    GameObject* target = FindMessageTarget(objectName);
    if (target == nullptr)
    {
        PrintConsole("SendMessage: object %s not found!\n", objectName.c_str());
        return;
    }
    MonoObject* argument = ScriptMessageValueToManaged(queue.GetMessages()[index].argument);
    const std::string methodName = queue.GetMessages()[index].methodName;
    if (!SendMessageToScripts(*target, methodName.c_str(), argument))
        PrintConsole("SendMessage: object %s does not have receiver for function %s!\n", objectName.c_str(),
                     methodName.c_str());
}
} // namespace

MonoObject* ScriptMessageValueToManaged(const ScriptMessageValue& value)
{
    return ToManaged(value, 0);
}

void DeliverScriptMessages(ScriptMessageQueue& queue)
{
    // Other threads that queue now wait until the pass ends, so the clear below cannot drop a
    // message of theirs undelivered.
    std::lock_guard<std::recursive_mutex> lock(queue.GetMutex());
    // The size is read anew at each step, which brings messages queued by the called scripts into
    // this pass.
    for (size_t index = 0; index < queue.GetMessages().size(); ++index)
        DeliverMessageAt(queue, index);
    queue.GetMessages().clear();
}
