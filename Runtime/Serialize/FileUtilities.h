// Paths against the data folder and the application bundle, whole-file reads and writes,
// folder listing, recursive deletion and the test for files held locked by another holder.
#pragma once

#include <cstdint>
#include <set>
#include <string>

bool IsAbsoluteFilePath(const std::string& path);
// The path itself when absolute, else the data folder path joined to it.
std::string MakeAbsolutePath(const std::string& path);
// Set once at start-up, before any loading starts.
void SetDataFolderPath(const std::string& path);
const std::string& GetDataFolderPath();
// The folder that holds the running player executable, found on first use and kept.
const std::string& GetApplicationBundlePath();
// The application's Documents folder, without a trailing separator: "Fennoway/Documents" in the
// user's data folder ($XDG_DATA_HOME, else ~/.local/share). It is made on first use.
std::string GetDocumentsDirectory();

bool IsRegularFile(const std::string& path);
// True only for an existing folder (links are followed); any other kind of entry gives false.
bool IsDirectoryCreated(const std::string& path);
// Makes the folder and every missing folder above it.
bool CreateFolderPath(const std::string& path);
// 0 when the file cannot be opened.
int64_t GetFileLength(const std::string& path);
// On failure the text is emptied.
bool ReadStringFromFile(std::string& text, const std::string& path);
enum WriteDurability
{
    kWriteCached = 0,
    // The temporary file reaches the disk before the rename, so that a crash or power loss
    // leaves the old file or the new one, never an empty one.
    kWriteFlushedToDisk = 1,
};
// Replaces the file as a whole: the bytes go to a temporary file beside it, which is then
// renamed over the path, so a failed write never leaves a half-written file behind.
bool WriteBytesToFile(const void* data, int64_t length, const std::string& path,
                      WriteDurability durability = kWriteCached);
// Inserts folder (as given) joined with each listed entry; hidden, backup, temporary and
// "cvs" entries are skipped. False when the folder cannot be opened.
bool GetFolderContentsAtPath(const std::string& folder, std::set<std::string>& paths);
// Removes a file, or a folder with everything in it. Links are removed, never followed, so
// nothing outside the given folder is touched. True when everything was removed.
bool DeleteFileOrDirectory(const std::string& path);
// True when a file cannot be locked for writing now, or, for a folder, when anything in it is.
bool IsFileOrFolderLocked(const std::string& path);
