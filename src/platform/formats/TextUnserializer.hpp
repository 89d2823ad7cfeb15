#pragma once
// Reads values from serialised text (see TextSerializer for the tokens). Reading is safe on any
// input: every fault is a core::Error with a text naming it, never a read past the end. Limits
// against hostile text: containers nest at most TextSerializer::kMaxDepth levels; "u" null runs
// add at most 1,048,576 nulls plus 16 per character of the text in all; "R" string references
// copy at most 16 MiB plus 64 bytes per character of the text in all; "r" may refer only to a
// container that is already complete (so no value can contain itself).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.hpp"
#include "platform/formats/ClassResolver.hpp"

namespace platform::formats {

class TextUnserializer {
public:
    /// A reader at the start of the text. Class and enum names are looked up with the resolver;
    /// a reader without one (nullptr) finds no class and no enum.
    explicit TextUnserializer(std::string text, const ClassResolver* resolver = &ClassResolver::registry());
    virtual ~TextUnserializer() = default;
    TextUnserializer(const TextUnserializer&) = delete;
    TextUnserializer& operator=(const TextUnserializer&) = delete;

    /// The first value of the text, read with the ClassRegistry resolver.
    static core::Value run(std::string text);

    void setResolver(const ClassResolver* resolver) { resolver_ = resolver; }
    /// Reads one value at the current position. Text after it is left for the next call.
    core::Value unserialize();

protected:
    /// Called for a token letter the base format does not know, with the position just past the
    /// letter. A subclass reads the values it knows and returns them; nothing means the letter
    /// is invalid.
    virtual std::optional<core::Value> unserializeExtension(char token) { return std::nullopt; }

    /// The character at the current position, or -1 at the end of the text.
    int peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
    std::size_t position() const { return pos_; }
    /// A decimal integer: an optional "-" first, then digits, wrapping in 32 bits; no digits give 0.
    std::int32_t readInt();
    /// Appends a finished value to the list that "r" refers to.
    void remember(const core::Value& value);

private:
    std::size_t openObject(const core::Value& value);
    void closeObject(std::size_t index) { open_[index] = false; }
    [[noreturn]] void invalidChar(std::size_t at) const;

    double readFloat();
    core::Value readString();
    core::Value readStringReference();
    core::Value readArray();
    core::Value readObject();
    core::Value readInstance(bool custom);
    core::Value readEnum(bool byIndex);
    core::Value readEnumArguments(const core::EnumInfo& type, std::string_view constructorName);
    core::Value readList();
    core::Value readTextKeyMap();
    core::Value readIntKeyMap();
    core::Value readObjectKeyMap();
    core::Value readDate();
    core::Value readBytes();
    core::Value readObjectReference();
    template <class SetField>
    void readFields(SetField&& set);

    std::string text_;
    std::size_t pos_ = 0;
    const ClassResolver* resolver_;
    std::vector<std::string> strings_;
    std::vector<core::Value> objects_;
    std::vector<bool> open_;  // per entry of objects_: still being filled
    int depth_ = 0;
    std::uint64_t nullBudget_;
    std::uint64_t referenceBudget_;
};

}  // namespace platform::formats
