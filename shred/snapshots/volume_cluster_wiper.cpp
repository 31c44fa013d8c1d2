/*
 * Wipes a drive's free clusters by moving the temporary file's clusters onto them and then
 * overwriting the file. PrepareTempFile must run first: it reads the geometry, creates the file
 * under the first free name, builds the pass list and sets the cluster counts that every later
 * step uses. OpenVolume comes before CollectFreeExtents and WipeExtents, which do nothing or fail
 * without a volume. Each extent is cut into slices no bigger than the file, each slice is moved
 * with MoveClusters, and then the file's first bytes are overwritten in place. Finish, or the
 * destructor, flushes the file, deletes it through its own handle and releases everything.
 */
#include "shred/snapshots/volume_cluster_wiper.h"

#include "shred/engine/region_overwriter.h"
#include "shred/engine/shred_types.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace shred::snapshots {

std::wstring TempFileName(char driveLetter, int attempt)
{
    // Going through unsigned char keeps a letter byte above 0x7F from sign-extending into a huge
    // wchar_t.
    const auto letter = static_cast<wchar_t>(static_cast<unsigned char>(driveLetter));
    const std::wstring number = attempt == 0 ? std::wstring() : L"-" + std::to_wstring(attempt + 1);
    return std::wstring(1, letter) + L":\\VNTShred" + number + L".txt";
}

VolumeClusterWiper::VolumeClusterWiper(IVolumeControl& control, char driveLetter, int algorithmId,
                                       ShredCharReader readShredChar)
    : m_control(control),
      m_driveLetter(driveLetter),
      m_algorithmId(algorithmId),
      m_readShredChar(std::move(readShredChar))
{}

VolumeClusterWiper::~VolumeClusterWiper()
{
    // Finish clears m_tempFile, so a wiper whose Finish already ran does not run it again here.
    if (m_tempFile)
        Finish();
}

void VolumeClusterWiper::Print(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // Output longer than 511 characters is cut off, and the text always ends in a terminator.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    m_control.Print(text);
}

int VolumeClusterWiper::PrepareTempFile(std::uint32_t& freeClusters)
{
    const auto letter = static_cast<wchar_t>(static_cast<unsigned char>(m_driveLetter));
    m_tempPath = TempFileName(m_driveLetter, 0);
    Print("%c:\\VNTShred.txt\n", m_driveLetter);

    ClusterGeometry geometry;
    if (!m_control.QueryGeometry(std::wstring(1, letter) + L":\\", geometry))
        return -1;
    Print(
        "\nlpSectorsPerCluster: %d\nlpBytesPerSector: %d\nlpNumberOfFreeClusters: "
        "%d\nlpTotalNumberOfClusters: %d\n",
        static_cast<int>(geometry.sectorsPerCluster), static_cast<int>(geometry.bytesPerSector),
        static_cast<int>(geometry.freeClusters), static_cast<int>(geometry.totalClusters));
    // For example, 8 sectors of 512 bytes give 4096 bytes per cluster.
    m_clusterSize = geometry.sectorsPerCluster * geometry.bytesPerSector;
    m_sectorSize = geometry.bytesPerSector;
    m_freeClusters = geometry.freeClusters;
    // A geometry of nothing cannot size the file or any move.
    if (m_clusterSize == 0)
        return -1;

    // Made anew: a name something holds (a leftover, somebody's file, a link) is never opened,
    // written or deleted.
    bool nameTaken = true;
    int attempt = 0;
    for (; attempt < kMaxTempFileNames; ++attempt) {
        m_tempPath = TempFileName(m_driveLetter, attempt);
        m_tempFile = m_control.CreateTempFile(m_tempPath, nameTaken);
        // Only a taken name moves on to the next number. Any other failure, such as a missing
        // folder, ends the loop with no file, and 100 taken names also end with -2.
        if (m_tempFile || !nameTaken)
            break;
    }
    if (!m_tempFile)
        return -2;
    if (attempt > 0)
        Print("%c:\\VNTShred-%d.txt\n", m_driveLetter, attempt + 1);
    // The wrapper keeps a reference to *m_tempFile, so Finish resets it first.
    m_alignedTemp = std::make_unique<SectorAlignedFile>(*m_tempFile, m_sectorSize);

    m_passes = BuildPassList(m_algorithmId, kSnapwipe, m_readShredChar);
    if (!m_passes || m_passes->empty())
        return -3;

    // The overwrite starts every chunk at the pattern's first byte, so the file's size must be a
    // whole number of patterns.
    const std::uint64_t patternLength = m_passes->front().pattern.size();
    std::uint64_t bytes = m_clusterSize;
    std::uint64_t clusters = 1;
    // Example: with 4096-byte clusters and a 3-byte pattern, 4096 leaves 1, 8192 leaves 2 and
    // 12288 leaves 0, giving 3 clusters and 12288 bytes. Only the first pass's pattern sets the
    // size.
    while (bytes % patternLength != 0) {
        bytes += m_clusterSize;
        ++clusters;
    }
    m_tempSize = bytes;
    m_tempClusters = clusters;
    Print("Need atleast file with size: %d\n", static_cast<int>(bytes));
    freeClusters = m_freeClusters;
    return 1;
}

