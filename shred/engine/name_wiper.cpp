#include "shred/engine/name_wiper.h"

#include "shred/engine/shred_target.h"

#include <memory>
#include <optional>
#include <string_view>

namespace shred {
namespace {

std::wstring FolderPart(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// Moves the object being removed: through the handle that holds it when there is one (one
// request, no look-up of either name), else by path.
class Mover
{
public:
    Mover(IShredSystem& system, IShredFile* file) : m_system(system), m_file(file) {}
    bool Move(const std::wstring& from, const std::wstring& to)
    {
        return m_file ? m_file->MoveTo(to) : m_system.Move(from, to);
    }
    IShredSystem& System() { return m_system; }

private:
    IShredSystem& m_system;
    IShredFile* m_file;
};

// Whether the system reads the name as one of its devices (an extension does not change that):
// nothing can be moved to it, and a listing need not show it taken. Only letters are drawn, so
// only the devices named by letters alone matter.
bool NamesADevice(std::wstring_view name)
{
    const std::wstring_view base = name.substr(0, name.find(L'.'));
    for (const std::wstring_view device : {L"con", L"prn", L"aux", L"nul"}) {
        if (base == device)
            return true;
    }
    return false;
}

bool MoveToRandomName(Mover& mover, CrtRandom& random, const std::wstring& path,
                      std::wstring& current)
{
    const std::size_t slash = path.find_last_of(L'\\');
    const std::size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    if (start >= path.size())
        return false;
    const std::size_t dot = path.find_last_of(L'.');
    const std::size_t keep = dot != std::wstring::npos && dot >= start ? dot : std::wstring::npos;

    // One seed per name: reseeding within the same second would draw the same name again.
    random.Seed(mover.System().Seconds());
    random.Next();
    std::wstring candidate = path;
    for (int draw = 0; draw < kMaxRandomNameDraws; ++draw) {
        for (std::size_t i = candidate.size(); i-- > start;) {
            if (i != keep)
                candidate[i] = static_cast<wchar_t>(L'a' + random.Next() % 26);
        }
        if (NamesADevice(std::wstring_view(candidate).substr(start)))
            continue;
        // A move never replaces an object, so the move itself tells a free name: only a failed
        // one needs the question whether the name was taken (draw again) or the move is refused.
        if (mover.Move(path, candidate)) {
            current = candidate;
            return true;
        }
        if (!mover.System().Facts(candidate).exists)
            return false;
    }
    return false;
}

// Every successful move makes the new name current; a failed one leaves the object where it was,
// so that a later step never acts on a name that belongs to somebody else.
void MoveToLongName(Mover& mover, std::wstring& current)
{
    const std::wstring folder = FolderPart(current);
    const std::wstring name = LongNameIn(folder.size());
    if (name.empty())
        return;  // no room for even one 'a': the step is skipped
    const std::wstring longName = folder + name;
    if (mover.Move(current, longName))
        current = longName;
}

void MoveToOneLetterName(Mover& mover, std::wstring& current)
{
    const std::wstring folder = FolderPart(current);
    for (wchar_t letter = L'a'; letter <= L'z'; ++letter) {
        // The system drops the trailing dot: the object is named by the letter alone. A move
        // never replaces an object, so a letter somebody else holds makes it fail and the next
        // letter is tried: asking first whether the name is free would only repeat that answer.
        const std::wstring candidate = folder + letter + L".";
        if (mover.Move(current, candidate)) {
            current = candidate;
            return;
        }
    }
}

// The random, long and one-letter names in turn; false when the first move failed.
bool MoveThroughNames(Mover& mover, const std::wstring& path, std::wstring& current)
{
    CrtRandom random;
    current = path;
    if (!MoveToRandomName(mover, random, path, current))
        return false;
    if (mover.System().IsNtFamily()) {
        MoveToLongName(mover, current);
        MoveToOneLetterName(mover, current);
    }
    return true;
}

// Only an empty folder goes: whatever is still inside was never overwritten.
ShredResult RemoveFolderObject(IShredSystem& system, const std::wstring& current)
{
    if (system.RemoveFolder(current) || system.RemoveFile(current))
        return kShredDone;
    return kShredFolderFailed;
}

// The file's length and times only hide what it was; its data is already overwritten, so a
// failure here does not stop the deletion.
void CutAndRedate(IShredFile& file)
{
    file.Seek(0);
    file.SetEndOfFile();
    file.SetTimes(kDosEpochFileTime);
}

ShredResult RemoveFileObject(IShredSystem& system, const std::wstring& current)
{
    {
        std::unique_ptr<IShredFile> file = system.Open(current, OpenOptions{false, false});
        if (!file)
            return kShredRemoveFailed;
        CutAndRedate(*file);
    }
    return system.RemoveFile(current) ? kShredDone : kShredRemoveFailed;
}

// The file is held from its first new name to its deletion, opened as the reopen before the
// deletion is (unshared, write-through) and with leave to rename and delete: each step is then
// one request on the handle, where a move by path finds, opens and closes the file each time.
// Nothing when it cannot be opened so (somebody else holds it): the steps then go by path.
std::optional<ShredResult> RemoveHeldFile(IShredSystem& system, const std::wstring& path)
{
    std::unique_ptr<IShredFile> file = system.Open(path, OpenOptions{false, false, true});
    if (!file)
        return std::nullopt;
    Mover mover(system, file.get());
    std::wstring current;
    if (!MoveThroughNames(mover, path, current))
        return kShredRenameFailed;
    CutAndRedate(*file);
    return file->DeleteOnClose() ? kShredDone : kShredRemoveFailed;
}

}  // namespace

std::wstring LongNameIn(std::size_t folderLength)
{
    if (folderLength >= kLongNameDotIndex)
        return {};
    return std::wstring(kLongNameDotIndex - folderLength, L'a') + L".aaa";
}

bool MoveToRandomName(IShredSystem& system, CrtRandom& random, const std::wstring& path,
                      std::wstring& current)
{
    Mover mover(system, nullptr);
    return MoveToRandomName(mover, random, path, current);
}

ShredResult WipeNameAndRemove(IShredSystem& system, const std::wstring& path)
{
    return WipeNameAndRemove(system, path, system.Facts(path));
}

ShredResult WipeNameAndRemove(IShredSystem& system, const std::wstring& path,
                              const ObjectFacts& facts)
{
    if (!facts.isFolder && !facts.isLink) {
        if (const std::optional<ShredResult> result = RemoveHeldFile(system, path))
            return *result;
    }
    Mover mover(system, nullptr);
    std::wstring current;
    if (!MoveThroughNames(mover, path, current))
        return kShredRenameFailed;
    if (facts.isLink) {
        // Only the link goes; whatever it points to is not ours.
        const bool removed =
            facts.isFolder ? system.RemoveFolder(current) : system.RemoveFile(current);
        if (removed)
            return kShredDone;
        return facts.isFolder ? kShredFolderFailed : kShredRemoveFailed;
    }
    if (facts.isFolder)
        return RemoveFolderObject(system, current);
    return RemoveFileObject(system, current);
}

int DeleteTree(IShredSystem& system, const std::wstring& path)
{
    const ObjectFacts facts = system.Facts(path);
    if (!facts.exists)
        return -1;
    if (facts.isLink) {
        if (facts.isFolder)
            return system.RemoveFolder(path) ? 1 : -2;
        return system.RemoveFile(path) ? 1 : -1;
    }
    if (facts.isFolder) {
        // A name the system would read as a pattern or a path could reach other objects.
        for (const FolderEntry& entry : system.List(path)) {
            if (IsLiteralName(entry.name))
                DeleteTree(system, JoinPath(path, entry.name));
        }
        return system.RemoveFolder(path) ? 1 : -2;
    }
    return system.RemoveFile(path) ? 1 : -1;
}

}  // namespace shred
