/*
 * Keeps an in-memory volume for the wiper tests. It holds a used-cluster bitmap, a byte store of
 * clusterCount clusters that starts filled with kSecret, and named files kept as lists of logical
 * cluster numbers indexed by virtual cluster. CreateTempFile hands out SimFile objects, which send
 * writes and size changes back into the volume. OpenVolume hands out SimVolumeHandle, which
 * answers bitmap pages and cluster moves against the same state. Both keep a reference to the
 * SimulatedVolume, so it must outlive them, and public knobs and counters let tests inject
 * failures and count requests.
 */
#include "shred/snapshots/tests/simulated_volume.h"

#include <algorithm>
#include <cstring>

namespace shred::snapshots::testing {

// A file handle on one path in the volume's map: a byte cursor for writes and size changes, and a
// flag that removes the file when the handle is destroyed.
class SimFile : public IClusterFile
{
public:
    // The path must already be in m_files (CreateTempFile puts it there first), because GetSize
    // and SetEndOfFile look it up with at(), which throws for a missing path.
    SimFile(SimulatedVolume& volume, std::wstring path) : m_volume(volume), m_path(std::move(path))
    {}
    ~SimFile() override
    {
        // Removal waits for destruction and goes through RemoveFile, which frees the clusters but
        // leaves their bytes in the store.
        if (m_deleteOnClose)
            m_volume.RemoveFile(m_path);
    }
    // Returns the SimFile itself so SimVolumeHandle::MoveClusters can cast the handle back and
    // find the path; any file passed to MoveClusters must therefore be a SimFile.
    void* NativeHandle() override { return this; }
    const std::wstring& Path() const { return m_path; }

