// Message declarations and their merging by name.
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include "Runtime/Utilities/LogAssert.h"

#include <cstring>
#include <memory>

namespace
{
// Collects the addresses of message declarations as they are constructed and merges those of one
// name into a sorted map. A declaration must stay alive and in place while its list is in use,
// since the list holds bare pointers. The map holds copies, so a change to its entries does not
// reach the declarations.
std::unique_ptr<MessageIdentifierList>& RegisteredList()
{
    // Being local to the function, the pointer is ready even for declarations constructed during
    // the static initialization of other source files.
    static std::unique_ptr<MessageIdentifierList> list;
    return list;
}

bool SameText(const char* a, const char* b)
{
    // strcmp must not be given null. Two nulls count as equal, null and a text as different.
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

void ReportConflicts(const MessageIdentifier& first, const MessageIdentifier& later)
{
    const std::string name(first.messageName);
    const std::string conflictingDefinitions =
        "There are conflicting definitions of the message: " + name +
        ". The parameter of one message has to be the same across all definitions of that message.";
    // The type and the class name are tested apart, so a declaration that differs in both logs the
    // same text twice. Nothing is rejected; the merge goes on with the first declaration.
    if (first.parameterType != later.parameterType)
        ErrorString(conflictingDefinitions);
    if (!SameText(first.parameterClassName, later.parameterClassName))
        ErrorString(conflictingDefinitions);
    if (first.options != later.options)
        ErrorString("There are conflicting options of the message: " + name);
}
} // namespace

MessageIdentifier::MessageIdentifier(const char* name, int32_t options, int32_t parameterType,
                                     const char* parameterClassName)
    : MessageIdentifier(GetRegisteredMessages(), name, options, parameterType, parameterClassName)
{
}

MessageIdentifier::MessageIdentifier(MessageIdentifierList& list, const char* name, int32_t options,
                                     int32_t parameterType, const char* parameterClassName)
    : messageName(name), parameterClassName(parameterClassName), messageID(-1), parameterType(parameterType),
      options(options)
{
    list.push_back(this);
}

MessageIdentifierList& MessageIdentifier::GetRegisteredMessages()
{
    std::unique_ptr<MessageIdentifierList>& list = RegisteredList();
    // After FreeRegisteredMessages this makes a new, empty list, which does not contain the
    // earlier declarations.
    if (!list)
        list = std::make_unique<MessageIdentifierList>();
    return *list;
}

std::map<std::string, MessageIdentifier> MessageIdentifier::GetSortedMessageIdentifiers(bool notifications)
{
    return GetSortedMessageIdentifiers(GetRegisteredMessages(), notifications);
}

std::map<std::string, MessageIdentifier>
MessageIdentifier::GetSortedMessageIdentifiers(const MessageIdentifierList& list, bool notifications)
{
    std::map<std::string, MessageIdentifier> sorted;
    for (const MessageIdentifier* identifier : list)
    {
        if (identifier->HasOption(NotificationOnly) != notifications)
            continue;
        // try_emplace leaves an existing entry alone, so each later declaration is compared with
        // the first: parameter types 0, 100000, 0 give one report, for the second.
        auto [entry, inserted] = sorted.try_emplace(identifier->messageName, *identifier);
        if (!inserted)
            ReportConflicts(entry->second, *identifier);
    }
    return sorted;
}

void MessageIdentifier::FreeRegisteredMessages()
{
    RegisteredList().reset();
}
