// A symbolic link of the host made under Wine for as long as the object lives: what a file
// manager leaves in the host's trash when it deletes a link, and what Windows programs under
// Wine see as an ordinary file or folder. Made and removed by the host's own ln and rm, which
// act on the link itself (any Windows call on it reaches its target). Outside Wine nothing is
// made.
#pragma once

#include <string>

namespace testsupport {

// The host's path of a Windows path; empty outside Wine.
std::string UnixPathOf(const std::wstring& path);

// Host links can be made here: the process runs under Wine. There, a link that could not be made
// (or was not listed in time) fails the test that asked for it; elsewhere the test skips.
bool HostLinksPossible();
inline constexpr char kNoHostLinks[] = "host links are made only under Wine";

// Removes the host's symbolic link at `link` itself, never what it names, and nothing that is
// not such a link (the host's find deletes only a link it meets); true when the name is gone. False
// outside Wine and for a path the host's tools would not read as one argument.
bool RemoveHostLink(const std::wstring& link);

// Moves `from` to `to` by the host's own mv, as another account's program would where Wine's
// sharing rules do not reach: a folder the process holds open moves too. False outside Wine or
// when it did not move in time.
bool HostMove(const std::wstring& from, const std::wstring& to);

class HostLink
{
public:
    // link: the Windows path the link gets; target: the Windows path of what it names.
    HostLink(const std::wstring& link, const std::wstring& target);
    ~HostLink();
    HostLink(const HostLink&) = delete;
    HostLink& operator=(const HostLink&) = delete;

    bool Made() const { return m_made; }
    // Whether the link's name is still listed (a link is listed whatever it names).
    bool Present() const;

private:
    std::wstring m_link;
    std::string m_unixLink;
    bool m_made = false;
};

}  // namespace testsupport
