// A slack system that passes every call on to another (the real one) and keeps every path the
// wiper opened for a slack wipe and every pattern it searched.
#pragma once

#include "shred/wipers/slack_wiper.h"

#include <string>
#include <vector>

namespace shred::wipers::testing {

class RecordingSlackSystem : public ISlackSystem
{
public:
    // Keeps a reference, not a copy, so the wrapped system must outlive this wrapper; the
    // reference member also makes the class non-assignable.
    explicit RecordingSlackSystem(ISlackSystem& inner) : m_inner(inner) {}

    // Holds paths in the order OpenForSlack was called, with duplicates kept; a path is pushed
    // before the inner open runs, so it is recorded even when that open fails.
    std::vector<std::wstring> opened;
    // Holds patterns in call order, pushed before the inner search runs, so it still records a
    // search that finds nothing.
    std::vector<std::wstring> searched;

    SlackFacts Facts(const std::wstring& path) override { return m_inner.Facts(path); }
    bool ClusterSize(const std::wstring& root, std::uint32_t& size) override
    {
        return m_inner.ClusterSize(root, size);
    }
    bool GetAttributes(const std::wstring& path, std::uint32_t& attributes) override
    {
        return m_inner.GetAttributes(path, attributes);
    }
    bool SetAttributes(const std::wstring& path, std::uint32_t attributes) override
    {
        return m_inner.SetAttributes(path, attributes);
    }
    std::unique_ptr<ISlackFile> OpenForSlack(const std::wstring& path) override
    {
        // This override and FindMatches are the only ones that record; every other override
        // forwards its arguments to m_inner unchanged and returns what it returns.
        opened.push_back(path);
        return m_inner.OpenForSlack(path);
    }
    std::vector<SlackEntry> FindMatches(const std::wstring& pattern) override
    {
        searched.push_back(pattern);
        return m_inner.FindMatches(pattern);
    }
    std::uint32_t LastError() override { return m_inner.LastError(); }
    std::unique_ptr<ISlackEvent> CreateRunEvent(const std::wstring& name) override
    {
        return m_inner.CreateRunEvent(name);
    }
    void WaitForRun(void** pauseEvent) override { m_inner.WaitForRun(pauseEvent); }
    std::uint32_t Seconds() override { return m_inner.Seconds(); }
    void Print(std::string_view text) override { m_inner.Print(text); }

private:
    ISlackSystem& m_inner;
};

}  // namespace shred::wipers::testing
