#pragma once
// Loading progress as every loading step reports it, from the timeline
// player down to the scene-store reader; the loading screen implements it.
// Any operation may throw to end the load (a user abort, a lost focus).
#include <cstdint>
#include <string>

namespace zel {

class progress_report {
public:
    virtual ~progress_report() = default;

    // Redraws the progress display now.
    virtual void refresh() = 0;
    // Counts finished steps.
    virtual void advance(std::uint64_t count) = 0;
    // A text to show, counted as one step.
    virtual void message(const std::string& text) = 0;

protected:
    progress_report() = default;
    progress_report(const progress_report&) = default;
    progress_report& operator=(const progress_report&) = default;
};

}  // namespace zel
