// Captures what the engine logs, priority and tag included, for the life of
// the object; the platform log is restored when it goes away.
#pragma once

#include <string>
#include <vector>

namespace test_support {

struct LOGGED_LINE {
    int priority;
    std::string tag;
    std::string text;
};

class LOG_CAPTURE {
public:
    LOG_CAPTURE();
    ~LOG_CAPTURE();
    LOG_CAPTURE(const LOG_CAPTURE&) = delete;
    LOG_CAPTURE& operator=(const LOG_CAPTURE&) = delete;

    const std::vector<LOGGED_LINE>& lines() const { return lines_; }
    // Number of captured lines whose text contains `fragment`.
    size_t count(const std::string& fragment) const;
    bool contains(const std::string& fragment) const { return count(fragment) > 0; }
    // The one captured line containing `fragment`; a test failure, and null
    // when there is none, when there are more.
    const LOGGED_LINE* onlyLine(const std::string& fragment) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LOGGED_LINE> lines_;
};

}  // namespace test_support
