// LEAKS_NOT_CHECKED marks a stretch whose allocations
// LeakSanitizer ignores, for runs whose leaks belong to libraries the host
// cannot make free them; it does nothing in builds without the sanitizer.
#pragma once

namespace desktop_test {

class LEAKS_NOT_CHECKED {
public:
    LEAKS_NOT_CHECKED();
    ~LEAKS_NOT_CHECKED();
    LEAKS_NOT_CHECKED(const LEAKS_NOT_CHECKED&) = delete;
    LEAKS_NOT_CHECKED& operator=(const LEAKS_NOT_CHECKED&) = delete;
};

}  // namespace desktop_test
