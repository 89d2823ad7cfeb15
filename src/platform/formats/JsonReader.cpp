#include "platform/formats/JsonReader.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/DynamicObject.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Utf8Text.hpp"

namespace platform::formats {

using core::Value;

namespace {

// "parse error at line L, column C: " for the byte at offset, counted as the JSON library counts.
std::string positionText(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "parse error at line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1) + ": ";
}

// Offset of the array or object that opens level maxDepth + 1 in text that is valid JSON up to it.
std::size_t offsetOfTooDeepOpening(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

}  // namespace

// Builds the value tree from the parser's events.
class JsonReader::TreeBuilder {
public:
    using json = nlohmann::json;

    explicit TreeBuilder(std::string_view text) : text_(text) {}

    bool null() { return add(Value()); }
    bool boolean(bool b) { return add(Value(b)); }
    bool number_integer(json::number_integer_t n) {
        if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max())
            return add(Value(static_cast<int>(n)));
        return add(Value(static_cast<double>(n)));
    }
    bool number_unsigned(json::number_unsigned_t n) {
        if (n <= static_cast<json::number_unsigned_t>(std::numeric_limits<std::int32_t>::max()))
            return add(Value(static_cast<int>(n)));
        return add(Value(static_cast<double>(n)));
    }
    bool number_float(json::number_float_t d, const json::string_t&) { return add(Value(d)); }
    bool string(json::string_t& s) { return add(Value(std::move(s))); }
    bool binary(json::binary_t&) { return true; }  // not produced by JSON text

    bool start_object(std::size_t) {
        if (!enter()) return false;
        stack_.push_back(Frame{{}, std::make_shared<core::DynamicObject>(), {}});
        return true;
    }
    bool key(json::string_t& k) {
        stack_.back().key = std::move(k);
        return true;
    }
    bool end_object() {
        Value object(std::move(stack_.back().object));
        stack_.pop_back();
        return add(std::move(object));
    }
    bool start_array(std::size_t) {
        if (!enter()) return false;
        stack_.push_back(Frame{});
        return true;
    }
    bool end_array() {
        Value array = Value::array(std::move(stack_.back().items));
        stack_.pop_back();
        return add(std::move(array));
    }

    bool parse_error(std::size_t charsRead, const std::string&, const nlohmann::detail::exception& ex) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without the tag;
        // a message without a position (a number out of range) gets one.
        std::string message = ex.what();
        if (!message.empty() && message[0] == '[') {
            std::size_t close = message.find("] ");
            if (close != std::string::npos) message.erase(0, close + 2);
        }
        if (message.rfind("parse error", 0) != 0) message = positionText(text_, charsRead ? charsRead - 1 : 0) + message;
        // The parser takes a zero byte for the end of the text: the error there names the byte.
        static constexpr std::string_view kEnd = "unexpected end of input";
        if (charsRead > 0 && charsRead <= text_.size() && text_[charsRead - 1] == '\0')
            if (const std::size_t end = message.find(kEnd); end != std::string::npos)
                message.replace(end, kEnd.size(), "unexpected zero byte");
        // The text the parser quotes from the document may hold bytes that are not text.
        throw core::Error(core::Utf8Text::shownInMessage(message));
    }

    bool tooDeep() const { return tooDeep_; }
    Value takeRoot() { return std::move(root_); }

private:
    struct Frame {
        std::vector<Value> items;                      // of an array
        std::shared_ptr<core::DynamicObject> object;  // or of an object, with the pending key
        std::string key;
    };

    bool enter() {
        if (static_cast<int>(stack_.size()) >= kMaxDepth) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }

    bool add(Value v) {
        if (stack_.empty()) {
            root_ = std::move(v);
        } else if (Frame& top = stack_.back(); top.object) {
            top.object->set(top.key, std::move(v));
        } else {
            top.items.push_back(std::move(v));
        }
        return true;
    }

    std::string_view text_;
    std::vector<Frame> stack_;
    Value root_;
    bool tooDeep_ = false;
};

Value JsonReader::parse(std::string_view text) {
    TreeBuilder builder(text);
    bool complete = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    if (!complete) {
        if (builder.tooDeep()) {
            std::size_t offset = offsetOfTooDeepOpening(text, kMaxDepth);
            throw core::Error(positionText(text, offset) + "nesting deeper than " + std::to_string(kMaxDepth) +
                              " levels");
        }
        throw core::Error("parse error: incomplete JSON document");
    }
    // The parser takes a zero byte for the end of the text; a valid document holds none, so one
    // left over means something follows the value.
    if (const std::size_t zero = text.find('\0'); zero != std::string_view::npos)
        throw core::Error(positionText(text, zero) + "syntax error - unexpected zero byte after the value");
    return builder.takeRoot();
}

}  // namespace platform::formats
