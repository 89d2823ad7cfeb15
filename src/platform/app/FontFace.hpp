#pragma once
// An outline font loaded with FreeType from the bytes of a font file. The vertical metrics are
// in font units. The face keeps its bytes for as long as it lives; drawing libraries that hold
// the face (cairo) share it through shared_ptr.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform::app {

class FontFace {
public:
    /// Face number faceIndex of the font file's bytes (0 for a single font, the face's number in
    /// a collection). core::Error naming the file when FreeType cannot read it or the face has
    /// no outlines.
    FontFace(std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::string fileName, int faceIndex = 0);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    /// The font asset at path, read through the program's AssetAccess (its font cache on or off).
    static std::shared_ptr<FontFace> fromAsset(const std::string& path, bool useCache = true, int faceIndex = 0);

    int ascender() const { return ascender_; }
    int descender() const { return descender_; }
    /// Line height.
    int height() const { return height_; }
    int unitsPerEM() const { return unitsPerEM_; }

    const std::string& fileName() const { return fileName_; }
    int faceIndex() const { return faceIndex_; }
    const std::vector<std::uint8_t>& bytes() const { return *bytes_; }
    /// The FreeType face; its size may be changed only by one user at a time.
    FT_Face ftFace() const { return face_; }

private:
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    std::string fileName_;
    int faceIndex_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    int ascender_ = 0;
    int descender_ = 0;
    int height_ = 0;
    int unitsPerEM_ = 0;
};

}  // namespace platform::app
