// Holds what the engine logs while zeq-view runs, so that a failure can be
// told in one line with the engine's own reason, and a success can still
// pass the engine's warnings and errors on to stderr. Depends on the
// engine's log backend.
#pragma once

#include <string>
#include <vector>

namespace zeq_view {

class ENGINE_LOG {
public:
    // Every later engine message is held here instead of going to stderr.
    ENGINE_LOG();
    // Restores the platform log.
    ~ENGINE_LOG();
    ENGINE_LOG(const ENGINE_LOG&) = delete;
    ENGINE_LOG& operator=(const ENGINE_LOG&) = delete;

    // The errors held so far, joined on one line; empty when there were none.
    std::string errors() const;
    // `what`, followed by the errors held in brackets when there are any.
    std::string explain(const std::string& what) const;
    // Ends the holding: the warnings and errors held so far go to the
    // platform log, and so does every later message.
    void passProblemsOn();

private:
    struct LINE {
        int priority;
        std::string tag;
        std::string text;
    };
    std::vector<LINE> lines;
};

}  // namespace zeq_view
