// Audio clips from Ogg Vorbis and WAV files of the content: the encoded file is stored whole
// with its kind, and the player's audio kit decodes it when the clip loads.
//
// Description keys (besides "name" and "class": "AudioClip"):
//   "source"    the sound file, relative to the content folder (or to the build's generated
//               content, where the sound generator writes): "Audio/TankMusic.ogg"
//   "3D"        true (default): positioned in the scene and faded by distance; false: plays at
//               the same loudness everywhere (music, interface sounds)
//   "stream"    false (default): decompressed once when the clip loads; true: decoded while it
//               plays (long music)
//   "hardware"  decode with the device's hardware codec; default false
// Looping is a setting of the audio source that plays the clip ("m_Loop"), not of the clip.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

class AssetSources;
class AudioClip;

class AudioClipAssetBuilder
{
public:
    // Fills the clip from its description; false with one line naming the field on bad input.
    static bool Build(AudioClip& clip, const nlohmann::json& description, const AssetSources& sources,
                      std::string& error);
};
