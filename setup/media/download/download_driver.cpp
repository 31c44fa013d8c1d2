/*
 * Downloads one file, first through the light URL-download service when it is present and not
 * known to be unavailable, otherwise through plain HTTP. The light path fetches into the service's
 * cache and copies the result to the target. The HTTP path sends HEAD for the length, then a GET
 * that may resume shortly before the end of the existing file, written through TargetSink.
 * DownloadState carries the cache file name and the service's availability across calls, so once
 * the service proves unavailable, later downloads go straight to HTTP. Both paths report progress
 * to the caller's callback, and a false answer from it cancels the transfer.
 */
#include "setup/media/download/download_driver.h"

#include <algorithm>
#include <cctype>

#include "setup/media/download/light_status.h"

namespace download {

namespace {

// Used to compare the cache path with the target path without regard to letter case.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool LightDownload(DownloadState& state, DownloadServices& services, const DownloadRequest& request,
                   const DownloadCallback& callback)
{
    // Without resume, the cache file named by an earlier attempt is deleted first.
    if (!request.resume && !state.lightCacheFile.empty())
        services.files.Delete(state.lightCacheFile);
    ProgressCounter counter;
    std::uint64_t total = 0;
    // Returning false here cancels the transfer: DownloadToCache turns it into the service's
    // cancel flag.
    const auto onProgress = [&](const LightReport& report) {
        if (report.status == kStatusCacheFileNameAvailable)
            state.lightCacheFile = report.extraInfo;
        // Codes beyond kLastStatus use code 0's text. When the looked-up text is empty, the
        // report's extra text is shown alone; otherwise the extra text is appended after a space.
        std::string text = services.texts.Status(report.status > kLastStatus ? 0 : report.status);
        if (text.empty())
            text = report.extraInfo;
        else if (!report.extraInfo.empty())
            text += " " + report.extraInfo;
        // The last reported maximum is kept, to be checked against the target's size at the end.
        total = report.max;
        const std::uint64_t percent = counter.Next(report.position, report.max);
        if (text.starts_with(services.texts.Status(kStatusDownloadingData)))
            text = ProgressText(services.texts, report.position, report.max, percent);
        if (!callback(percent, text))
            return false;
        if (services.wake)
            services.wake();
        return true;
    };
    bool available = true;
    const LightResult result = services.light->DownloadToCache(request.url, onProgress, available);
    // False makes DownloadFile fall back to HTTP on this call and skip the service on later calls.
    state.lightAvailable = available;
    // The file the service returned, not the one a report named: the two can differ.
    if (!result.cacheFile.empty())
        state.lightCacheFile = result.cacheFile;
    // An error page the service answered as success is no download.
    if (!result.completed || result.httpStatus >= 400 || state.lightCacheFile.empty())
        return false;
    // A cache path equal to the target apart from letter case needs no copy.
    if (Upper(state.lightCacheFile) != Upper(request.target) &&
        !services.files.CopyInto(state.lightCacheFile, request.target))
        return false;
    const std::optional<std::uint64_t> size = services.files.Size(request.target);
    // With no known maximum, any existing file passes; otherwise the size must match exactly. For
    // example, a maximum of 1000 and a 998-byte target gives false.
    return size.has_value() && (total == 0 || *size == total);
}

// Writes the body of one GET into the target from the planned position; a server that ignores
// the range sends the whole document, which then starts the file again.
class TargetSink : public IHttpBodySink
{
public:
    // m_received starts at the resume point, so the counts include the bytes kept from before.
    TargetSink(DownloadServices& services, const DownloadRequest& request, const ResumePlan& plan,
               std::uint64_t total, const DownloadCallback& callback)
        : m_services(services),
          m_request(request),
          m_plan(plan),
          m_total(total),
          m_callback(callback),
          m_received(plan.start)
    {}

    bool Begin(int status) override
    {
        m_status = status;
        if (status < 200 || status > 299)
            return false;  // nothing of an error answer reaches the target
        // A 200 answer to a ranged request carries the whole document, so writing restarts at
        // offset 0.
        if (status == 200 && !m_plan.rangeBegin.empty())
            m_received = 0;
        m_open = m_services.files.OpenAt(m_request.target, m_received);
        return m_open;
    }

    bool Data(std::string_view bytes) override
    {
        if (!m_open || !m_services.files.Write(bytes))
            return false;
        m_received += bytes.size();
        // m_total is the whole document's length. Resuming at 500 of 1000, the first 100 bytes
        // report 600, which gives 600*100/1000+1 = 61 percent.
        const std::uint64_t percent = m_counter.Next(m_received, m_total);
        if (!m_callback(percent, ProgressText(m_services.texts, m_received, m_total, percent)))
            return false;
        if (m_services.wake)
            m_services.wake();
        return true;
    }

