// A named engine message: its options and the kind of value that travels with it.
// Every owner declares the messages it sends or handles; declarations of one name are
// merged at start-up and share one message ID.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>

class MessageIdentifier;

// Registration order of every declared identifier; one declaration may repeat a name.
using MessageIdentifierList = std::list<MessageIdentifier*>;

// The kinds of value a message carries, besides 0 (none) and an engine class ID
// (1 GameObject, 2 Component, 56 Collider) for an object.
enum MessageParameterType : int32_t
{
    IntParameter = 100000,
    BoolParameter = 100001,
    FloatParameter = 100002,
    ControllerHitParameter = 100003,
    CollisionParameter = 100004,
};

class MessageIdentifier
{
public:
    enum Options : int32_t
    {
        None = 0,
        // The script component's catch-all handler may receive the message.
        ScriptsReceive = 1,
        // Posted through the notification manager, never sent to component handlers.
        NotificationOnly = 2,
        // Disabled script behaviours do not receive it.
        EnabledReceiversOnly = 4,
    };

    // Declares the message and appends it to the process-wide registration list.
    MessageIdentifier(const char* name, int32_t options, int32_t parameterType = 0,
                      const char* parameterClassName = nullptr);
    // Declares the message into another list (start-up checks run over private lists).
    MessageIdentifier(MessageIdentifierList& list, const char* name, int32_t options, int32_t parameterType = 0,
                      const char* parameterClassName = nullptr);
    // Copies are records, not declarations: they join no list.
    MessageIdentifier(const MessageIdentifier& other) = default;
    MessageIdentifier& operator=(const MessageIdentifier& other) = default;

    bool HasOption(Options option) const { return (options & option) != 0; }

    // The process-wide list, created on first use.
    static MessageIdentifierList& GetRegisteredMessages();
    // Copies of the identifiers whose NotificationOnly bit equals the argument, by name in
    // byte-wise order; the first declaration of a name wins and conflicts are reported.
    static std::map<std::string, MessageIdentifier> GetSortedMessageIdentifiers(bool notifications);
    static std::map<std::string, MessageIdentifier> GetSortedMessageIdentifiers(const MessageIdentifierList& list,
                                                                                bool notifications);
    // Frees the process-wide list at engine clean-up.
    static void FreeRegisteredMessages();

    const char* messageName;
    // The managed value type of the script method's parameter, for network messages; else null.
    const char* parameterClassName;
    // -1 until the message is numbered.
    int32_t messageID;
    int32_t parameterType;
    int32_t options;
};
