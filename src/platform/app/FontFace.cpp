/*
 * Loads one face of an in-memory font file with FreeType, giving each face its own FreeType
 * library, and copies its vertical metrics out at construction; fromAsset first fetches the bytes
 * through AssetAccess and names the path in any error.
 */
#include "platform/app/FontFace.hpp"

#include <climits>

#include "platform/core/Error.hpp"
#include "platform/display/AssetAccess.hpp"

namespace platform::app {

namespace {

// FT_Error_String returns null when FreeType was built without error strings, so the numeric code
// is shown instead.
std::string freeTypeMessage(FT_Error error) {
    const char* text = FT_Error_String(error);
    return text ? text : "FreeType error " + std::to_string(error);
}

}  // namespace

FontFace::FontFace(std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::string fileName, int faceIndex)
    : bytes_(std::move(bytes)), fileName_(std::move(fileName)), faceIndex_(faceIndex) {
    // The destructor does not run when the constructor throws, so this releases whatever was made
    // so far before throwing.
    const auto fail = [&](const std::string& why) -> void {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
        face_ = nullptr;
        library_ = nullptr;
        throw core::Error("Cannot load the font \"" + fileName_ + "\": " + why);
    };
    if (!bytes_ || bytes_->empty()) fail("the file is empty");
    // FT_New_Memory_Face takes the size as FT_Long; larger buffers are refused before the cast.
    if (bytes_->size() > static_cast<std::size_t>(LONG_MAX)) fail("the file is too large");
    if (faceIndex < 0) fail("no face " + std::to_string(faceIndex));
    if (FT_Error error = FT_Init_FreeType(&library_)) fail(freeTypeMessage(error));
    // FreeType reads the buffer in place, which is why bytes_ is held for the face's lifetime.
    if (FT_Error error = FT_New_Memory_Face(library_, bytes_->data(), static_cast<FT_Long>(bytes_->size()),
                                            faceIndex, &face_))
        fail(freeTypeMessage(error));
    // Bitmap-only faces and faces with zero units per em are refused.
    if (!FT_IS_SCALABLE(face_) || face_->units_per_EM == 0) fail("the font has no outlines");
    ascender_ = face_->ascender;
    descender_ = face_->descender;
    height_ = face_->height;
    unitsPerEM_ = face_->units_per_EM;
}

FontFace::~FontFace() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
}

std::shared_ptr<FontFace> FontFace::fromAsset(const std::string& path, bool useCache, int faceIndex) {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    try {
        bytes = display::AssetAccess::instance().getFont(path, useCache);
    } catch (const core::Error& e) {
        throw core::Error("Cannot load the font \"" + path + "\": " + e.text());
    }
    return std::make_shared<FontFace>(std::move(bytes), path, faceIndex);
}

}  // namespace platform::app
