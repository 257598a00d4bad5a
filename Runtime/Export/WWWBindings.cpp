// Internal calls of VorixEngine.WWW: the managed object holds one reference on its native
// download in its first field, cleared when it is disposed.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Export/TextureBindings.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Export/WWWCached.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DDecodeTarget.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetBundleUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/PathNameUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <cstring>

namespace
{
constexpr const char* kDisposedError = "WWW class has already been disposed.";

// Finds the field by position, not by name: the native pointer must stay the first field declared
// in the managed class. The result is null while the manager or the class is missing.
MonoClassField* DownloadField()
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* klass = manager != nullptr ? manager->GetCommonClasses().www : nullptr;
    // A null iterator makes Mono start at the class's first field, and one call is all that is
    // needed.
    void* iterator = nullptr;
    return klass != nullptr ? mono_class_get_fields(klass, &iterator) : nullptr;
}

WWW* GetDownload(MonoObject* self)
{
    // A null self or an unknown field reads as no download, the same answer as for a disposed
    // object.
    MonoClassField* field = self != nullptr ? DownloadField() : nullptr;
    WWW* download = nullptr;
    // Mono counts the offset of an instance field from the start of the object, header included,
    // so it is added to self directly.
    if (field != nullptr)
        std::memcpy(&download, reinterpret_cast<char*>(self) + mono_field_get_offset(field), sizeof(download));
    return download;
}

// A plain copy is enough, with no collector write barrier, because the stored value is a native
// pointer and not a managed reference.
void SetDownload(MonoObject* self, WWW* download)
{
    if (MonoClassField* field = DownloadField())
        std::memcpy(reinterpret_cast<char*>(self) + mono_field_get_offset(field), &download, sizeof(download));
}

// Raises the script exception for a disposed object.
WWW& DownloadOf(MonoObject* self)
{
    WWW* download = GetDownload(self);
    // The dereference below counts on this raise not returning.
    if (download == nullptr)
        RaiseNullReferenceExceptionFormat("%s", kDisposedError);
    return *download;
}

// A cached download's only data is its asset bundle.
bool RefusesDataAccess(WWW& download)
{
    // The refusal is logged and not raised, so callers must test the result and leave with null or
    // without doing anything.
    if (download.GetType() != WWW::kCachedDownload)
        return false;
    ErrorString("WWWCached data can only be accessed using the assetBundle property!");
    return true;
}

void CheckCrossDomainPolicy(WWW& download)
{
    if (!download.HasCrossDomainPolicy())
        RaiseSecurityException("No valid crossdomain policy available to allow access");
}

// Name/value pairs of the array; a later pair of the same name replaces the earlier value and a
// trailing unpaired entry is ignored.
WWWHeaders ReadHeaders(MonoArray* headers)
{
    WWWHeaders result;
    const size_t count = headers != nullptr ? mono_array_length(headers) : 0;
    // Five entries give pairs at 0 and 2, and entry 4 is left out. The test adds to i because
    // count - 1 would wrap round for an unsigned count of 0.
    for (size_t i = 0; i + 1 < count; i += 2)
    {
        MonoString* name = mono_array_get(headers, MonoString*, i);
        MonoString* value = mono_array_get(headers, MonoString*, i + 1);
        result[ManagedStringToString(name)] = ManagedStringToString(value);
    }
    return result;
}
// The bundle a cached download produced, or the one opened from a plain download's stream;
// null with the error logged.
MonoObject* GetAssetBundleFromWWW(WWW& download)
{
    // A cached download that has neither an error nor an inner download answers true here, so a
    // bundle still being loaded from the cache gets as far as the wait below.
    if (!download.HasDownloadedData())
        return nullptr;
    download.BlockUntilDone();
    // The type decides whether the cast is valid, so kCachedDownload must be answered by WWWCached
    // objects alone.
    if (download.GetType() == WWW::kCachedDownload)
        return GetOrCreateManagedWrapper(static_cast<WWWCached&>(download).GetAssetBundle());
    return GetOrCreateManagedWrapper(OpenAssetBundleFromWebStream(download.GetWebStream(), download.GetURL()));
}

} // namespace

void WWW_Constructor(MonoObject* self, MonoString* url, int32_t version)
{
    // Releases queued by the finalizer thread are carried out before a new download is added.
    WWW::ProcessPendingReleases();
    WWW* download = new WWWCached(ManagedStringToString(url).c_str(), version);
    // The count is raised before the download is registered for the script, and the field is set
    // last. This one reference is what WWW_DestroyWWW later gives back.
    download->Retain();
    WWW::HoldForScript(download);
    SetDownload(self, download);
}

