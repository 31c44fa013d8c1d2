/*
 * Wraps an inner system table, and each file it opens, so tests can log the calls that change
 * things, force failures at chosen points and replace the backup stream's answer. Each
 * ScriptedFile holds a reference to its ScriptedSystem: every write from any open file goes
 * through NextWrite, which counts writes across the whole system, and moves or removals through a
 * handle land in the same calls, moves and counters as the table's own. Calls are logged before an
 * injected failure is checked, so refused operations still appear in the record.
 */
#include "shred/engine/tests/scripted_system.h"

#include "shred/engine/tests/memory_system.h"

namespace shred::testing {
namespace {

class ScriptedFile : public IShredFile
{
public:
    ScriptedFile(ScriptedSystem& owner, std::unique_ptr<IShredFile> inner, std::wstring path)
        : m_owner(owner), m_inner(std::move(inner)), m_path(std::move(path))
    {}
    bool GetSize(std::uint64_t& size) override { return m_inner->GetSize(size); }
    bool Seek(std::uint64_t offset) override { return m_inner->Seek(offset); }
    bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override
    {
        // The counter lives in the owner and is shared by all files, so failWriteAt and
        // shortWriteAt count writes made anywhere through this system.
        switch (m_owner.NextWrite()) {
            case ScriptedSystem::WriteFate::Fail:
                // A failed write never reaches the inner file and reports nothing written.
                written = 0;
                return false;
            case ScriptedSystem::WriteFate::Short:
                // Asks the inner file for one byte less, so it reports length - 1 written: a
                // 10-byte write reports 9.
                return m_inner->Write(data, length > 0 ? length - 1 : 0, written);
            default:
                return m_inner->Write(data, length, written);
        }
    }
    bool SetEndOfFile() override
    {
        m_owner.calls.push_back(L"truncate");
        return m_inner->SetEndOfFile();
    }
    bool SetTimes(std::uint64_t fileTime) override
    {
        m_owner.calls.push_back(L"times " + std::to_wstring(fileTime));
        return m_inner->SetTimes(fileTime);
    }
    bool Flush() override { return m_inner->Flush(); }
    // Recorded and refused as the table's moves and removals are, under the file's current path.
    bool MoveTo(const std::wstring& to) override
    {
        m_owner.calls.push_back(L"move " + m_path + L" -> " + to);
        if (m_owner.failMove && m_owner.failMove(m_path, to))
            return false;
        if (!m_inner->MoveTo(to))
            return false;
        m_owner.moves.emplace_back(m_path, to);
        ++m_owner.movesThroughFile;
        // Later records and failure checks use the new name, since the inner file now lives there.
        m_path = to;
        return true;
    }
    bool DeleteOnClose() override
    {
        m_owner.calls.push_back(L"remove " + m_path);
        if (m_owner.failRemove && m_owner.failRemove(m_path))
            return false;
        if (!m_inner->DeleteOnClose())
            return false;
        ++m_owner.removalsThroughFile;
        return true;
    }

private:
    ScriptedSystem& m_owner;
    std::unique_ptr<IShredFile> m_inner;
    std::wstring m_path;
};

}  // namespace

ScriptedSystem::WriteFate ScriptedSystem::NextWrite()
{
    // Post-increment, so the first write gets index 0. Fail is tested first, so when both
    // injections name the same index the write fails.
    const int index = writes++;
    if (index == failWriteAt)
        return WriteFate::Fail;
    if (index == shortWriteAt)
        return WriteFate::Short;
    return WriteFate::Normal;
}

std::unique_ptr<IShredFile> ScriptedSystem::Open(const std::wstring& path,
                                                 const OpenOptions& options)
{
    calls.push_back(L"open " + path);
    // Noted before failOpen is asked, so an open that is then refused still counts as clearing
    // attributes.
    if (options.clearsAttributes)
        attributesCleared.push_back(path);
    if (failOpen && failOpen(path, options))
        return nullptr;
    std::unique_ptr<IShredFile> file = m_inner.Open(path, options);
    if (!file)
        return nullptr;
    return std::make_unique<ScriptedFile>(*this, std::move(file), path);
}

std::unique_ptr<IBackupStream> ScriptedSystem::OpenBackupRead(const std::wstring& path)
{
    calls.push_back(L"backup " + path);
    if (!streamNames)
        return m_inner.OpenBackupRead(path);
    // With streamNames set, the answer is a built image: a leading unnamed entry, then one entry
    // per supplied name in order.
    std::vector<BackupEntry> entries{{1, L"", 0}};
    for (const std::wstring& name : *streamNames)
        entries.push_back({4, name, 0});
    return MakeBackupStream(MakeBackupImage(entries));
}

bool ScriptedSystem::Move(const std::wstring& from, const std::wstring& to)
{
    calls.push_back(L"move " + from + L" -> " + to);
    if (failMove && failMove(from, to))
        return false;
    if (!m_inner.Move(from, to))
        return false;
    moves.emplace_back(from, to);
    return true;
}

bool ScriptedSystem::RemoveFile(const std::wstring& path)
{
    calls.push_back(L"remove " + path);
    if (failRemove && failRemove(path))
        return false;
    return m_inner.RemoveFile(path);
}

bool ScriptedSystem::RemoveFolder(const std::wstring& path)
{
    calls.push_back(L"rmdir " + path);
    if (failRemove && failRemove(path))
        return false;
    return m_inner.RemoveFolder(path);
}

}  // namespace shred::testing
