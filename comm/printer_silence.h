#pragma once
// The rule that tells a printer that stopped answering from one that lacks what it was asked, for
// any series of requests whose answers carry no name (the key reads, the named-value reads). No Qt.
//
// - Once the printer answered a request of the series (a byte came), two requests in a row that
//   bring no byte at all are followed by the last request it answered, asked once more; no byte
//   for it either means it has stopped, an answer means it lacks those and the series goes on.
// - Before it answered any request there is nothing to ask again: three requests in a row that
//   bring no byte at all, at the start of the series, mean it has stopped (a printer that lacks
//   the first three things a series asks it is taken for one that does not answer).
// So a stopped printer costs three requests' whole bounds, whatever the series' length.
#include <cstddef>
#include <functional>
#include <optional>

class PrinterSilenceRule {
public:
    static constexpr int kSilentAskAgain = 2;    // silent requests in a row, then the last answered again
    static constexpr int kSilentUnanswered = 3;  // silent requests in a row with none answered yet: stopped
    // Runs after each request of the series, with whether any byte came within the request's whole
    // bound and the request's index: true once the printer has stopped. askAgain(index) asks the
    // request of that index (the last one answered) once more and tells whether a byte came.
    bool Stopped(bool heard, size_t index, const std::function<bool(size_t)>& askAgain) {
        if (heard) {
            answered_ = index;
            silentInRow_ = 0;
            return false;
        }
        ++silentInRow_;
        if (!answered_) return silentInRow_ >= kSilentUnanswered;
        if (silentInRow_ < kSilentAskAgain) return false;
        if (!askAgain(*answered_)) return true;
        silentInRow_ = 0;
        return false;
    }
    // Whether any request of the series was answered.
    bool AnyAnswered() const { return answered_.has_value(); }

private:
    std::optional<size_t> answered_;
    int silentInRow_ = 0;
};
