// The process-wide tag and layer name tables: tag names and values, and the names of the
// 32 layers. They are filled at engine initialisation and by reading the tag manager.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kLayerCount = 32;
// Layers 0-7 are built in, 8-31 are the project's.
constexpr int kFirstUserLayer = 8;
// User tags take the values 20000, 20001, ... in the order of the stored list.
constexpr int32_t kFirstUserTag = 20000;
constexpr int32_t kLastUserTag = 30000;

// The tag value of the name, -1 when no tag has it.
int32_t TagValueOfName(const std::string& name);
// The tag's name, empty when no tag has the value.
std::string TagToString(int32_t tag);
// The layer index of the name, -1 when no layer has it.
int32_t NameToLayer(const std::string& name);
// The layer's name; empty for an unnamed layer and for an index outside 0-31.
std::string LayerToName(int32_t layer);

// Empties the three maps and the 32 layer names.
void ClearTagsAndLayers();
// First registration wins; a repeated name or value is logged, attributed to instanceID.
void RegisterTagName(int32_t value, const std::string& name, int32_t instanceID);
void RegisterLayerName(int32_t index, const std::string& name, int32_t instanceID);
// The names of the user tags (values 20000-30000) in value order, for writing.
std::vector<std::string> GetUserTagNames();
