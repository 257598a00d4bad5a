// Test helpers: a scratch folder removed with everything in it, the tests' recorder of the log,
// and the damage of a written file in place.
#pragma once

#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorix-serialize-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        m_Path = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

inline void WriteTestFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bytes that differ from their neighbours and from one block to the next, so a read from the
// wrong place shows.
inline std::vector<uint8_t> Pattern(size_t length, uint8_t seed = 0)
{
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 8) + seed);
    return bytes;
}

inline std::string ReadTestFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the one run of little-endian 32-bit values equal to from by to, of the same length;
// a failure when the run is not in the bytes exactly once.
inline ::testing::AssertionResult PatchInt32Run(std::string& bytes, const std::vector<int32_t>& from,
                                                const std::vector<int32_t>& to)
{
    if (from.size() != to.size())
        return ::testing::AssertionFailure() << "the runs differ in length";
    const std::string pattern(reinterpret_cast<const char*>(from.data()), from.size() * sizeof(int32_t));
    const size_t at = bytes.find(pattern);
    if (at == std::string::npos || bytes.find(pattern, at + 1) != std::string::npos)
        return ::testing::AssertionFailure() << "the run to damage is not in the file exactly once";
    std::memcpy(&bytes[at], to.data(), pattern.size());
    return ::testing::AssertionSuccess();
}
