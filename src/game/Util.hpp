#pragma once
// Shared static helpers of the game. The binary record helpers store texts and lists of texts in
// every binary state record in one shape:
//   aligned text: 16-bit length L (UTF-8 bytes), 16-bit pad count P (0 when L is a multiple of
//                 4, else 4 - L mod 4), the L bytes, P zero bytes; always a multiple of 4 long;
//   text list:    32-bit count N, then N aligned texts.
// All numbers big-endian, as everywhere in the records.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core {
class ByteBuffer;
}

class Util {
public:
    /// The longest text an aligned text can hold: its length is read back as a signed 16-bit number.
    static constexpr std::size_t MAX_ALIGNED_UTF_BYTES = 32767;

    /// Appends the aligned text of `text`. A text longer than MAX_ALIGNED_UTF_BYTES is refused with
    /// an Error before anything is written.
    static void writeAlignedUTF(platform::core::ByteBuffer& bytes, std::string_view text);
    /// Reads an aligned text, skipping exactly the pad count stored in the record (the pad bytes are
    /// not looked at). EOFError when the record runs past the end of the buffer or its length or
    /// pad count is negative (a damaged record).
    static std::string readAlignedUTF(platform::core::ByteBuffer& bytes);
    /// Appends the text list. Every text is checked before anything is written.
    static void writeStringArray(platform::core::ByteBuffer& bytes, const std::vector<std::string>& list);
    /// Reads a text list and appends its texts to `list`, after the texts it already holds. A count
    /// of zero or less reads nothing further. When the record is cut short the list is left as it was.
    static void readStringArray(platform::core::ByteBuffer& bytes, std::vector<std::string>& list);
};
