#pragma once
// Scripts run on one interpreter, each checked by its outcome: the value it ends with as
// "Kind text" ("Null" alone), or the text of the error it raised.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/script/ScriptInterpreter.hpp"
#include "platform/script/ScriptParser.hpp"

namespace scripttest {

inline std::string describeValue(const platform::core::Value& v) {
    if (v.isNull()) return "Null";
    return std::string(platform::core::kindName(v.kind())) + " " + v.toText();
}

class ScriptOutcomeTest : public ::testing::Test {
protected:
    platform::core::Value run(const std::string& source) {
        return interp.execute(platform::script::ScriptParser().parseString(source));
    }

    std::string outcome(const std::string& source) {
        try {
            return describeValue(run(source));
        } catch (const platform::core::Error& e) {
            return e.text();
        }
    }

    struct Case {
        const char* source;
        const char* outcome;
    };
    void expectOutcomes(const std::vector<Case>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.source);
            EXPECT_EQ(outcome(c.source), c.outcome);
        }
    }

    platform::script::ScriptInterpreter interp;
};

}  // namespace scripttest
