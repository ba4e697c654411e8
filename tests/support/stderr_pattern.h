// stderr_pattern: what a death test's standard error must contain, as one POSIX extended
// regular expression on every system. GoogleTest's own patterns are POSIX ones on Linux but a
// small subset on Windows (no brackets, counts or groups), where the readers' refusals and the
// fatal report are tested as well.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>

struct TStderrPattern {
    using is_gtest_matcher = void;
    std::string pattern;
    bool MatchAndExplain(const std::string& text, std::ostream*) const {
        return std::regex_search(text, std::regex(pattern, std::regex::extended));
    }
    void DescribeTo(std::ostream* os) const { *os << "contains regular expression \"" << pattern << "\""; }
    void DescribeNegationTo(std::ostream* os) const {
        *os << "does not contain regular expression \"" << pattern << "\"";
    }
};

inline ::testing::Matcher<const std::string&> StderrMatches(const std::string& pattern) {
    return TStderrPattern{pattern};
}
