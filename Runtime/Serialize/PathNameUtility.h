// String functions on slash-separated path names: joining, splitting, extensions and
// folder prefixes. None of them touches the file system.
#pragma once

#include <string>
#include <vector>

// a and b joined with exactly one slash at the seam; an empty part gives the other part.
std::string AppendPathName(const std::string& a, const std::string& b);
// The path without its last extension; a dot inside a folder name is not an extension.
std::string DeletePathNameExtension(const std::string& path);
// The part after the last slash; the whole path when it has none.
std::string GetLastPathNameComponent(const std::string& path);
// The part before the last slash; empty when there is none.
std::string DeleteLastPathNameComponent(const std::string& path);
void ConvertSeparatorsToSlash(std::string& path);
// The non-empty pieces between separators, in order.
std::vector<std::string> FindSeparatedPathComponents(const std::string& path, char separator);
// True when path lies in folder (ASCII case ignored): the folder matches whole components only.
bool StartsWithPath(const std::string& path, const std::string& folder);
