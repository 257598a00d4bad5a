// Whole-file and folder operations over POSIX. Deletion walks folders through descriptors
// (openat, fstatat, unlinkat) so that a link can never lead it out of the folder it was given.
#include "Runtime/Serialize/FileUtilities.h"

#include "Runtime/Serialize/File.h"
#include "Runtime/Serialize/PathNameUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Resolves paths against a data folder and does whole-file and folder work on them. Queries,
// listing, deletion and whole-file writes turn a relative path into an absolute one through
// MakeAbsolutePath, so SetDataFolderPath has to run before relative paths are used. Writes build a
// temporary file and rename it over the target, while deletion and the lock test recurse through
// folders, the lock test seeing only what GetFolderContentsAtPath lists.
std::string& DataFolderPath()
{
    // Built on the first call, so code that runs during static initialization can use it too.
    static std::string path;
    return path;
}

struct DirCloser
{
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

struct FileCloser
{
    void operator()(FILE* file) const { std::fclose(file); }
};

bool IsDotEntry(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Hidden files, editor backups, temporary files and version-control folders are not content.
bool IsListedEntryName(const char* name)
{
    // The empty name is ruled out first because name[length - 1] would otherwise read before the
    // string.
    const size_t length = std::strlen(name);
    if (length == 0 || name[0] == '.' || name[length - 1] == '~')
        return false;
    if (StrICmp(name, "cvs") == 0)
        return false;
    // The length test keeps the suffix pointer inside the name. Case is ignored, so "a.TMP" is
    // skipped like "a.tmp".
    return !(length >= 4 && StrICmp(name + length - 4, ".tmp") == 0);
}

std::string FindExecutableFolder()
{
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is later built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
    {
        ErrorString("Could not find the path of the running executable");
        return std::string();
    }
    return DeleteLastPathNameComponent(std::string(buffer, static_cast<size_t>(length)));
}

std::string MakeTemporaryPathBeside(const std::string& path)
{
    // Process ID and counter together keep writers in different processes and threads apart: the
    // first call in process 42 for "/d/a" gives "/d/a.42.0.tmp". The ending also hides leftovers
    // from folder listings.
    static std::atomic<unsigned> counter{0};
    return FormatToString("%s.%d.%u.tmp", path.c_str(), static_cast<int>(getpid()), counter.fetch_add(1));
}

// The names in an open folder except "." and "..".
bool ReadFolderEntryNames(DIR* dir, std::vector<std::string>& names)
{
    // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
    // the two apart.
    errno = 0;
    while (const dirent* entry = readdir(dir))
    {
        if (!IsDotEntry(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    return errno == 0;
}

// Deletes name inside the folder parent (a descriptor, or AT_FDCWD for a full path):
// 0 on success, -1 on the first failure. A link is unlinked like a file; a folder is
// opened with O_NOFOLLOW, so a link swapped in after the check is refused, not followed.
int DeleteEntryAt(int parent, const char* name)
{
    struct stat status;
    if (fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    if (!S_ISDIR(status.st_mode))
        return unlinkat(parent, name, 0);

    const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return -1;
    // On success the stream owns the descriptor and closes it; on failure it is still ours, hence
    // the explicit close.
    DirHandle dir(fdopendir(folder));
    if (!dir)
    {
        close(folder);
        return -1;
    }
    // All names are gathered before anything is deleted, since POSIX leaves open what readdir
    // returns once entries change during a scan.
    std::vector<std::string> names;
    if (!ReadFolderEntryNames(dir.get(), names))
        return -1;
    for (const std::string& entry : names)
    {
        if (DeleteEntryAt(dirfd(dir.get()), entry.c_str()) != 0)
            return -1;
    }
    // The folder is empty by now; its stream is closed before the folder itself is removed from
    // its parent.
    dir.reset();
    return unlinkat(parent, name, AT_REMOVEDIR);
}

bool IsFileLocked(const std::string& path)
{
    File file;
    // A file that cannot be opened for reading counts as locked.
    if (!file.Open(path, File::kReadPermission))
        return true;
    // The test takes the lock itself to find out, so a lock it gains must be given back at once.
    const bool locked = !LockFile(file, kFileLockExclusive, false);
    if (!locked)
        LockFile(file, kFileUnlock, false);
    file.Close();
    return locked;
}
} // namespace

bool IsAbsoluteFilePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

std::string MakeAbsolutePath(const std::string& path)
{
    if (IsAbsoluteFilePath(path))
        return path;
    return AppendPathName(GetDataFolderPath(), path);
}

void SetDataFolderPath(const std::string& path)
{
    DataFolderPath() = path;
}

const std::string& GetDataFolderPath()
{
    return DataFolderPath();
}

const std::string& GetApplicationBundlePath()
{
    // The search runs once; even an empty result from a failed search is kept for the life of the
    // process.
    static const std::string path = FindExecutableFolder();
    return path;
}

bool CreateFolderPath(const std::string& path)
{
    if (path.empty() || IsDirectoryCreated(path))
        return !path.empty();
    const std::string parent = DeleteLastPathNameComponent(path);
    if (!parent.empty() && !CreateFolderPath(parent))
        return false;
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

std::string GetDocumentsDirectory()
{
    std::string folder;
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask. With only HOME=/home/u set, the
    // folder becomes /home/u/.local/share; with neither usable it is /tmp.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && dataHome[0] == '/')
        folder = dataHome;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        folder = AppendPathName(home, ".local/share");
    else
        folder = "/tmp";
    const std::string documents = AppendPathName(folder, "Fennoway/Documents");
    CreateFolderPath(documents);
    return documents;
}

bool IsRegularFile(const std::string& path)
{
    struct stat status;
    return stat(MakeAbsolutePath(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsDirectoryCreated(const std::string& path)
{
    struct stat status;
    return stat(MakeAbsolutePath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

int64_t GetFileLength(const std::string& path)
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(MakeAbsolutePath(path).c_str(), "rb"));
    // Failures give 0 as well, so callers cannot tell an unreadable file from an empty one.
    if (!file || fseeko(file.get(), 0, SEEK_END) != 0)
        return 0;
    const off_t length = ftello(file.get());
    return length < 0 ? 0 : static_cast<int64_t>(length);
}

bool ReadStringFromFile(std::string& text, const std::string& path)
{
    text.clear();
    File file;
    if (!file.Open(path, File::kReadPermission))
        return false;
    const int64_t length = GetFileLength(path);
    text.resize(static_cast<size_t>(length));
    const int64_t read = file.Read(0, text.data(), length);
    file.Close();
    // The length was measured separately from the read, so a file that shrank in between fails
    // here instead of returning partial text.
    if (read != length)
    {
        text.clear();
        return false;
    }
    return true;
}

bool WriteBytesToFile(const void* data, int64_t length, const std::string& path, WriteDurability durability)
{
    const std::string target = MakeAbsolutePath(path);
    const std::string temporary = MakeTemporaryPathBeside(target);
    File file;
    if (!file.Open(temporary, File::kWritePermission))
        return false;
    const bool written = file.Write(data, length) && (durability != kWriteFlushedToDisk || file.FlushToDisk());
    // Close comes first in the test so that it runs even after a failed write; an error it reports
    // also discards the temporary file.
    if (!file.Close() || !written)
    {
        unlink(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0)
    {
        // The message is put together before unlink, which could overwrite the errno left by
        // rename.
        ErrorString("Replacing file " + target + " failed: " + std::strerror(errno));
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool GetFolderContentsAtPath(const std::string& folder, std::set<std::string>& paths)
{
    DirHandle dir(opendir(MakeAbsolutePath(folder).c_str()));
    if (!dir)
        return false;
    // Entries are added to whatever the caller's set already holds; it is not cleared.
    while (const dirent* entry = readdir(dir.get()))
    {
        if (IsListedEntryName(entry->d_name))
            paths.insert(AppendPathName(folder, entry->d_name));
    }
    return true;
}

bool DeleteFileOrDirectory(const std::string& path)
{
    // The path is absolute unless the data folder is itself relative, and the descriptor AT_FDCWD
    // has no effect on an absolute path.
    return DeleteEntryAt(AT_FDCWD, MakeAbsolutePath(path).c_str()) == 0;
}

bool IsFileOrFolderLocked(const std::string& path)
{
    if (IsDirectoryCreated(path))
    {
        std::set<std::string> entries;
        GetFolderContentsAtPath(path, entries);
        for (const std::string& entry : entries)
        {
            if (IsFileOrFolderLocked(entry))
                return true;
        }
        return false;
    }
    // A missing path, or one that is neither folder nor regular file, counts as not locked.
    if (!IsRegularFile(path))
        return false;
    return IsFileLocked(path);
}
