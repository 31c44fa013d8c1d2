// The listed-name rule of the folder walks against the system's code pages, and the report of the
// entries it leaves out.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/ansi_path_win32.h"

namespace setup::engine {

using core::FileApiCodePage;

// The ANSI form of a name the wide listing gave, when it is the entry's own (IsOwnListedName);
// nothing when the walks must leave the entry alone. An entry left is reported, `folder` (ANSI,
// with its trailing '\' or empty) naming where it was.
std::optional<std::string> OwnAnsiName(const std::wstring& listed, const std::string& folder);

// The ANSI form of a whole path a wide call gave (a folder the user chose): its own form, else its
// short form (core::OwnAnsiPathOrShortForm); nothing when neither exists, and the path is
// reported as not taken.
std::optional<std::string> OwnAnsiPath(const std::wstring& path);

// Where the entries left are reported, one line each; the setup program points it at the run's
// trace log. Nothing is reported while none is set. Any thread may report.
void SetLeftEntryReport(std::function<void(const std::string& line)> report);

}  // namespace setup::engine
