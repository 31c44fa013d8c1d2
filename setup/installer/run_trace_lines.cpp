/*
 * Keeps the run's trace lines inside the "<tarq>" element: non-mark lines wait for the opening
 * mark, and the closing mark plus later marks wait for End. Write and End share the place and held
 * lines under one lock.
 */
#include "setup/installer/run_trace_lines.h"

#include <cctype>

namespace setup::engine {
namespace {

constexpr const char* kOpening = "    <tarq>";
constexpr const char* kClosing = "    </tarq>";

}  // namespace

bool RunTraceLines::IsStageMark(const std::string& line)
{
    // A mark is blanks, then a bracketed name: "    </tarq>" skips four blanks and the slash, then
    // checks that "tarq" is all letters or digits.
    std::size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos || line[at] != '<' || line.back() != '>')
        return false;
    ++at;
    if (at < line.size() && line[at] == '/')
        ++at;
    const std::size_t end = line.size() - 1;
    // "<>" or "</>" has no name and is no mark.
    if (at >= end)
        return false;
    for (std::size_t i = at; i < end; ++i)
        if (!std::isalnum(static_cast<unsigned char>(line[i])))
            return false;
    return true;
}

void RunTraceLines::Write(const std::string& line)
{
    const bool mark = IsStageMark(line);
    const std::lock_guard<std::mutex> hold(m_lock);
    switch (m_place) {
        case Place::BeforeElement:
            if (!mark) {
                m_held.push_back(line);
                return;
            }
            // Marks before the opening one go out at once; held lines follow only "<tarq>".
            m_write(line);
            if (line == kOpening) {
                m_place = Place::InElement;
                for (const std::string& held : m_held)
                    m_write(held);
                m_held.clear();
            }
            return;
        case Place::InElement:
            if (line == kClosing) {
                m_place = Place::Closing;
                // Held first, so the closing mark stays ahead of the marks held after it.
                m_held.push_back(line);
                return;
            }
            m_write(line);
            return;
        case Place::Closing:
            if (mark)
                m_held.push_back(line);
            else
                m_write(line);
            return;
        case Place::Over:
            // After End, marks are still written; other lines are dropped.
            if (mark)
                m_write(line);
            return;
    }
}

void RunTraceLines::End()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    switch (m_place) {
        case Place::BeforeElement:
            // Lines held before any element opened are dropped.
            break;
        case Place::InElement:
            m_write(kClosing);
            break;
        case Place::Closing:
            for (const std::string& held : m_held)
                m_write(held);
            break;
        case Place::Over:
            // A second End changes nothing.
            return;
    }
    m_held.clear();
    m_place = Place::Over;
}

}  // namespace setup::engine
