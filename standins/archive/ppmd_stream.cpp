// PPMd as 7z stores it: five property bytes (the model's order, then its memory size) and the
// range-coded symbols, exactly as many as the coder's output size.
#include "standins/archive/archive_error.h"
#include "standins/archive/coder_streams.h"
#include "standins/archive/ppmd_model.h"

#include <algorithm>
#include <memory>
#include <new>

namespace standins::archive {
namespace {

struct PpmdProperties
{
    unsigned order;
    std::uint32_t memorySize;
};

PpmdProperties ParseProperties(const std::vector<std::uint8_t>& properties)
{
    if (properties.size() != 5)
        throw ArchiveError(ErrorCode::CannotOpen, "unsupported archive: PPMd properties");
    const PpmdProperties parsed{properties[0], static_cast<std::uint32_t>(properties[1]) |
                                                   static_cast<std::uint32_t>(properties[2]) << 8 |
                                                   static_cast<std::uint32_t>(properties[3]) << 16 |
                                                   static_cast<std::uint32_t>(properties[4]) << 24};
    if (parsed.order < PpmdModel::kMinOrder || parsed.order > PpmdModel::kMaxOrder ||
        parsed.memorySize < PpmdHeap::kMinSize || parsed.memorySize > PpmdHeap::kMaxSize)
        throw ArchiveError(ErrorCode::CannotOpen, "unsupported archive: PPMd properties");
    return parsed;
}

std::unique_ptr<PpmdModel> MakeModel(unsigned order, std::uint32_t size, bool provisional)
{
    try {
        return std::make_unique<PpmdModel>(order, size, provisional);
    } catch (const std::bad_alloc&) {
        throw ArchiveError(ErrorCode::General, "out of memory for the PPMd model");
    }
}

[[noreturn]] void ThrowPpmdDamaged()
{
    throw ArchiveError(ErrorCode::DataCorrupt, "packed data is damaged");
}

// A model that runs out of its memory before the properties' size is reached is built again
// this many times larger.
constexpr std::uint64_t kGrowth = 8;

class PpmdStream : public SizedCoderStream
{
public:
    PpmdStream(CoderStreamPtr input, const PpmdProperties& properties, std::uint64_t size,
               std::uint32_t firstModelSize)
        : SizedCoderStream(size),
          m_input(std::move(input)),
          m_packed(m_input),
          m_decoder(m_packed),
          m_properties(properties),
          m_modelSize(std::min(properties.memorySize, std::max(firstModelSize, PpmdHeap::kMinSize)))
    {}

protected:
    std::size_t Produce(std::uint8_t* buffer, std::size_t size) override
    {
        if (!m_model)
            StartModel();
        std::size_t done = 0;
        while (done < size && !m_ended) {
            int symbol = PpmdModel::kDataError;
            try {
                symbol = m_model->DecodeSymbol(m_decoder);
            } catch (const PpmdHeap::OutOfRoom&) {
                Grow();
                continue;
            }
            if (symbol == PpmdModel::kDataError)
                ThrowPpmdDamaged();
            if (symbol == PpmdModel::kEndMark) {
                m_ended = true;  // early: the size check reports it
            } else {
                buffer[done++] = static_cast<std::uint8_t>(symbol);
                ++m_decoded;
            }
        }
        return done;
    }

private:
    bool Provisional() const { return m_modelSize < m_properties.memorySize; }

    void StartModel()
    {
        m_packed.Rewind(Provisional());
        m_model.reset();
        m_model = MakeModel(m_properties.order, m_modelSize, Provisional());
        if (!m_decoder.Start())
            ThrowPpmdDamaged();
    }

    // A larger model decodes the stream again up to where the last one ran out; a smaller
    // model runs out no later than a larger one, so the replay itself fits.
    void Grow()
    {
        for (;;) {
            m_modelSize = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(m_modelSize * kGrowth, m_properties.memorySize));
            StartModel();
            try {
                for (std::uint64_t i = 0; i < m_decoded; ++i) {
                    if (m_model->DecodeSymbol(m_decoder) < 0)
                        ThrowPpmdDamaged();
                }
                return;
            } catch (const PpmdHeap::OutOfRoom&) {
            }
        }
    }

    CoderInput m_input;
    PpmdInput m_packed;
    PpmdRangeDecoder m_decoder;
    PpmdProperties m_properties;
    std::uint32_t m_modelSize;
    std::unique_ptr<PpmdModel> m_model;
    std::uint64_t m_decoded = 0;
    bool m_ended = false;
};

}  // namespace

void CheckPpmdProperties(const std::vector<std::uint8_t>& properties)
{
    ParseProperties(properties);
}

CoderStreamPtr MakePpmdStream(CoderStreamPtr input, const std::vector<std::uint8_t>& properties,
                              std::uint64_t size, std::uint32_t firstModelSize)
{
    return std::make_unique<PpmdStream>(std::move(input), ParseProperties(properties), size,
                                        firstModelSize);
}

}  // namespace standins::archive