void WWW_set_threadPriority(MonoObject* self, int32_t value)
{
    DownloadOf(self).SetThreadPriority(value);
}

int32_t WWW_get_threadPriority(MonoObject* self)
{
    return DownloadOf(self).GetThreadPriority();
}

MonoObject* WWW_get_assetBundle(MonoObject* self)
{
    return GetAssetBundleFromWWW(DownloadOf(self));
}

MonoString* WWW_get_url(MonoObject* self)
{
    return CreateManagedStringFromCString(DownloadOf(self).GetURL());
}

void WWW_LoadVorixWeb(MonoObject* self)
{
    WWW& download = DownloadOf(self);
    // Nothing is loaded here: once the data is there and the policy allows it, the request is only
    // logged.
    if (!download.HasDownloadedData())
        return;
    CheckCrossDomainPolicy(download);
    LogString(FormatToString("Requested loading vorix web file %s. This will only be loaded in the web player.",
                             download.GetURL()));
}

float WWW_get_uploadProgress(MonoObject* self)
{
    return DownloadOf(self).GetUploadProgress();
}

float WWW_get_progress(MonoObject* self)
{
    return DownloadOf(self).GetProgress();
}

// A blocking fetch: waits for the download, then answers its body as text ("" on failure).
MonoString* WWW_GetURL(MonoString* url)
{
    // A null body with length -1 means a request without a body; caching is off, so the version 0
    // has no cache entry to select.
    WWW* download = CreateWWW(ManagedStringToString(url).c_str(), nullptr, -1, WWWHeaders(), false, 0);
    download->Retain();
    download->BlockUntilDone();
    std::string body;
    // The bytes are copied out while the download is still held, since its buffer can't be relied
    // on after the Release below.
    if (download->HasCrossDomainPolicy() && download->HasDownloadedData() && download->GetError() == nullptr)
        body.assign(reinterpret_cast<const char*>(download->GetData()), download->GetSize());
    // Read before the Release and acted on after it: raising first would leave the download's
    // reference behind.
    const bool allowed = download->HasCrossDomainPolicy();
    download->Release();
    if (!allowed)
        RaiseSecurityException("No valid crossdomain policy available to allow access");
    return CreateManagedStringFromBuffer(body.data(), body.size());
}

MonoBoolean WWW_get_isDone(MonoObject* self)
{
    return DownloadOf(self).IsDone();
}

MonoString* WWW_get_error(MonoObject* self)
{
    // Uses GetDownload and not DownloadOf, so a disposed object answers with a text where the
    // other properties raise. A live download without an error gives null.
    WWW* download = GetDownload(self);
    if (download == nullptr)
        return CreateManagedStringFromCString("WWW request was cancelled");
    const char* error = download->GetError();
    return error != nullptr ? CreateManagedStringFromCString(error) : nullptr;
}

int32_t WWW_get_size(MonoObject* self)
{
    WWW& download = DownloadOf(self);
    // GetSize is asked only once data is there; until then, or after a failure, the size is 0.
    return download.HasDownloadedData() ? int32_t(download.GetSize()) : 0;
}

MonoArray* WWW_get_bytes(MonoObject* self)
{
    WWW& download = DownloadOf(self);
    // The refusal comes before the policy check, so a cached download gives null and a logged
    // error, never a security exception.
    if (RefusesDataAccess(download))
        return nullptr;
    CheckCrossDomainPolicy(download);
    // A plain download without data gives an empty array, which scripts can tell apart from the
    // null of a refused cached one.
    if (!download.HasDownloadedData())
        return CreateManagedArrayFromBuffer(nullptr, 0, mono_get_byte_class());
    return CreateManagedArrayFromBuffer(download.GetData(), download.GetSize(), mono_get_byte_class());
}

// A new run-time clip with its defaults.
AudioClip* NewAudioClip()
{
    auto* clip = static_cast<AudioClip*>(Object::Produce(ClassID::AudioClip, 0, nullptr, kCreateObjectDefault));
    if (clip != nullptr)
        clip->Reset();
    return clip;
}

MonoObject* WWW_get_audioClip(MonoObject* self)
{
    WWW& download = DownloadOf(self);
    if (RefusesDataAccess(download))
        return nullptr;
    AudioClip* clip = NewAudioClip();
    if (clip == nullptr)
        return nullptr;
    // The clip is given the download itself and not its bytes, so unlike WWW_get_oggVorbis there
    // is no test for downloaded data first.
    clip->SetDownload(&download, false);
    return GetOrCreateManagedWrapper(clip);
}

