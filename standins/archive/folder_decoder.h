// Streaming decoder of one 7z folder: its coders (stored, LZMA, LZMA2, the branch and delta
// filters through liblzma, Deflate, BZip2, BCJ2, AES) joined as the folder's bind pairs say and
// read a chunk at a time, so large blocks never sit in memory whole.
#pragma once

#include "standins/archive/byte_source.h"
#include "standins/archive/coder_stream.h"
#include "standins/archive/seven_zip_header.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace standins::archive {

class ArchivePassword;

class FolderDecoder
{
public:
    // `packOffset` is where the folder's first packed stream starts; the others follow it.
    // Throws ArchiveError (CannotOpen) for coders it does not know, and for an encrypted folder
    // without a password. With readAhead the folder is decoded on a thread of its own, ahead of
    // the reads (the source is then the thread's until the decoder is gone).
    FolderDecoder(IByteSource& source, std::uint64_t packOffset, const StreamsInfo& streams,
                  const Folder& folder, ArchivePassword* password = nullptr,
                  bool readAhead = false);
    ~FolderDecoder();
    FolderDecoder(const FolderDecoder&) = delete;
    FolderDecoder& operator=(const FolderDecoder&) = delete;

    // Fills up to size bytes and returns how many; 0 only when the folder's data is complete.
    // Damaged or short packed data throws ArchiveError (DataCorrupt).
    std::size_t Read(std::uint8_t* buffer, std::size_t size);
    // Reads and drops count bytes.
    void Skip(std::uint64_t count);

private:
    std::unique_ptr<ICoderStream> m_output;
};

// The LZMA dictionary to allocate for a coder: liblzma allocates it whole up front and damaged
// properties may ask for gigabytes, but data never refers back further than the coder's output.
std::uint32_t BoundedDictionarySize(std::uint32_t requested, std::uint64_t output);
// Throws ArchiveError (CannotOpen), naming the method, unless every coder of the folder can be
// decoded and the coders join up as one tree.
void CheckCoders(const Folder& folder);
bool IsEncrypted(const Folder& folder);

}  // namespace standins::archive
