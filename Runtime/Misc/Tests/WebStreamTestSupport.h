// Test helpers for compressed web streams: a builder that writes the header, the LZMA header
// and the raw LZMA1 data of a directory and its files, and waits on the decompression thread.
#pragma once

#include "Runtime/Misc/VorixWebStream.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

struct WebStreamTestFile
{
    std::string name;
    std::string bytes;
};

inline std::string RandomBytes(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

inline void AppendBigEndian32(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

inline void AppendCString(std::string& out, const std::string& text)
{
    out += text;
    out.push_back('\0');
}

// Compresses with liblzma's raw LZMA1 encoder; answers the 5 property bytes and the data.
inline bool CompressLzma1(const std::string& input, std::string& properties, std::string& output)
{
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, 1))
        return false;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    uint8_t props[5];
    if (lzma_properties_encode(&filters[0], props) != LZMA_OK)
        return false;
    properties.assign(reinterpret_cast<const char*>(props), 5);
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
        return false;
    output.assign(input.size() + input.size() / 2 + 65536, '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(input.data());
    stream.avail_in = input.size();
    stream.next_out = reinterpret_cast<uint8_t*>(output.data());
    stream.avail_out = output.size();
    const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
    output.resize(output.size() - stream.avail_out);
    lzma_end(&stream);
    return result == LZMA_STREAM_END;
}

class WebStreamBuilder
{
public:
    // In data order; the directory lists them in this order too.
    std::vector<WebStreamTestFile> files;
    // Files per level-table entry, in data order: entry n ends with its last file.
    std::vector<size_t> levelFileCounts{1};
    uint32_t levelsNeededToStart = 1;
    uint32_t formatVersion = 2;
    std::string signature = "VorixWeb";
    // Replacements of the written values when set.
    int64_t levelCountOverride = -1;
    int64_t totalOverride = -1;
    std::string directoryOverride;

    // Files start at multiples of 8 of the decompressed data, as serialized files expect.
    std::vector<size_t> Offsets() const
    {
        size_t offset = 4;
        for (const WebStreamTestFile& file : files)
            offset += file.name.size() + 1 + 8;
        std::vector<size_t> offsets;
        for (const WebStreamTestFile& file : files)
        {
            offset = (offset + 7) / 8 * 8;
            offsets.push_back(offset);
            offset += file.bytes.size();
        }
        return offsets;
    }

    std::string Directory() const
    {
        if (!directoryOverride.empty())
            return directoryOverride;
        const std::vector<size_t> offsets = Offsets();
        std::string directory;
        AppendBigEndian32(directory, static_cast<uint32_t>(files.size()));
        for (size_t i = 0; i < files.size(); ++i)
        {
            AppendCString(directory, files[i].name);
            AppendBigEndian32(directory, static_cast<uint32_t>(offsets[i]));
            AppendBigEndian32(directory, static_cast<uint32_t>(files[i].bytes.size()));
        }
        return directory;
    }

    std::string Body() const
    {
        std::string body = Directory();
        const std::vector<size_t> offsets = Offsets();
        for (size_t i = 0; i < files.size(); ++i)
        {
            if (directoryOverride.empty())
                body.resize(offsets[i], '\0');
            body += files[i].bytes;
        }
        return body;
    }

    // The decompressed byte count after which level entry n is complete.
    uint32_t LevelEnd(size_t level) const
    {
        size_t count = 0;
        for (size_t entry = 0; entry <= level && entry < levelFileCounts.size(); ++entry)
            count += levelFileCounts[entry];
        count = std::min(count, files.size());
        if (!directoryOverride.empty() || count == 0)
            return static_cast<uint32_t>(count == 0 ? Directory().size() : Body().size());
        return static_cast<uint32_t>(Offsets()[count - 1] + files[count - 1].bytes.size());
    }

    std::string Header() const
    {
        std::string fields;
        AppendBigEndian32(fields, formatVersion);
        AppendCString(fields, "3.x.x");
        AppendCString(fields, "3.1.0f2");
        AppendBigEndian32(fields, 0);
        std::string levels;
        const uint32_t levelCount = levelCountOverride >= 0 ? static_cast<uint32_t>(levelCountOverride)
                                                            : static_cast<uint32_t>(levelFileCounts.size());
        AppendBigEndian32(levels, levelsNeededToStart);
        AppendBigEndian32(levels, levelCount);
        for (size_t i = 0; i < levelFileCounts.size(); ++i)
        {
            AppendBigEndian32(levels, 0);
            AppendBigEndian32(levels, LevelEnd(i));
        }
        if (formatVersion >= 2)
            AppendBigEndian32(levels, 0);
        std::string header;
        AppendCString(header, signature);
        header += fields;
        // The header size counts itself.
        const uint32_t headerSize = static_cast<uint32_t>(header.size() + 4 + levels.size());
        AppendBigEndian32(header, headerSize);
        return header + levels;
    }

    std::string Build() const
    {
        const std::string body = Body();
        std::string properties;
        std::string data;
        EXPECT_TRUE(CompressLzma1(body, properties, data));
        std::string stream = Header() + properties;
        const uint64_t total = totalOverride >= 0 ? static_cast<uint64_t>(totalOverride) : body.size();
        for (int i = 0; i < 8; ++i)
            stream.push_back(static_cast<char>((total >> (8 * i)) & 0xFF));
        return stream + data;
    }
};

// A stream of one level-table entry holding the files, as a download receives it.
inline std::vector<uint8_t> BuildWebStreamBytes(std::vector<WebStreamTestFile> files)
{
    WebStreamBuilder builder;
    builder.files = std::move(files);
    const std::string bytes = builder.Build();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Feeds the bytes in pieces of the given size; the last piece carries the end flag.
inline void FeedInPieces(VorixWebStream& stream, const std::string& bytes, size_t pieceSize, bool last = true)
{
    size_t offset = 0;
    while (offset < bytes.size())
    {
        const size_t piece = std::min(pieceSize, bytes.size() - offset);
        stream.FeedDownloadedData(reinterpret_cast<const uint8_t*>(bytes.data()) + offset, piece,
                                  last && offset + piece == bytes.size());
        offset += piece;
    }
    if (bytes.empty() && last)
        stream.FeedDownloadedData(nullptr, 0, true);
}

// Polls until the condition holds or five seconds passed.
inline bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Thread::Sleep(0.01);
    }
    return true;
}

// Holds the creator's reference for the test's scope.
class RetainedWebStream
{
public:
    RetainedWebStream(const char* cacheName, int version) : m_Stream(new VorixWebStream(cacheName, version))
    {
        m_Stream->Retain();
    }
    ~RetainedWebStream() { m_Stream->Release(); }
    RetainedWebStream(const RetainedWebStream&) = delete;
    RetainedWebStream& operator=(const RetainedWebStream&) = delete;

    VorixWebStream& operator*() const { return *m_Stream; }
    VorixWebStream* operator->() const { return m_Stream; }

private:
    VorixWebStream* m_Stream;
};
