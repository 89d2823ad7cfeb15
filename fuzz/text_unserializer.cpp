// Reads arbitrary text with TextUnserializer. Errors raised as core::Error are expected; any
// other exception, crash, leak or hang is a finding. When a text reads without shared references,
// its value is written and read again: the second writing must equal the first.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/ClassBuilder.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/Error.hpp"
#include "platform/formats/SelfSerializing.hpp"
#include "platform/formats/TextSerializer.hpp"
#include "platform/formats/TextUnserializer.hpp"

using namespace platform::core;
using namespace platform::formats;

namespace fuzzclasses {

class Record : public Object {
    PM_CLASS(Record)
public:
    int count = 0;
    double scale = 1;
    std::string name;
    Value extra;
};

class Packed : public Object, public SelfSerializing {
    PM_CLASS(Packed)
public:
    Value content;
    void serializeSelf(TextSerializer& out) const override { out.serialize(content); }
    void unserializeSelf(TextUnserializer& in) override { content = in.unserialize(); }
};

const EnumInfo& shape() {
    static const EnumInfo* info = [] {
        auto* e = new EnumInfo("fuzz.Shape", {{"Dot", 0}, {"Pair", 2}, {"Box", 1}});
        ClassRegistry::registerEnum(*e);
        return e;
    }();
    return *info;
}
[[maybe_unused]] const bool shapeRegistered = (shape(), true);

}  // namespace fuzzclasses

PM_REGISTER_CLASS(fuzzclasses::Record, "fuzz.Record", Object) {
    c.field("count", &fuzzclasses::Record::count);
    c.field("scale", &fuzzclasses::Record::scale);
    c.field("name", &fuzzclasses::Record::name);
    c.field("extra", &fuzzclasses::Record::extra);
}

PM_REGISTER_CLASS(fuzzclasses::Packed, "fuzz.Packed", Object) {}

namespace {

// Only the classes of this target: other registered classes are not built to be filled by a fuzzer.
class FuzzResolver : public ClassResolver {
public:
    const ClassInfo* resolveClass(std::string_view name) const override {
        return name.starts_with("fuzz.") ? ClassRegistry::findClass(name) : nullptr;
    }
    const EnumInfo* resolveEnum(std::string_view name) const override {
        return name.starts_with("fuzz.") ? ClassRegistry::findEnum(name) : nullptr;
    }
};

const FuzzResolver resolver;

Value readAll(std::string text) {
    TextUnserializer reader(std::move(text), &resolver);
    return reader.unserialize();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const bool shares = text.find('r') != std::string::npos;
    try {
        Value value = readAll(text);
        if (shares) return 0;
        const std::string first = TextSerializer::run(value);
        const std::string second = TextSerializer::run(readAll(first));
        if (first != second) std::abort();
    } catch (const Error&) {
    }
    return 0;
}
