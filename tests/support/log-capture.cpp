#include "support/log-capture.h"

#include "core_zeq/platform/log-backend.h"

namespace test_support {

LOG_CAPTURE::LOG_CAPTURE() {
    log_util::setLogCapture([this](int priority, const char* tag, const char* text) {
        lines_.push_back({priority, tag, text});
    });
}

LOG_CAPTURE::~LOG_CAPTURE() { log_util::setLogCapture({}); }

size_t LOG_CAPTURE::count(const std::string& fragment) const {
    size_t found = 0;
    for (const LOGGED_LINE& line : lines_)
        if (line.text.find(fragment) != std::string::npos) ++found;
    return found;
}

}  // namespace test_support
