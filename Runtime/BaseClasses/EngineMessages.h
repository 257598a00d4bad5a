// The engine's message vocabulary: every message identifier that engine code declares,
// grouped by the owner that sends or handles it, in the engine's registration order.
// A name repeated by several owners is one message; any of its declarations may be sent.
#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"

// Holds the message identifiers that engine code passes to GameObject::SendNativeMessage,
// SendMessageToComponent or the notification manager, and whose messageID handler registration
// uses as its key. Each initialiser gives a name and option flags, then a parameter type where the
// message declares one. C++ initialises members in declaration order, so inserting or moving a
// line changes the order of registration. GetEngineMessages keeps one instance in a function
// static, built on the first call, so references to its members stay valid until the program shuts
// down.
struct EngineMessages
{
    static constexpr int32_t kScriptsReceive = MessageIdentifier::ScriptsReceive;
    static constexpr int32_t kNotificationOnly = MessageIdentifier::NotificationOnly;
    // OR keeps both options: a message declared with this carries the script flag plus the
    // enabled-only flag, while plain kScriptsReceive leaves the second one out.
    static constexpr int32_t kEnabledScripts =
        MessageIdentifier::ScriptsReceive | MessageIdentifier::EnabledReceiversOnly;
    // These constants stand in the same initialiser position as IntParameter and the other named
    // parameter types. Being static, they take no part in the member construction order.
    static constexpr int32_t kGameObjectParameter = 1;
    static constexpr int32_t kComponentParameter = 2;
    static constexpr int32_t kColliderParameter = 56;

    // Declaring the deleted copy constructor suppresses the implicit default constructor, so it
    // has to be requested here for the function static to be built.
    EngineMessages() = default;
    // The declarations are registered by address.
    EngineMessages(const EngineMessages&) = delete;
    // With both copy operations declared, the compiler supplies no move operations either, so an
    // instance cannot leave its address.
    EngineMessages& operator=(const EngineMessages&) = delete;

