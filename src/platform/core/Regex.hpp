#pragma once
// Regular expressions (Perl syntax) over UTF-8 texts. A compiled expression is immutable and
// may be shared and used from several threads; copies share the compiled form.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_8;

namespace platform::core {

class Regex {
public:
    struct Match {
        /// Start and end (byte offsets into the subject) of group 0, the whole match.
        std::size_t position = 0;
        std::size_t end = 0;
        /// groups[0] is the whole match, groups[i] the i-th capture; a group that took no part
        /// in the match is empty (std::nullopt).
        std::vector<std::optional<std::string>> groups;

        /// The text of a group; "" for a group that did not take part or does not exist.
        std::string group(std::size_t index) const;
    };

    /// Options: 'i' ignore case, 'm' "^" and "$" at line ends, 's' "." also matches line ends.
    /// A bad pattern or option raises "Invalid regular expression ...".
    explicit Regex(std::string_view pattern, std::string_view options = "");

    /// The first match at or after byte `start`.
    std::optional<Match> search(std::string_view subject, std::size_t start = 0) const;
    /// A match that begins exactly at byte `start`.
    std::optional<Match> matchAt(std::string_view subject, std::size_t start = 0) const;
    bool matches(std::string_view subject) const { return search(subject).has_value(); }
    /// Every match, left to right, without overlaps.
    std::vector<Match> searchAll(std::string_view subject) const;

    /// Every match replaced by `replacement`, in which "$0" to "$9" stand for the groups (empty
    /// when a group did not take part or does not exist) and "$$" for "$"; any other "$" stays.
    std::string replaceAll(std::string_view subject, std::string_view replacement) const;
    /// The pieces between the matches, empty pieces included; empty matches do not cut.
    std::vector<std::string> split(std::string_view subject) const;

    std::size_t groupCount() const { return groupCount_; }
    const std::string& pattern() const { return pattern_; }

private:
    // Calls `visit` with each match from `start` on until it returns false.
    void forEachMatch(std::string_view subject, const std::function<bool(const Match&)>& visit) const;
    std::optional<Match> run(std::string_view subject, std::size_t start, unsigned options) const;

    std::string pattern_;
    std::shared_ptr<pcre2_real_code_8> code_;
    std::size_t groupCount_ = 0;
};

}  // namespace platform::core
