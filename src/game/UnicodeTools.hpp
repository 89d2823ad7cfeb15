#pragma once
// The case tables: code point mappings from capitals to small letters ("upperToLower", read from
// "assets/locales/uppercase.txt") and from small letters to capitals ("lowerToUpper", from
// "assets/locales/lowercase.txt"), filled once at boot and only read afterwards.
//
// Table file: one mapping per line, source ":" target, lines ended by "\n" (the last one may
// lack it). Numbers are read as integers (optional white space and sign, or "0x" hexadecimal);
// reading stops at the first character that does not fit, so a "\r" or trailing blanks do no
// harm. A source without digits counts as 0; a line whose target has no digits stores nothing;
// reading stops when no ":" is left. A later line with the same source replaces the earlier one.
//
// Registered as "utils.UnicodeTools".

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/ClassBuilder.hpp"
#include "platform/core/IntKeyMap.hpp"

class UnicodeTools : public platform::core::Object {
    PM_CLASS(UnicodeTools)
public:
    static constexpr const char* UPPERCASE_PATH = "assets/locales/uppercase.txt";
    static constexpr const char* LOWERCASE_PATH = "assets/locales/lowercase.txt";

    /// Null until init.
    static inline std::shared_ptr<platform::core::IntKeyMap> upperToLower;
    static inline std::shared_ptr<platform::core::IntKeyMap> lowerToUpper;

    /// Reads both tables; a missing file leaves its table empty.
    static void init();
    static std::shared_ptr<platform::core::IntKeyMap> createMapping(std::string_view text);
    /// The table's target for the code point, or the code point itself (also for a null table).
    static std::int32_t lookupChar(std::int32_t codePoint, const std::shared_ptr<platform::core::IntKeyMap>& table);
    /// The UTF-8 text with every mapped code point replaced. Bytes that are no valid UTF-8 read as
    /// U+FFFD. A target that is no Unicode scalar value raises Utf8Text's invalid-code-point error.
    static std::string lookup(std::string_view text, const std::shared_ptr<platform::core::IntKeyMap>& table);
};
