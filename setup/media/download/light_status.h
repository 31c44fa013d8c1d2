// The URL-download service's side of a download that needs no system call: the names and texts of
// its status codes, the credentials a URL carries and the file name a URL gives.
#pragma once

#include <string>

namespace download {

constexpr int kStatusDownloadingData = 5;
constexpr int kStatusEndDownloadData = 6;
constexpr int kStatusCacheFileNameAvailable = 14;
constexpr int kLastStatus = 33;

// The fixed English name of a status code (codes above the last count as 0).
const char* StatusName(int status);
// The text shown for a status code, a setup message that may be empty.
const char* StatusText(int status);

struct UrlCredentials
{
    std::string url;  // without the credentials
    std::string user, password;
};

// "scheme://user:password@host/..." splits into the URL without "user:password@" and the two
// names; anything else comes back unchanged with no credentials.
UrlCredentials SplitUrlCredentials(const std::string& url);

// The URL's decoded last segment as a plain file name: no folder separators, drive colons or
// parent references, so it cannot leave the folder it is put in. Empty when nothing is left.
std::string SafeFileNameFromUrl(const std::string& url);

}  // namespace download
