/*
 * Walks a field block that FieldBlockWriter produced. The constructor reads the field count,
 * next() reads each field's key and end offset, and the caller then reads the value by its type or
 * calls skip(). Every read moves the one shared stream, so each field must be read or skipped in
 * full before next() is called again.
 */
#include "game/modules/FieldBlockReader.hpp"

#include "game/Util.hpp"

using platform::core::ByteBuffer;
using platform::core::EOFError;

namespace modules {

FieldBlockReader::FieldBlockReader(ByteBuffer& stream) : stream_(stream) { remaining_ = stream_.readInt(); }

bool FieldBlockReader::next() {
    // A zero or negative count ends the block at once.
    if (remaining_ <= 0) return false;
    --remaining_;
    key_ = stream_.readInt();
    end_ = stream_.readInt();
    valueStart_ = stream_.position();
    return true;
}

void FieldBlockReader::skip() {
    if (end_ < 0 || static_cast<std::size_t>(end_) < valueStart_)
        throw EOFError("Damaged field block: the field ending at " + std::to_string(end_) + " starts at " +
                       std::to_string(valueStart_));
    stream_.setPosition(static_cast<std::size_t>(end_));
}

void FieldBlockReader::skipAll() {
    while (next()) skip();
}

bool FieldBlockReader::readBool() { return stream_.readInt() == 1; }

std::int32_t FieldBlockReader::readInt() { return stream_.readInt(); }

double FieldBlockReader::readFloat() { return stream_.readFloat(); }

std::string FieldBlockReader::readString() { return Util::readAlignedUTF(stream_); }

void FieldBlockReader::readStringArray(std::vector<std::string>& into) {
    std::vector<std::string> read;
    Util::readStringArray(stream_, read);
    into.clear();
    for (auto& text : read) into.push_back(std::move(text));
}

void FieldBlockReader::readIntArray(std::vector<std::int32_t>& into) {
    const std::int32_t count = stream_.readInt();
    std::vector<std::int32_t> read;
    // Values go into a temporary first, so `into` keeps its old contents if the stream runs out
    // partway.
    for (std::int32_t i = 0; i < count; ++i) read.push_back(stream_.readInt());
    into.clear();
    into.insert(into.end(), read.begin(), read.end());
}

}  // namespace modules
