/*
 * A callback stores the engine's log messages in arrival order while an ENGINE_LOG holds the
 * capture. From that one list, errors become a single-line reason for a failure, or problems are
 * replayed to the platform log after a success.
 */
#include "engine-log.h"

#include <algorithm>

#include "core_zeq/platform/log-backend.h"

namespace zeq_view {

namespace {

constexpr const char* kReasonSeparator = "; ";

// Debug priority counts too, so the replay passes on more than errors() joins.
bool isProblem(int priority) {
    return priority == log_util::LOG_PRIORITY_ERROR || priority == log_util::LOG_PRIORITY_DEBUG;
}

// Engine messages may span lines; a reason must fit on the tool's one line.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    // Text of nothing but spaces and newlines comes back empty, and errors() skips it.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

}  // namespace

ENGINE_LOG::ENGINE_LOG() {
    log_util::setLogCapture([this](int priority, const char* tag, const char* text) {
        lines.push_back({priority, tag ? tag : "", text ? text : ""});
    });
}

// The callback keeps `this`, so it must be gone before the object is.
ENGINE_LOG::~ENGINE_LOG() { log_util::setLogCapture({}); }

std::string ENGINE_LOG::errors() const {
    std::string joined;
    for (const LINE& line : lines) {
        if (line.priority != log_util::LOG_PRIORITY_ERROR) continue;
        const std::string text = oneLine(line.text);
        if (text.empty()) continue;
        if (!joined.empty()) joined += kReasonSeparator;
        joined += text;
    }
    return joined;
}

std::string ENGINE_LOG::explain(const std::string& what) const {
    const std::string reason = errors();
    return reason.empty() ? what : what + " (" + reason + ")";
}

void ENGINE_LOG::passProblemsOn() {
    // The capture ends first; otherwise a replayed message could be appended to the very list
    // being walked.
    log_util::setLogCapture({});
    for (const LINE& line : lines)
        if (isProblem(line.priority)) log_util::writeLog(line.priority, line.tag.c_str(), line.text.c_str());
    lines.clear();
}

}  // namespace zeq_view
