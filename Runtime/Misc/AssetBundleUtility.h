// Opening an asset bundle from a downloaded compressed web stream held in memory: its files
// become in-memory serialized files, and the bundle object is the first file's object 1.
#pragma once

#include <string>

class AssetBundle;
class VorixWebStream;

// The bundle of a finished stream, or null with one of the error messages logged; the same
// bundle on every later call while it exists. url names the download in the messages.
AssetBundle* OpenAssetBundleFromWebStream(VorixWebStream* stream, const std::string& url);
