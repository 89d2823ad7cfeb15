#pragma once
// Implemented by a class that writes its own data into serialised text instead of its fields.
// The writer puts the class name and a closing "g" around what serializeSelf writes; the reader
// creates the instance without its constructor and calls unserializeSelf to read the same data.

namespace platform::formats {

class TextSerializer;
class TextUnserializer;

class SelfSerializing {
public:
    virtual ~SelfSerializing() = default;
    virtual void serializeSelf(TextSerializer& out) const = 0;
    virtual void unserializeSelf(TextUnserializer& in) = 0;
};

}  // namespace platform::formats
