// Internal calls of VorixEngine.PlayerPrefs: keys and string values cross as UTF-8 into the
// player's preference store.
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Mono/ManagedStrings.h"

// The store's result is handed back instead of being turned into an exception here, so the managed
// caller has to test it to notice a value that was not stored.
MonoBoolean PlayerPrefs_TrySetInt(MonoString* key, int32_t value)
{
    return PlayerPrefs::SetInt(ManagedStringToString(key), value);
}

MonoBoolean PlayerPrefs_TrySetFloat(MonoString* key, float value)
{
    return PlayerPrefs::SetFloat(ManagedStringToString(key), value);
}

MonoBoolean PlayerPrefs_TrySetSetString(MonoString* key, MonoString* value)
{
    return PlayerPrefs::SetString(ManagedStringToString(key), ManagedStringToString(value));
}

// The default travels with the key, so the store chooses between the saved value and the default
// in one call, with no HasKey test first.
int32_t PlayerPrefs_GetInt(MonoString* key, int32_t defaultValue)
{
    return PlayerPrefs::GetInt(ManagedStringToString(key), defaultValue);
}

float PlayerPrefs_GetFloat(MonoString* key, float defaultValue)
{
    return PlayerPrefs::GetFloat(ManagedStringToString(key), defaultValue);
}

MonoString* PlayerPrefs_GetString(MonoString* key, MonoString* defaultValue)
{
    // The default is converted to native text and the answer back to a managed string, so scripts
    // should compare the result by value, not by reference.
    return CreateManagedString(PlayerPrefs::GetString(ManagedStringToString(key), ManagedStringToString(defaultValue)));
}

MonoBoolean PlayerPrefs_HasKey(MonoString* key)
{
    return PlayerPrefs::HasKey(ManagedStringToString(key));
}

void PlayerPrefs_DeleteKey(MonoString* key)
{
    PlayerPrefs::DeleteKey(ManagedStringToString(key));
}

void PlayerPrefs_DeleteAll()
{
    PlayerPrefs::DeleteAll();
}
