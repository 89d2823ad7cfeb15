#pragma once
// The texts of the sample world's three locales as a player reads them, decoded to code points:
// markup tags, placeholders and the key column left out.

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BuildFolder.hpp"

namespace e2e {

inline std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? c : c & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

/// Every text of the locales under assets/locales of the asset folder.
inline std::vector<std::u32string> sampleLocaleTexts(const std::filesystem::path& assetFolder) {
    std::vector<std::u32string> texts;
    auto keep = [&](std::string value) {
        for (const auto& [open, close] : {std::pair{'[', ']'}, std::pair{'<', '>'}, std::pair{'%', '%'}})
            for (std::size_t at = value.find(open); at != std::string::npos; at = value.find(open, at)) {
                const std::size_t end = value.find(close, at + 1);
                if (end == std::string::npos) break;
                value.replace(at, end - at + 1, " ");
            }
        texts.push_back(decodeUtf8(value));
    };
    for (const char* language : {"en-US", "ru-RU", "zh-CN"}) {
        const std::filesystem::path folder = assetFolder / "assets" / "locales" / language;
        std::istringstream csv(readFile(folder / "strings.csv"));
        for (std::string line; std::getline(csv, line);) {
            // "key","text","comment": the second quoted field.
            const std::size_t a = line.find("\",\"");
            if (a == std::string::npos) continue;
            const std::size_t b = line.find("\",\"", a + 3);
            keep(line.substr(a + 3, b == std::string::npos ? std::string::npos : b - a - 3));
        }
        std::istringstream tsv(readFile(folder / "auto.tsv"));
        for (std::string line; std::getline(tsv, line);) {
            const std::size_t a = line.find('\t');
            if (a == std::string::npos) continue;
            const std::size_t b = line.find('\t', a + 1);
            keep(line.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1));
        }
    }
    return texts;
}

/// Characters the bitmap fonts are to hold: Chinese and the full-width forms come from the
/// fallback outline font.
inline bool bitmapCharacter(char32_t c) { return c > 32 && c < 0x2000 && c != 0x3000; }

}  // namespace e2e
