/*
 * Wraps the 8-bit PCRE2 library: the constructor compiles the pattern once in UTF mode, with the
 * option letters added, and keeps the compiled code in a shared pointer that copies also use. run
 * makes one library call with its own match data and turns the offset pairs into a Match whose
 * group texts are copied out of the subject. search and matchAt check bounds and then call run,
 * unanchored or anchored. forEachMatch calls run again and again, with special steps after empty
 * matches, and searchAll, replaceAll and split each pass it a callback that collects, rewrites or
 * cuts.
 */
#include "platform/core/Regex.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "platform/core/Error.hpp"
#include "platform/core/Utf8Text.hpp"

namespace platform::core {

namespace {

// Builds the library's text for an error code in a fixed 256-unit buffer; when the library returns
// a negative count, the message falls back to "error " plus the number.
std::string pcreMessage(int code) {
    PCRE2_UCHAR buffer[256];
    int n = pcre2_get_error_message(code, buffer, sizeof buffer);
    if (n < 0) return "error " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

// Lets a unique_ptr free the per-call match data on every path out of run, throws included.
struct MatchDataDeleter {
    void operator()(pcre2_match_data* m) const { pcre2_match_data_free(m); }
};

}  // namespace

// Covers both an index beyond the pattern's groups and a group that took no part, so "$7" in a
// replacement is safe even for a pattern with two groups.
std::string Regex::Match::group(std::size_t index) const {
    if (index >= groups.size() || !groups[index]) return "";
    return *groups[index];
}

Regex::Regex(std::string_view pattern, std::string_view options) : pattern_(pattern) {
    // PCRE2_UTF is always on, so the pattern and every subject are read as UTF-8 and "." takes a
    // whole character, not a byte.
    std::uint32_t flags = PCRE2_UTF;
    for (char option : options) {
        switch (option) {
            case 'i': flags |= PCRE2_CASELESS; break;
            case 'm': flags |= PCRE2_MULTILINE; break;
            case 's': flags |= PCRE2_DOTALL; break;
            default:
                throw Error("Invalid regular expression \"" + pattern_ + "\": unknown option '" +
                            std::string(1, option) + "'");
        }
    }
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                                     &errorCode, &errorOffset, nullptr);
    if (!code)
        throw Error("Invalid regular expression \"" + pattern_ + "\": " + pcreMessage(errorCode) +
                    " at offset " + std::to_string(errorOffset));
    code_.reset(code, pcre2_code_free);
    std::uint32_t captures = 0;
    // The capture count sizes Match::groups in run; a pattern "(a)(b)?" gives 2 here and three
    // slots there, with slot 0 for the whole match.
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
    groupCount_ = captures;
}

std::optional<Regex::Match> Regex::run(std::string_view subject, std::size_t start, unsigned options) const {
    // A new match data block is made for each call, so the compiled code is only read and one
    // Regex can serve several threads at once.
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern(code_.get(), nullptr));
    if (!data) throw Error("Out of memory for a regular expression match");
    int rc = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start, options,
                         data.get(), nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
    // The library's UTF-8 subject errors form one negative range, ERR1 down to ERR21; for them the
    // start character gives the byte offset of the bad sequence.
    if (rc <= PCRE2_ERROR_UTF8_ERR1 && rc >= PCRE2_ERROR_UTF8_ERR21)
        throw Error("Invalid UTF-8 sequence at byte " +
                    std::to_string(pcre2_get_startchar(data.get())) + " of a regular expression subject");
    if (rc < 0) throw Error("Regular expression \"" + pattern_ + "\" failed: " + pcreMessage(rc));

    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data.get());
    Match match;
    match.position = offsets[0];
    match.end = offsets[1];
    // rc is one more than the highest group that was set, so the loop fills only groups below rc;
    // groups after it, and unset ones in between, stay nullopt.
    match.groups.resize(groupCount_ + 1);
    for (std::size_t i = 0; i < static_cast<std::size_t>(rc) && i <= groupCount_; ++i) {
        if (offsets[2 * i] == PCRE2_UNSET) continue;
        match.groups[i] = std::string(subject.substr(offsets[2 * i], offsets[2 * i + 1] - offsets[2 * i]));
    }
    return match;
}

std::optional<Regex::Match> Regex::search(std::string_view subject, std::size_t start) const {
    // A start past the end gives no match instead of passing the library an offset it would reject
    // as an error.
    if (start > subject.size()) return std::nullopt;
    return run(subject, start, 0);
}

std::optional<Regex::Match> Regex::matchAt(std::string_view subject, std::size_t start) const {
    if (start > subject.size()) return std::nullopt;
    return run(subject, start, PCRE2_ANCHORED);
}

void Regex::forEachMatch(std::string_view subject, const std::function<bool(const Match&)>& visit) const {
    std::size_t start = 0;
    unsigned options = 0;  // the first call checks the whole subject for valid UTF-8
    bool retryAfterEmpty = false;
    while (start <= subject.size()) {
        // After an empty match at p, the next try wants a non-empty match that begins exactly at
        // p. With "a*" on "baa" the matches are [0,0), then nothing non-empty at 0, a step to 1
        // and [1,3), then [3,3), where the loop ends.
        unsigned extra = retryAfterEmpty ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
        std::optional<Match> match = run(subject, start, options | extra);
        options = PCRE2_NO_UTF_CHECK;
        if (!match) {
            if (!retryAfterEmpty) return;
            // No non-empty match here either: step over one character and search again.
            if (start >= subject.size()) return;
            ++start;
            while (start < subject.size() && Utf8Text::isContinuationByte(subject[start])) ++start;
            retryAfterEmpty = false;
            continue;
        }
        if (!visit(*match)) return;
        start = match->end;
        retryAfterEmpty = match->end == match->position;
    }
}

std::vector<Regex::Match> Regex::searchAll(std::string_view subject) const {
    std::vector<Match> matches;
    forEachMatch(subject, [&](const Match& m) {
        matches.push_back(m);
        return true;
    });
    return matches;
}

std::string Regex::replaceAll(std::string_view subject, std::string_view replacement) const {
    std::string out;
    std::size_t copied = 0;
    forEachMatch(subject, [&](const Match& m) {
        // The text between the previous match end and this match is copied unchanged. Then, for
        // "(b)" on "abc" with "<$1$$>", the result is "a<b$>c"; a "$" at the end or before any
        // other character is copied as it is.
        out += subject.substr(copied, m.position - copied);
        for (std::size_t i = 0; i < replacement.size(); ++i) {
            char c = replacement[i];
            if (c == '$' && i + 1 < replacement.size()) {
                char next = replacement[i + 1];
                if (next == '$') {
                    out += '$';
                    ++i;
                    continue;
                }
                if (next >= '0' && next <= '9') {
                    out += m.group(static_cast<std::size_t>(next - '0'));
                    ++i;
                    continue;
                }
            }
            out += c;
        }
        copied = m.end;
        return true;
    });
    out += subject.substr(copied);
    return out;
}

std::vector<std::string> Regex::split(std::string_view subject) const {
    std::vector<std::string> pieces;
    std::size_t pieceStart = 0;
    forEachMatch(subject, [&](const Match& m) {
        // Empty matches are passed over and do not cut. With "," on "a,,b," the pieces are "a",
        // "", "b" and "", and an empty subject still gives one empty piece.
        if (m.end == m.position) return true;
        pieces.emplace_back(subject.substr(pieceStart, m.position - pieceStart));
        pieceStart = m.end;
        return true;
    });
    pieces.emplace_back(subject.substr(pieceStart));
    return pieces;
}

}  // namespace platform::core
