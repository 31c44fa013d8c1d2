/*
 * Decodes a source stream on a worker thread started by the constructor, while Read copies the
 * decoded bytes out on the caller's thread. The worker fills chunks of m_chunk bytes and queues
 * them in m_ready, holding at most m_depth there. Read takes chunks from the front of that queue
 * and hands each emptied buffer back through m_spare, so buffers are reused. m_mutex guards the
 * queue, the spare list and the end, failure and stop flags, and the one condition variable wakes
 * either side when these change.
 */
#include "standins/archive/read_ahead_stream.h"

#include <algorithm>
#include <cstring>

namespace standins::archive {

ReadAheadStream::ReadAheadStream(std::unique_ptr<ICoderStream> source, std::size_t chunk,
                                 std::size_t depth)
    : m_source(std::move(source)), m_chunk(chunk), m_depth(depth)
{
    // Started in the body, after every member is constructed, because Decode uses them at once.
    m_thread = std::thread([this] { Decode(); });
}

ReadAheadStream::~ReadAheadStream()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock so the worker cannot check its wait condition, miss the flag and then
        // sleep.
        m_stopping = true;
    }
    m_changed.notify_all();
    // The worker only looks at m_stopping while waiting for room, so a chunk it is filling is
    // finished first; if it has already ended, the join returns at once.
    m_thread.join();
}

void ReadAheadStream::Decode()
{
    for (;;) {
        std::vector<std::uint8_t> chunk;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Sleeps while m_depth chunks are already queued and waiting for the reader.
            m_changed.wait(lock, [this] { return m_stopping || m_ready.size() < m_depth; });
            if (m_stopping)
                return;
            // A buffer the reader gave back is reused; otherwise a fresh one is grown by the
            // resize below.
            if (!m_spare.empty()) {
                chunk = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        chunk.resize(m_chunk);
        std::size_t filled = 0;
        std::exception_ptr failure;
        try {
            // The source may return fewer bytes than asked; only a return of 0 means it has ended.
            while (filled < chunk.size()) {
                const std::size_t got =
                    m_source->Read(chunk.data() + filled, chunk.size() - filled);
                if (got == 0)
                    break;
                filled += got;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // A short chunk ends decoding: for a source of 600 KiB and 256 KiB chunks, the third chunk
        // holds 88 KiB and is the last.
        const bool ended = failure || filled < chunk.size();
        chunk.resize(filled);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Bytes read before a failure are still queued. An empty chunk is not, so the reader
            // never takes an empty one.
            if (filled != 0)
                m_ready.push_back(std::move(chunk));
            m_failure = failure;
            m_ended = ended;
        }
        m_changed.notify_all();
        if (ended)
            return;
    }
}

std::size_t ReadAheadStream::Read(std::uint8_t* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        // Also true on the first call, when m_current is empty and m_used is 0.
        if (m_used == m_current.size()) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_ready.empty() || m_ended; });
            // With nothing queued the worker has ended, and all its bytes have been read.
            if (m_ready.empty()) {
                // Bytes already copied go out first; the failure comes with the next read.
                if (m_failure && done == 0)
                    std::rethrow_exception(m_failure);
                // m_failure is never cleared, so every later call with nothing copied throws it
                // again.
                return done;
            }
            // The initial empty vector is not handed back as a spare.
            if (!m_current.empty())
                m_spare.push_back(std::move(m_current));
            m_current = std::move(m_ready.front());
            m_ready.pop_front();
            m_used = 0;
            lock.unlock();
            // The queue just shrank, so a worker waiting for room may go on.
            m_changed.notify_all();
        }
        const std::size_t count = std::min(size - done, m_current.size() - m_used);
        std::memcpy(buffer + done, m_current.data() + m_used, count);
        m_used += count;
        done += count;
    }
    return done;
}

}  // namespace standins::archive