    bool GetSize(std::uint64_t& size) override
    {
        // The logical byte size, which can be smaller than the allocated clusters times the
        // cluster size.
        size = m_volume.m_files.at(m_path).size;
        return true;
    }
    bool Seek(std::uint64_t offset) override
    {
        // Any offset is accepted, even past the end; a later Write or SetEndOfFile allocates up to
        // it.
        m_position = offset;
        return true;
    }
    bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override
    {
        written = 0;
        // On a refused write nothing is counted as written and the cursor stays where it was.
        if (!m_volume.WriteFile(m_path, m_position, data, length))
            return false;
        written = length;
        m_position += length;
        return true;
    }
    bool SetEndOfFile() override
    {
        if (m_volume.failSetEndOfFile)
            return false;
        auto& file = m_volume.m_files.at(m_path);
        // Rounds the cursor up to whole clusters: with 512-byte clusters, position 1000 gives
        // (1000 + 511) / 512 = 2, and position 0 gives 0.
        const std::uint64_t clusters =
            (m_position + m_volume.m_clusterSize - 1) / m_volume.m_clusterSize;
        // Grows only when more clusters are needed, taking the lowest free clusters zero-filled;
        // if the volume runs out the call fails and the size is not changed.
        if (clusters > file.clusters.size() && !m_volume.Allocate(file, clusters))
            return false;
        // Cuts clusters past the count from the tail; after growing there are none left to cut.
        m_volume.Release(file, clusters);
        // The size becomes exactly the cursor, so it need not be a multiple of the cluster size.
        file.size = m_position;
        return true;
    }
    // Times and flushing have no effect here and always report success.
    bool SetTimes(std::uint64_t) override { return true; }
    bool Flush() override { return true; }
    bool DeleteOnClose() override
    {
        // Only marks the file; the removal happens in the destructor.
        m_deleteOnClose = true;
        return true;
    }

private:
    SimulatedVolume& m_volume;
    std::wstring m_path;
    std::uint64_t m_position = 0;
    bool m_deleteOnClose = false;
};

// The volume handle the wiper opens: it counts each bitmap and move request and passes the work to
// the volume's private helpers.
class SimVolumeHandle : public IVolume
{
public:
    explicit SimVolumeHandle(SimulatedVolume& volume) : m_volume(volume) {}
    std::uint32_t GetVolumeBitmap(std::uint64_t startingLcn, VolumeBitmapPage& page) override
    {
        // Counted before GetBitmap runs, so requests that fail are counted too.
        ++m_volume.bitmapRequests;
        std::uint32_t status = kStatusSuccess;
        m_volume.GetBitmap(startingLcn, page, status);
        return status;
    }
    std::uint32_t MoveClusters(IClusterFile& file, std::uint64_t startingVcn,
                               std::uint64_t targetLcn, std::uint32_t clusterCount) override
    {
        ++m_volume.moveRequests;
        // Relies on NativeHandle returning the SimFile, to find the path whose clusters are moved.
        return m_volume.Move(static_cast<SimFile*>(file.NativeHandle())->Path(), startingVcn,
                             targetLcn, clusterCount);
    }

private:
    SimulatedVolume& m_volume;
};

// The cluster size is sectors times bytes, e.g. the defaults give 8 * 512 = 4096. Every cluster
// starts free and filled with kSecret, so a cluster no file ever wrote still reads as the secret.
SimulatedVolume::SimulatedVolume(std::uint64_t clusterCount, std::uint32_t sectorsPerCluster,
                                 std::uint32_t bytesPerSector)
    : m_sectorSize(bytesPerSector),
      m_sectorsPerCluster(sectorsPerCluster),
      m_clusterSize(sectorsPerCluster * bytesPerSector),
      m_used(clusterCount, false),
      m_store(clusterCount * m_clusterSize, kSecret)
{}

// The listed clusters become the file's virtual clusters in order, each marked used and filled;
// indices are not checked and must be below the cluster count. The size is whole clusters.
void SimulatedVolume::AddFile(const std::wstring& path, const std::vector<std::uint64_t>& clusters,
                              std::uint8_t fill)
{
    FileData& file = m_files[path];
    for (std::uint64_t cluster : clusters) {
        m_used[cluster] = true;
        std::fill_n(m_store.begin() + cluster * m_clusterSize, m_clusterSize, fill);
        file.clusters.push_back(cluster);
    }
    file.size = clusters.size() * m_clusterSize;
}

// Only the bitmap changes, so the clusters keep whatever the store held, normally the secret.
void SimulatedVolume::MarkUsed(std::uint64_t start, std::uint64_t length)
{
    for (std::uint64_t c = start; c < start + length; ++c)
        m_used[c] = true;
}

// Only clears used bits; the bytes stay, so a later wipe has something to overwrite.
void SimulatedVolume::Free(std::uint64_t start, std::uint64_t length)
{
    for (std::uint64_t c = start; c < start + length; ++c)
        m_used[c] = false;
}

// Returns a copy of the cluster's bytes, so later changes to the store do not show in it.
std::vector<std::uint8_t> SimulatedVolume::Cluster(std::uint64_t cluster) const
{
    const auto first = m_store.begin() + static_cast<std::ptrdiff_t>(cluster * m_clusterSize);
    return std::vector<std::uint8_t>(first, first + m_clusterSize);
}

bool SimulatedVolume::QueryGeometry(const std::wstring&, ClusterGeometry& geometry)
{
    if (failGeometry)
        return false;
    // Counts clear bits on each call, so it reflects every MarkUsed, Free, allocation and move
    // before it.
    const auto freeClusters =
        static_cast<std::uint32_t>(std::count(m_used.begin(), m_used.end(), false));
    // Fills the geometry with sectors per cluster, bytes per sector, free clusters and total
    // clusters, both counts narrowed to 32 bits.
    geometry = {m_sectorsPerCluster, m_sectorSize, freeClusters,
                static_cast<std::uint32_t>(m_used.size())};
    return true;
}

std::unique_ptr<IClusterFile> SimulatedVolume::CreateTempFile(const std::wstring& path,
                                                              bool& nameTaken)
{
    // nameTaken is reported even when failCreate is set; an existing file at the path is left
    // untouched and no handle is returned.
    nameTaken = m_files.count(path) != 0;
    if (failCreate || nameTaken)
        return nullptr;
    // A new file starts with no clusters and size 0.
    m_files[path] = FileData{};
    return std::make_unique<SimFile>(*this, path);
}

// An unknown path is ignored; a known one frees all its clusters, whose bytes stay in the store.
void SimulatedVolume::RemoveFile(const std::wstring& path)
{
    auto found = m_files.find(path);
    if (found == m_files.end())
        return;
    Release(found->second, 0);
    m_files.erase(found);
}

// The drive letter is ignored: every handle works on this one volume.
std::unique_ptr<IVolume> SimulatedVolume::OpenVolume(wchar_t, std::string& errorText)
{
    if (failOpenVolume) {
        // The test for a volume that will not open expects this text in the printed output.
        errorText = "Access is denied.\r\n";
        return nullptr;
    }
    return std::make_unique<SimVolumeHandle>(*this);
}

// First fit from cluster 0: each free cluster found is marked used, zero-filled and appended as
// the next virtual cluster, until the file has the asked count. For example, a 2-cluster file
// asking for 5 takes the three lowest free clusters. Returns false if the volume runs out first.
bool SimulatedVolume::Allocate(FileData& file, std::uint64_t clusters)
{
    for (std::uint64_t c = 0; c < m_used.size() && file.clusters.size() < clusters; ++c) {
        if (m_used[c])
            continue;
        m_used[c] = true;
        std::fill_n(m_store.begin() + c * m_clusterSize, m_clusterSize, 0);
        file.clusters.push_back(c);
    }
    return file.clusters.size() >= clusters;
}

// Drops clusters from the tail until keepClusters remain, clearing their used bits but not their
// bytes; a keepClusters at or above the current count changes nothing.
void SimulatedVolume::Release(FileData& file, std::uint64_t keepClusters)
{
    while (file.clusters.size() > keepClusters) {
        m_used[file.clusters.back()] = false;
        file.clusters.pop_back();
    }
}

bool SimulatedVolume::WriteFile(const std::wstring& path, std::uint64_t offset,
                                const std::uint8_t* data, std::uint32_t length)
{
    // Like unbuffered I/O, the offset, the length and the buffer address must each be a multiple
    // of the sector size. For example, a 65535-byte write on 512-byte sectors leaves 511 over and
    // is refused and counted.
    if (checkAlignment && (offset % m_sectorSize != 0 || length % m_sectorSize != 0 ||
                           reinterpret_cast<std::uintptr_t>(data) % m_sectorSize != 0)) {
        ++refusedWrites;
        return false;
    }
    FileData& file = m_files.at(path);
    const std::uint64_t end = offset + length;
    // Allocates when the write ends past the allocated bytes: with 512-byte clusters, an end of
    // 1300 needs (1300 + 511) / 512 = 3 clusters.
    if (end > file.clusters.size() * m_clusterSize &&
        !Allocate(file, (end + m_clusterSize - 1) / m_clusterSize))
        return false;
    // Writes never shrink the size, even when they land inside it.
    file.size = std::max(file.size, end);
    // Splits the write at cluster boundaries because a file's clusters need not be next to each
    // other. With 512-byte clusters, offset 500 and length 24 put 12 bytes at the end of virtual
    // cluster 0 and 12 at the start of virtual cluster 1.
    for (std::uint64_t at = offset; at < end;) {
        const std::uint64_t vcn = at / m_clusterSize;
        const std::uint64_t within = at % m_clusterSize;
        const std::uint64_t take = std::min<std::uint64_t>(m_clusterSize - within, end - at);
        std::memcpy(&m_store[file.clusters[vcn] * m_clusterSize + within], data + (at - offset),
                    take);
        at += take;
    }
    return true;
}

std::uint32_t SimulatedVolume::Move(const std::wstring& path, std::uint64_t vcn, std::uint64_t lcn,
                                    std::uint32_t count)
{
    FileData& file = m_files.at(path);
    // Refused as invalid: zero clusters, more than maxMoveClusters, a source range past the file's
    // clusters, or a target past the volume's end.
    if (count == 0 || count > maxMoveClusters || vcn + count > file.clusters.size() ||
        lcn + count > m_used.size())
        return kStatusInvalidParameter;
    // Checks every target before copying anything: one used or refused target refuses the whole
    // move and leaves everything as it was.
    for (std::uint64_t c = lcn; c < lcn + count; ++c) {
        if (m_used[c] || refusedTargets.count(c))
            return kStatusAlreadyCommitted;
    }
    // Each source cluster is copied to its target and the file's mapping updated. The freed source
    // keeps its old bytes, because the store copies rather than clears.
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t from = file.clusters[vcn + i];
        std::copy_n(m_store.begin() + from * m_clusterSize, m_clusterSize,
                    m_store.begin() + (lcn + i) * m_clusterSize);
        m_used[from] = false;
        m_used[lcn + i] = true;
        file.clusters[vcn + i] = lcn + i;
    }
    return kStatusSuccess;
}

