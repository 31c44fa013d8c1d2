// The streams a 7z block decodes through: each coder's output is a stream that pulls from its
// inputs, so a block of several coders (and BCJ2's four inputs) decodes a chunk at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace standins::archive {

class ICoderStream
{
public:
    virtual ~ICoderStream() = default;
    // Fills up to size bytes; 0 only at the stream's end. Damaged data throws ArchiveError.
    virtual std::size_t Read(std::uint8_t* buffer, std::size_t size) = 0;
};

// The bytes of an input stream, pulled a chunk at a time.
class CoderInput
{
public:
    explicit CoderInput(std::unique_ptr<ICoderStream> stream, std::size_t chunk = 1 << 16)
        : m_stream(std::move(stream)), m_buffer(chunk)
    {}

    // What is buffered; empty only at the input's end.
    const std::uint8_t* Data() { return Fill() ? m_buffer.data() + m_used : nullptr; }
    std::size_t Available() { return Fill() ? m_size - m_used : 0; }
    void Consume(std::size_t count) { m_used += count; }
    // The next byte; false at the end.
    bool Next(std::uint8_t& byte)
    {
        if (!Fill())
            return false;
        byte = m_buffer[m_used++];
        return true;
    }

private:
    bool Fill()
    {
        if (m_used == m_size && !m_ended) {
            m_size = m_stream->Read(m_buffer.data(), m_buffer.size());
            m_used = 0;
            m_ended = m_size == 0;
        }
        return m_used < m_size;
    }

    std::unique_ptr<ICoderStream> m_stream;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_used = 0, m_size = 0;
    bool m_ended = false;
};

// A coder's output, which the header gives a size: a coder that ends early, or would go on
// beyond it, has damaged data.
class SizedCoderStream : public ICoderStream
{
public:
    explicit SizedCoderStream(std::uint64_t size) : m_remaining(size) {}
    std::size_t Read(std::uint8_t* buffer, std::size_t size) final;

protected:
    // Produces at least one byte of the at most `size` asked for; 0 when the data ends.
    virtual std::size_t Produce(std::uint8_t* buffer, std::size_t size) = 0;
    std::uint64_t Remaining() const { return m_remaining; }

private:
    std::uint64_t m_remaining;
};

// A decoder library driven a step at a time over one input: the read, refill and decode loop
// the library-backed coders share.
class SteppedCoderStream : public SizedCoderStream
{
public:
    SteppedCoderStream(std::unique_ptr<ICoderStream> input, std::uint64_t size)
        : SizedCoderStream(size), m_input(std::move(input))
    {}

protected:
    struct Step
    {
        std::size_t taken = 0, made = 0;
        bool ended = false;  // the coder's data is complete: no more input is asked for
    };
    // Decodes some of the input into the output; damaged data throws ArchiveError.
    virtual Step DecodeStep(const std::uint8_t* input, std::size_t inputSize, std::uint8_t* output,
                            std::size_t outputSize) = 0;

private:
    std::size_t Produce(std::uint8_t* buffer, std::size_t size) final;

    CoderInput m_input;
    bool m_ended = false;
};

}  // namespace standins::archive
