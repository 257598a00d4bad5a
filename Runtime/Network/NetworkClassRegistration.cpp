// The networking classes with their class callbacks.
#include "Runtime/Network/NetworkClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"

// Enters the callbacks of the network manager, network view and master-server interface; a further
// networking class needs a call of its own here.
void RegisterNetworkClasses()
{
    RegisterClassCallbacksOf<NetworkManager>();
    RegisterClassCallbacksOf<NetworkView>();
    RegisterClassCallbacksOf<MasterServerInterface>();
}
