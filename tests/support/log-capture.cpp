/*
 * Registers a callback with the log backend on construction, stores each line it receives, and
 * clears the callback on destruction.
 */
#include "support/log-capture.h"

#include <gtest/gtest.h>

#include "core_zeq/platform/log-backend.h"

namespace test_support {

LOG_CAPTURE::LOG_CAPTURE() {
    // The callback holds this object's address, so the object must stay where it is.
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

const LOGGED_LINE* LOG_CAPTURE::onlyLine(const std::string& fragment) const {
    const LOGGED_LINE* found = nullptr;
    for (const auto& line : lines_) {
        if (line.text.find(fragment) == std::string::npos) continue;
        // The search goes on after a duplicate: three matches give two failures and the last
        // match.
        EXPECT_EQ(found, nullptr) << "logged more than once: " << fragment;
        found = &line;
    }
    EXPECT_NE(found, nullptr) << "not logged: " << fragment;
    return found;
}

}  // namespace test_support