    // Called after every GET, whether or not Begin opened the file; it closes only an open file.
    void Close()
    {
        if (m_open)
            m_services.files.Close();
        m_open = false;
    }

    int Status() const { return m_status; }

private:
    DownloadServices& m_services;
    const DownloadRequest& m_request;
    const ResumePlan& m_plan;
    std::uint64_t m_total;
    const DownloadCallback& m_callback;
    std::uint64_t m_received;
    ProgressCounter m_counter;
    int m_status = 0;
    bool m_open = false;
};

bool HttpDownload(DownloadServices& services, const DownloadRequest& request,
                  const DownloadCallback& callback)
{
    // The size of any partial file already at the target, or 0 when there is none; the resume plan
    // is derived from it.
    const std::uint64_t existing = services.files.Size(request.target).value_or(0);
    const HttpHeadResult head = services.http.Head(request);
    // Only an error status stops here. A HEAD answer below 400 goes on even without a length.
    if (head.status >= 400)
        return false;
    // The document's whole length: the count of received bytes starts at the resume position.
    const std::uint64_t total = ContentLengthOf(head.headerLines).value_or(0);
    ResumePlan plan = PlanResume(existing, request.resume);
    // A second GET runs only after a 416 answer to a ranged request, with the plan cleared so that
    // it fetches from the start.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each attempt gets a fresh sink, so its position and percentage restart from the current
        // plan.
        TargetSink sink(services, request, plan, total, callback);
        const HttpGetResult result = services.http.Get(request, plan.rangeBegin, sink);
        sink.Close();
        // A range past the end of a document that changed: fetch it whole once.
        if (result.status == 416 && !plan.rangeBegin.empty() && !result.aborted) {
            plan = ResumePlan{};
            continue;
        }
        // A cut body is a failure, so that the caller can offer to resume it.
        if (result.aborted || result.requestError != 0 || result.status < 200 ||
            result.status > 299)
            return false;
        // A negative contentLength means the GET gave none. Otherwise the body must contain
        // exactly that many bytes.
        if (result.contentLength >= 0 &&
            result.bodyBytes != static_cast<std::uint64_t>(result.contentLength))
            return false;
        // Without a length from HEAD, a completed GET alone counts as success.
        if (total == 0)
            return true;
        const std::optional<std::uint64_t> size = services.files.Size(request.target);
        return size.has_value() && *size == total;
    }
    return false;
}

}  // namespace

ResumePlan PlanResume(std::uint64_t existingSize, bool resume)
{
    // The last kResumeBackOff bytes are fetched again and overwritten. A file no longer than that
    // is downloaded whole, with an empty range.
    if (!resume || existingSize <= kResumeBackOff)
        return {};
    const std::uint64_t start = existingSize - kResumeBackOff;
    return {start, std::to_string(start)};
}

std::optional<std::uint64_t> ContentLengthOf(const std::vector<std::string>& headerLines)
{
    static const std::string kName = "content-length:";
    std::optional<std::uint64_t> length;
    for (const std::string& line : headerLines) {
        std::string lower = line;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The name may appear anywhere in the line, in any letter case.
        const std::size_t at = lower.find(kName);
        if (at == std::string::npos)
            continue;
        // The value is the line with the name cut out. Text before the name stays in it and fails
        // the digit check unless it was only blanks. For example, "Content-Length: 1234\r" trims
        // to "1234".
        std::string value = line.substr(0, at) + line.substr(at + kName.size());
        value.erase(0, value.find_first_not_of(" \t"));
        value.erase(value.find_last_not_of(" \t\r\n") + 1);
        // Each matching line replaces the result, so the last one decides. An invalid last line
        // leaves no length even after a valid one.
        length.reset();
        // At most 19 digits, so stoull cannot overflow: every 19-digit number is below 2^64.
        if (!value.empty() && value.size() <= 19 &&
            std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            length = std::stoull(value);
    }
    return length;
}

bool DownloadFile(DownloadState& state, DownloadServices& services, const DownloadRequest& request,
                  const DownloadCallback& callback)
{
    // If the light path fails but the service still counts as available, its result stands and
    // HTTP is not tried. Only a service found unavailable on this call falls through to HTTP.
    if (services.light != nullptr && state.lightAvailable) {
        const bool done = LightDownload(state, services, request, callback);
        if (done || state.lightAvailable)
            return done;
    }
    return HttpDownload(services, request, callback);
}

}  // namespace download