int VolumeClusterWiper::ResizeTempFile(std::uint64_t clusters)
{
    // The file only ever grows. A shorter extent simply uses the file's first clusters.
    if (m_tempClusters >= clusters)
        return 0;
    Print("Need a file with size: %" PRId64 " clusters: %d\n",
          static_cast<std::int64_t>(m_tempSize), static_cast<int>(clusters));
    // Seeking to the new length and then setting the end of file there sizes it. For example,
    // 0x8000 clusters of 4096 bytes gives 128 MiB.
    if (!m_tempFile || !m_tempFile->Seek(clusters * m_clusterSize))
        return -1;
    if (!m_tempFile->SetEndOfFile())
        return -2;
    m_tempSize = clusters * m_clusterSize;
    m_tempClusters = clusters;
    return 1;
}

int VolumeClusterWiper::OpenVolume()
{
    std::string errorText;
    m_volume = m_control.OpenVolume(static_cast<wchar_t>(static_cast<unsigned char>(m_driveLetter)),
                                    errorText);
    if (m_volume)
        return 1;
    Print("Could not open volume %c:!\n", m_driveLetter);
    m_control.Print(errorText + "\n");
    return -1;
}

void VolumeClusterWiper::CollectFreeExtents(ClusterExtentList& list)
{
    if (!m_volume)
        return;
    VolumeBitmapPage page;
    std::uint64_t next = 0;
    for (;;) {
        const std::uint32_t status = m_volume->GetVolumeBitmap(next, page);
        // The buffer-overflow status means more pages follow, success means this was the last
        // page, and anything else ends the scan.
        if (status != kStatusSuccess && status != kStatusBufferOverflow) {
            Print("\nGet Volume Bitmap: ");
            m_control.Print(NtStatusText(status));
            return;
        }
        const auto scanned = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(page.bitmapSize, kBitmapPageClusters));
        AppendFreeRuns(page.bits.data(), scanned, page.startingLcn, list);
        if (status == kStatusSuccess) {
            Print("End of volume.\n\n");
            return;
        }
        // A page that covers nothing would ask for itself forever.
        if (scanned == 0 || page.startingLcn + scanned <= next) {
            Print("\nGet Volume Bitmap: ");
            m_control.Print(NtStatusText(status));
            return;
        }
        next = page.startingLcn + scanned;
    }
}

int VolumeClusterWiper::WipeExtents(const ClusterExtentList& list, IProgressWindow& window)
{
    std::uint64_t total = 0;
    for (const ClusterExtent& extent : list)
        total += extent.length;
    std::uint64_t done = 0;
    for (const ClusterExtent& extent : list) {
        Print("ShredClusterArea %" PRId64 " %" PRId64 "\n", static_cast<std::int64_t>(extent.start),
              static_cast<std::int64_t>(extent.length));
        WipeExtent(extent.start, extent.length);
        // Cancel is checked only between extents, so it takes effect after the current extent has
        // been wiped.
        if (QueryCancel(window)) {
            SendCancelled(window);
            return -1;
        }
        done += extent.length;
        // For example, extents of 30 and 70 clusters report 30 and then 100.
        window.Send(kMsgPercent, static_cast<std::uintptr_t>(done * 100 / total), 0);
    }
    return 1;
}

