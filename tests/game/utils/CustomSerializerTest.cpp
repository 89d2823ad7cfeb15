/*
 * Checks how byte buffers pass through CustomSerializer and CustomUnserializer. A buffer is
 * written as an "S" token holding its stored bytes, with a tail that changes with the buffer's
 * position and byte order. Other values keep their usual tokens, also inside objects. The reader
 * accepts "S" and "V" tokens, rebuilds bytes, length, position and endian, and throws
 * platform::core::Error on cut or mistyped tokens. A round trip inside an object shows the buffer
 * and its sibling field come back together.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/utils/CustomSerializer.hpp"
#include "game/utils/CustomUnserializer.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/Error.hpp"

using platform::core::ByteBuffer;
using platform::core::Endian;
using platform::core::Value;

namespace {

// Sets the three things the token records: the bytes, the read position and the byte order.
std::shared_ptr<ByteBuffer> buffer(std::vector<std::uint8_t> bytes, std::size_t position, Endian endian) {
    auto b = std::make_shared<ByteBuffer>(std::move(bytes));
    b->setPosition(position);
    b->setEndian(endian);
    return b;
}

}  // namespace

TEST(CustomSerializerTest, BuffersAreWrittenAsTheSToken) {
    struct Case {
        const char* name;
        Value value;
        std::string text;
    };
    auto withTail = std::make_shared<ByteBuffer>(std::vector<std::uint8_t>{1, 2, 3});
    // The "whole storage" case expects a token sized for the stored bytes, not for the length of
    // 1.
    withTail->setLength(1);  // storage keeps three bytes, the tail is zero
    const std::vector<Case> cases = {
        {"default order at 0", Value(buffer({1, 2}, 0, Endian::BigEndian)), "Ss3:AQIzz"},
        {"position and little endian", Value(buffer({1, 2}, 1, Endian::LittleEndian)), "Ss3:AQIi1i1"},
        {"whole storage", Value(withTail), "Ss4:AQAAzz"},
        {"inside an object", Value::object({{"b", Value(buffer({1, 2}, 0, Endian::BigEndian))}}), "oy1:bSs3:AQIzzg"},
        {"plain values unchanged", Value::object({{"a", 1}}), "oy1:ai1g"},
    };
    for (const auto& c : cases) EXPECT_EQ(utils::CustomSerializer::run(c.value), c.text) << c.name;
}

TEST(CustomSerializerTest, SAndVReadBackABuffer) {
    struct Case {
        std::string text;
        std::vector<std::uint8_t> bytes;
        std::size_t position;
        Endian endian;
    };
    const std::vector<Case> cases = {
        {"Ss3:AQIzz", {1, 2}, 0, Endian::BigEndian},
        {"Vs3:AQIzz", {1, 2}, 0, Endian::BigEndian},
        {"Ss3:AQIi1i1", {1, 2}, 1, Endian::LittleEndian},
        {"Ss4:AQAAi5z", {1, 0, 0}, 5, Endian::BigEndian},
    };
    // Every row is read with its own reader, and every buffer property is compared, with the
    // source text in the failure message.
    for (const auto& c : cases) {
        utils::CustomUnserializer reader(c.text);
        const Value value = reader.unserialize();
        ASSERT_TRUE(value.isBytes()) << c.text;
        const ByteBuffer& b = *value.asBytes();
        EXPECT_EQ(std::vector<std::uint8_t>(b.data().begin(), b.data().end()), c.bytes) << c.text;
        // The length comes back equal to the number of stored bytes.
        EXPECT_EQ(b.length(), c.bytes.size()) << c.text;
        EXPECT_EQ(b.position(), c.position) << c.text;
        EXPECT_EQ(b.endian(), c.endian) << c.text;
    }
}

TEST(CustomSerializerTest, ABufferSurvivesARoundTripInsideAnObject) {
    // Position 2 and little endian are chosen so that neither matches the defaults of the first
    // case.
    const Value record = Value::object({{"state", Value(buffer({0xFF, 0, 7, 0x80}, 2, Endian::LittleEndian))}, {"n", 3}});
    utils::CustomUnserializer reader(utils::CustomSerializer::run(record));
    const Value back = reader.unserialize();
    ASSERT_TRUE(back.get("state").isBytes());
    const ByteBuffer& b = *back.get("state").asBytes();
    EXPECT_EQ(std::vector<std::uint8_t>(b.data().begin(), b.data().end()), (std::vector<std::uint8_t>{0xFF, 0, 7, 0x80}));
    EXPECT_EQ(b.position(), 2u);
    EXPECT_EQ(b.endian(), Endian::LittleEndian);
    EXPECT_EQ(back.get("n").asInt(), 3);
}

TEST(CustomSerializerTest, MalformedBufferTokensAreErrors) {
    // Rows: a number where the byte text belongs; a token cut after "S"; a missing tail; a
    // negative position; a declared length longer than the text; a key token in place of the byte
    // text.
    for (const std::string text : {"Si1zz", "S", "Ss3:AQI", "Ss3:AQIi-1z", "Ss9:AQIzz", "Sy1:azz"}) {
        utils::CustomUnserializer reader(text);
        EXPECT_THROW(reader.unserialize(), platform::core::Error) << text;
    }
}