    // Camera.
    MessageIdentifier preCull{"OnPreCull", kEnabledScripts};
    MessageIdentifier postRender{"OnPostRender", kEnabledScripts};
    MessageIdentifier preRender{"OnPreRender", kEnabledScripts};
    // Character controller.
    MessageIdentifier controllerColliderHit{"OnControllerColliderHit", kScriptsReceive, ControllerHitParameter};
    // Collider.
    MessageIdentifier forceRecreateCollider{"ForceRecreateCollider", MessageIdentifier::None};
    // Culler.
    MessageIdentifier becameVisible{"OnBecameVisible", kScriptsReceive};
    MessageIdentifier becameInvisible{"OnBecameInvisible", kScriptsReceive};
    // OnWillRenderObject is declared again for script behaviours and for trees. All of them use
    // the same options, so change them together.
    MessageIdentifier cullerWillRenderObject{"OnWillRenderObject", kEnabledScripts};
    // Game object.
    MessageIdentifier layersChanged{"OnLayersChanged", MessageIdentifier::None};
    // Posted from ~Component, when the destructors of derived classes have already run, so an
    // observer can rely only on the Component part of the sender.
    MessageIdentifier destroyedComponent{"OnDestroyedComponent", kNotificationOnly};
    // AddComponentInternal sends this once the component is listed, linked and awoken, so the
    // newcomer can receive it too. The supported-message mask is refreshed only afterwards and may
    // still be the old one.
    MessageIdentifier didAddComponent{"OnDidAddComponent", MessageIdentifier::None, kComponentParameter};
    // RemoveComponent sends this before looking the component up, so it goes out even when the
    // list does not hold it. RemoveComponentAtIndex and the game object's destructor take
    // components off the list without sending it.
    MessageIdentifier didRemoveComponent{"OnDidRemoveComponent", MessageIdentifier::None, kComponentParameter};
    // Meshes.
    MessageIdentifier didModifyMeshValidity{"OnDidModifyMeshValidity", MessageIdentifier::None};
    MessageIdentifier didModifyMeshDelete{"OnDidModifyMeshDelete", MessageIdentifier::None};
    MessageIdentifier didModifyMeshBounds{"OnDidModifyMeshBounds", MessageIdentifier::None};
    MessageIdentifier didModifyMesh{"OnDidModifyMesh", MessageIdentifier::None};
    // Script behaviour.
    MessageIdentifier scriptCollisionEnter{"OnCollisionEnter", kScriptsReceive, CollisionParameter};
    MessageIdentifier scriptCollisionExit{"OnCollisionExit", kScriptsReceive, CollisionParameter};
    MessageIdentifier scriptCollisionStay{"OnCollisionStay", kScriptsReceive, CollisionParameter};
    MessageIdentifier scriptWillRenderObject{"OnWillRenderObject", kEnabledScripts};
    // Physics manager.
    MessageIdentifier triggerEnter{"OnTriggerEnter", kScriptsReceive, kColliderParameter};
    MessageIdentifier triggerExit{"OnTriggerExit", kScriptsReceive, kColliderParameter};
    MessageIdentifier triggerStay{"OnTriggerStay", kScriptsReceive, kColliderParameter};
    // The collision declarations here match those of the script behaviour in name, options and
    // parameter type; keep the two sets in step.
    MessageIdentifier collisionEnter{"OnCollisionEnter", kScriptsReceive, CollisionParameter};
    MessageIdentifier collisionExit{"OnCollisionExit", kScriptsReceive, CollisionParameter};
    MessageIdentifier collisionStay{"OnCollisionStay", kScriptsReceive, CollisionParameter};
    MessageIdentifier jointBreak{"OnJointBreak", kScriptsReceive, FloatParameter};
    // Player.
    MessageIdentifier levelWasLoaded{"OnLevelWasLoaded", kScriptsReceive, IntParameter};
    MessageIdentifier applicationPause{"OnApplicationPause", kScriptsReceive, BoolParameter};
    MessageIdentifier applicationFocus{"OnApplicationFocus", kScriptsReceive, BoolParameter};
    MessageIdentifier applicationQuit{"OnApplicationQuit", kScriptsReceive};
    // Level loader.
    MessageIdentifier shiftLightmapIndex{"ShiftLightmapIndex", kScriptsReceive, IntParameter};
    // Transform.
    MessageIdentifier transformChanged{"OnTransformChanged", MessageIdentifier::None, IntParameter};
    // World particle collider.
    MessageIdentifier particleCollision{"OnParticleCollision", kScriptsReceive, kGameObjectParameter};
    // Trees.
    MessageIdentifier treeWillRenderObject{"OnWillRenderObject", kEnabledScripts};
    // Master-server interface.
    MessageIdentifier failedToConnectToMasterServer{"OnFailedToConnectToMasterServer", kScriptsReceive, IntParameter,
                                                    "NetworkConnectionError"};
    // A fourth argument appears only beside IntParameter: the declared parameter is an integer,
    // and the string supplies a type name for it.
    MessageIdentifier disconnectedFromMasterServer{"OnDisconnectedFromMasterServer", kScriptsReceive, IntParameter,
                                                   "NetworkDisconnection"};
    MessageIdentifier masterServerEvent{"OnMasterServerEvent", kScriptsReceive, IntParameter, "MasterServerEvent"};
    // Network manager.
    MessageIdentifier serverInitialized{"OnServerInitialized", kScriptsReceive, IntParameter, "NetworkPlayer"};
    MessageIdentifier playerConnected{"OnPlayerConnected", kScriptsReceive, IntParameter, "NetworkPlayer"};
    MessageIdentifier connectedToServer{"OnConnectedToServer", kScriptsReceive};
    MessageIdentifier playerDisconnected{"OnPlayerDisconnected", kScriptsReceive, IntParameter, "NetworkPlayer"};
    MessageIdentifier disconnectedFromServer{"OnDisconnectedFromServer", kScriptsReceive, IntParameter,
                                             "NetworkDisconnection"};
    // Shares its parameter type and type name with failedToConnectToMasterServer, but the message
    // names differ, so the two remain separate messages.
    MessageIdentifier failedToConnect{"OnFailedToConnect", kScriptsReceive, IntParameter, "NetworkConnectionError"};
};

// Declares every identifier on first use, in the order above.
EngineMessages& GetEngineMessages();