void VolumeClusterWiper::WipeExtent(std::uint64_t start, std::uint64_t length)
{
    // If the resize fails, the file keeps its old size and the extent is covered in slices. For
    // example, a 3-cluster file on a 10-cluster run gives moves at start, start+3 and start+6,
    // then 1 cluster at start+9.
    ResizeTempFile(length);
    // Guards the division below when PrepareTempFile never sized the file.
    if (m_tempClusters == 0)
        return;
    const std::uint64_t slices = length / m_tempClusters;
    for (std::uint64_t k = 0; k < slices; ++k)
        MoveAndOverwrite(0, m_tempClusters, start + k * m_tempClusters);
    const std::uint64_t rest = length % m_tempClusters;
    if (rest != 0)
        MoveAndOverwrite(0, rest, start + slices * m_tempClusters);
}

void VolumeClusterWiper::MoveAndOverwrite(std::uint64_t vcn, std::uint64_t count,
                                          std::uint64_t target)
{
    // The move puts the file's first count clusters onto target, so overwriting that many bytes
    // from offset 0 writes over the target clusters.
    if (MoveTempClusters(vcn, count, target)) {
        OverwriteTempFile(count * m_clusterSize);
        return;
    }
    Print("ISCH! MoveCluster failed! This will take some extra time...\n");
    // One cluster at a time from VCN 0. A cluster whose move fails is not overwritten.
    for (std::uint64_t i = 0; i < count; ++i) {
        if (MoveTempClusters(vcn, 1, target + i))
            OverwriteTempFile(m_clusterSize);
    }
}

bool VolumeClusterWiper::MoveTempClusters(std::uint64_t vcn, std::uint64_t count,
                                          std::uint64_t target)
{
    Print("   Start Offset: %" PRId64 "\n", static_cast<std::int64_t>(vcn));
    Print("   Number of Clusters: %d\n", static_cast<int>(count));
    Print("   Target Cluster: %" PRId64 "\n", static_cast<std::int64_t>(target));
    // The move request counts clusters in 32 bits; a larger slice is refused, and the fallback
    // moves it one cluster at a time.
    std::uint32_t status = kStatusInvalidParameter;
    // Stays invalid-parameter when there is no volume or file, or when count needs more than 32
    // bits.
    if (m_volume && m_tempFile && count <= std::numeric_limits<std::uint32_t>::max())
        status =
            m_volume->MoveClusters(*m_tempFile, vcn, target, static_cast<std::uint32_t>(count));
    if (status == kStatusSuccess)
        return true;
    Print("Move cluster status: ");
    m_control.Print(NtStatusText(status));
    return false;
}

void VolumeClusterWiper::OverwriteTempFile(std::uint64_t bytes)
{
    if (!m_passes || !m_alignedTemp)
        return;
    // Writes every pass over bytes 0 to bytes, clipped to the file's length, and passes along the
    // control's clock reading.
    const ShredResult result = OverwriteRegion(m_alignedTemp.get(), *m_passes, 0, bytes,
                                               RegionEnd::ClipToFile, m_control.Seconds());
    Print(result == kShredDone ? "Shredding successfull! %d %d %d\n"
                               : "Error while shredding! %d %d %d\n",
          result, static_cast<int>(bytes & 0xffffffffu), static_cast<int>(bytes >> 32));
}

int VolumeClusterWiper::Finish()
{
    int deleted = 1;
    if (m_tempFile) {
        // Flushing writes out any sector tail the wrapper still holds before it goes away.
        m_alignedTemp->Flush();
        m_alignedTemp.reset();
        // Through the handle that made it: the name may since lead elsewhere.
        deleted = m_tempFile->DeleteOnClose() ? 1 : -1;
        m_tempFile.reset();
    }
    // The volume and the pass list are released even when there was no temporary file, and in that
    // case the result is 1.
    m_volume.reset();
    m_passes.reset();
    return deleted;
}

}  // namespace shred::snapshots
