// A stream decoded on a thread of its own a few chunks ahead of its reader, so that decoding a
// large block overlaps with writing out what was already decoded.
#pragma once

#include "standins/archive/coder_stream.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace standins::archive {

class ReadAheadStream : public ICoderStream
{
public:
    // Holds at most `depth` chunks of `chunk` bytes decoded ahead.
    explicit ReadAheadStream(std::unique_ptr<ICoderStream> source, std::size_t chunk = 1 << 18,
                             std::size_t depth = 4);
    // Stops the decoding thread (after the chunk it is on) and waits for it.
    ~ReadAheadStream() override;
    ReadAheadStream(const ReadAheadStream&) = delete;
    ReadAheadStream& operator=(const ReadAheadStream&) = delete;

    // The source's bytes in order; its failure is thrown once the bytes before it are read.
    std::size_t Read(std::uint8_t* buffer, std::size_t size) override;

private:
    void Decode();

    std::unique_ptr<ICoderStream> m_source;
    const std::size_t m_chunk, m_depth;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<std::uint8_t>> m_ready;
    std::vector<std::vector<std::uint8_t>> m_spare;
    bool m_ended = false, m_stopping = false;
    std::exception_ptr m_failure;
    // The chunk being read, only the reader's.
    std::vector<std::uint8_t> m_current;
    std::size_t m_used = 0;
    std::thread m_thread;
};

}  // namespace standins::archive
