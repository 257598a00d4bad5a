// The game's content description as the data builder reads it: one manifest that lists the
// script assemblies, the settings of the global managers, and the asset, prefab and scene
// descriptions, each either given in place or named by its file. The named files are read
// into the one description, and every asset, prefab and scene remembers the file it came
// from, so that a mistake is reported against that file.
//
// Manifest keys:
//   "assemblies": [ "VorixEngine.dll", "VorixEngine-Editor.dll", "Assembly-CSharp.dll", ... ]
//                 entry 0 is the engine's assembly and entry 1 is never loaded; scripts come
//                 from the entries after them
//   "settings":   { "<global manager class>": { <fields> }, ... }   (TagManager, PlayerSettings, ...)
//   "assets":     [ { asset } | "Textures/Textures.json", ... ]     a file holds { "assets": [ ... ] }
//   "prefabs":    [ { game object } | "Prefabs/Food.json", ... ]    a file holds one game object
//   "scenes":     [ { scene } | "Scenes/Tank.json", ... ]           a file holds one scene
// A scene is { "path": "Assets/Scenes/Tank.vorix", "settings": { "<level manager class>": { <fields> } },
// "gameObjects": [ { game object } | "Scenes/Tank/Menus.json", ... ] }, a named file holding one
// game object with its children; scene 0 is the first level. A game object is
//   { "name": ..., "active": true, "position": [x, y, z], "rotation": [Euler degrees], "scale": [...],
//     "layer": 0-31, "tag": n, "components": [ component ], "children": [ game object ] }
// and a component { "class": "<engine class>" | "script": "<script class>", "assembly": "...",
// "namespace": "...", "materials": [ material names ] (renderers), "enabled": false (behaviours
// stored switched off), "fields": { ... } }. Fields
// may name assets, prefabs, the scene's game objects and its components as "<game object>.<class>".
#pragma once

#include <nlohmann/json.hpp>

#include <string>

class AssetSources;

class ContentDescription
{
public:
    // The key under which each asset, prefab and scene keeps the name of its file.
    static constexpr const char* kFileKey = "__file";

    // Reads the manifest's text and the files it names; false with a one-line reason.
    bool Read(const std::string& manifestText, const std::string& manifestName, const AssetSources& sources,
              std::string& error);

    const nlohmann::json& GetDescription() const { return m_Description; }

private:
    bool ReadFile(const std::string& name, const AssetSources& sources, nlohmann::json& content, std::string& error);
    bool ExpandGameObjects(nlohmann::json& scene, const AssetSources& sources, std::string& error);
    bool ExpandList(const char* key, const std::string& manifestName, const AssetSources& sources, std::string& error);

    nlohmann::json m_Description;
};