MonoObject* WWW_get_oggVorbis(MonoObject* self)
{
    WWW& download = DownloadOf(self);
    if (RefusesDataAccess(download) || !download.HasDownloadedData())
        return nullptr;
    AudioClip* clip = NewAudioClip();
    if (clip == nullptr)
        return nullptr;
    clip->SetName(GetLastPathNameComponent(download.GetURL()).c_str());
    // Kept as the compressed data and decoded while playing (sound type 14, format 2).
    if (!clip->InitFromMemory(download.GetData(), download.GetSize(), false, false, true, false, 14, 2))
    {
        // No managed wrapper exists yet, so a clip that can't use the data has to be destroyed
        // here or nothing would refer to it.
        DestroyObjectNow(clip);
        return nullptr;
    }
    // The clip outlives level loads while the world plays.
    DontDestroyOnLoadIfPlaying(clip);
    return GetOrCreateManagedWrapper(clip);
}

namespace
{
// Decodes the downloaded image into the texture; without permission from the server's
// cross-domain policy scripts may then read neither the texture's pixels nor the screen.
void LoadDownloadIntoTexture(WWW& download, Texture2D& texture, bool compress)
{
    // Asked once so that pointer and size always match: either the data with its size, or null
    // with 0.
    const bool hasData = download.HasDownloadedData();
    Texture2DDecodeTarget target(texture);
    LoadImageIntoTexture(target, hasData ? download.GetData() : nullptr, hasData ? download.GetSize() : 0, compress);
    if (!download.HasCrossDomainPolicy())
    {
        // Applied after decoding and whether or not there was data. The second call affects
        // reading the screen, so its effect reaches beyond this texture.
        texture.SetReadAllowed(false);
        SetScriptScreenReadAllowed(false);
    }
}
} // namespace

MonoObject* WWW_get_texture(MonoObject* self)
{
    WWW& download = DownloadOf(self);
    if (RefusesDataAccess(download))
        return nullptr;
    auto* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D, 0, nullptr, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    // The new texture is reset and woken before any pixels are decoded into it. It is returned
    // even when there is no data, since the loader is then called with null and 0.
    texture->PostLoadAwake(kAwakeCreatedFromCode);
    LoadDownloadIntoTexture(download, *texture, false);
    return GetOrCreateManagedWrapper(texture);
}

void WWW_LoadImageIntoTexture(MonoObject* self, MonoObject* texture)
{
    WWW& download = DownloadOf(self);
    Texture2D& target = *ScriptObjectTo<Texture2D>(texture);
    if (RefusesDataAccess(download) || !download.HasDownloadedData())
        return;
    // The format is read before decoding replaces the image. A DXT1, DXT3 or DXT5 target asks for
    // compression again; any other format is loaded uncompressed.
    const int format = target.GetTextureFormat();
    LoadDownloadIntoTexture(download, target,
                            format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5);
}

MonoString* WWW_get_responseHeadersString(MonoObject* self)
{
    return CreateManagedStringFromCString(DownloadOf(self).GetResponseHeaders());
}

void WWW_InitWWW(MonoObject* self, MonoString* url, MonoArray* postData, MonoArray* headers)
{
    WWW::ProcessPendingReleases();
    const uint8_t* body = postData != nullptr ? mono_array_addr(postData, uint8_t, 0) : nullptr;
    // A missing array gives -1 and an empty one 0, and CreateWWW takes both as no body, in which
    // case the headers aren't sent either.
    const int length = postData != nullptr ? int(mono_array_length(postData)) : -1;
    WWW* download = CreateWWW(ManagedStringToString(url).c_str(), body, length, ReadHeaders(headers), false, 0);
    download->Retain();
    WWW::HoldForScript(download);
    SetDownload(self, download);
}

// Dispose's call (cancel true) runs on the main thread and releases at once; the finalizer's
// (cancel false) runs on the finalizer thread, which hands its release to the main thread.
void WWW_DestroyWWW(MonoObject* self, MonoBoolean cancel)
{
    // Null after an earlier Dispose, so a finalizer that runs later finds nothing left to release.
    WWW* download = GetDownload(self);
    if (download == nullptr)
        return;
    // The field is cleared before the reference is given back, so the object never points to a
    // download it no longer holds.
    SetDownload(self, nullptr);
    // Only Dispose stops the transfer; after a finalizer the download just loses its reference.
    if (cancel)
        download->Cancel();
    WWW::ReleaseFromScript(download);
}
