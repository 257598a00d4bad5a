// Audio clips from sound files: the file is checked by decoding it as the player will, then
// stored with its kind and sample format.
#include "tools/DataBuilder/AudioClipAssetBuilder.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/AudioKit/OggDecoder.h"
#include "Platform/AudioKit/PCMDecoder.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "tools/DataBuilder/AssetSources.h"

namespace
{
using Json = nlohmann::json;

struct SoundKind
{
    AudioKit::SoundType type;
    AudioKit::SoundFormat format;
};

// The kind of the encoded sound, told by its first bytes and confirmed by decoding its header;
// false with the reason.
bool ReadSoundKind(const std::vector<uint8_t>& bytes, SoundKind& kind, std::string& reason)
{
    AudioKit::Result result = AudioKit::kOK;
    std::unique_ptr<AudioKit::SoundDecoder> decoder;
    const bool ogg = bytes.size() >= 4 && bytes[0] == 'O' && bytes[1] == 'g' && bytes[2] == 'g' && bytes[3] == 'S';
    if (ogg)
        decoder = AudioKit::OggDecoder::CreateFromMemory(bytes.data(), bytes.size(), result);
    else
        decoder = AudioKit::PCMDecoder::CreateFromWAV(bytes.data(), bytes.size(), result);
    if (decoder == nullptr)
    {
        reason = ogg ? "is not a readable Ogg Vorbis file" : "is neither a readable WAV nor an Ogg Vorbis file";
        return false;
    }
    if (decoder->GetLengthFrames() <= 0)
    {
        reason = "holds no samples";
        return false;
    }
    kind.type = ogg ? AudioKit::kSoundTypeOggVorbis : AudioKit::kSoundTypeWAV;
    kind.format = decoder->GetBits() == 8 ? AudioKit::kSoundFormatPCM8 : AudioKit::kSoundFormatPCM16;
    return true;
}

bool ReadFlag(const Json& description, const char* key, bool fallback, bool& flag, std::string& error)
{
    const auto found = description.find(key);
    flag = fallback;
    if (found == description.end())
        return true;
    if (!found->is_boolean())
    {
        error = std::string("field ") + key + ": is not true or false";
        return false;
    }
    flag = found->get<bool>();
    return true;
}
} // namespace

bool AudioClipAssetBuilder::Build(AudioClip& clip, const nlohmann::json& description, const AssetSources& sources,
                                  std::string& error)
{
    const Json source = description.value("source", Json());
    if (!source.is_string())
    {
        error = "field source: is not the name of a sound file";
        return false;
    }
    const std::string name = source.get<std::string>();
    const std::string path = sources.Find(name);
    std::string text;
    if (path.empty() || !ReadStringFromFile(text, path))
    {
        error = "field source: " + name + " is not a readable file";
        return false;
    }
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    SoundKind kind{};
    std::string reason;
    if (!ReadSoundKind(bytes, kind, reason))
    {
        error = "field source: " + name + " " + reason;
        return false;
    }
    bool is3D = true, stream = false, hardware = false;
    if (!ReadFlag(description, "3D", true, is3D, error) || !ReadFlag(description, "stream", false, stream, error) ||
        !ReadFlag(description, "hardware", false, hardware, error))
        return false;
    // Stores the data and settings; the builder runs no audio system, so the sound the clip
    // tries to make here is not made (it is made when the player loads the clip).
    clip.InitFromMemory(bytes.data(), bytes.size(), is3D, hardware, stream, false, kind.type, kind.format);
    return true;
}