void SimulatedVolume::GetBitmap(std::uint64_t start, VolumeBitmapPage& page,
                                std::uint32_t& status) const
{
    // An injected status fails every request before any other check.
    if (bitmapStatus != kStatusSuccess) {
        status = bitmapStatus;
        return;
    }
    // A start at or past the last cluster is invalid.
    if (start >= m_used.size()) {
        status = kStatusInvalidParameter;
        return;
    }
    // The file system answers from the byte that holds the asked cluster.
    page.startingLcn = start & ~std::uint64_t{7};
    // Counts the clusters from the page start to the volume's end, not just those on this page:
    // from 0 on a 40000-cluster volume it is 40000.
    page.bitmapSize = m_used.size() - page.startingLcn;
    // Cleared first, so bits past the covered clusters read as free.
    page.bits.fill(0);
    const std::uint64_t covered = std::min<std::uint64_t>(page.bitmapSize, kBitmapPageClusters);
    // Cluster i of the page goes into bit i % 8 of byte i / 8, least significant bit first.
    for (std::uint64_t i = 0; i < covered; ++i) {
        if (m_used[page.startingLcn + i])
            page.bits[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    }
    // Overflow tells the caller more clusters remain past this page, so it asks again from a later
    // start.
    status = page.bitmapSize > kBitmapPageClusters ? kStatusBufferOverflow : kStatusSuccess;
}

}  // namespace shred::snapshots::testing
