/*
 * Reads a TMX map held as XML text into a TiledMap, throwing core::Error with a prefix that names
 * the file on any malformed value. A Reader built for the map reads its attributes, its tilesets
 * (fetching tileset files through a loader when one is given) and then its layers. Object
 * templates named by map objects are read through the second loader, and each is cached by its
 * path. A template tile object has its gid moved into the map's numbering. A tileset that only a
 * template names is appended after the map's own tilesets, starting past their gid ranges. Reading
 * order matters: tilesets must be recorded before layers are read, because templates look those
 * files up. fixObjectPlacement is a separate pass over a finished map, and tilesetOfGid finds the
 * tileset whose range holds a gid.
 */
#include "platform/formats/TmxReader.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/core/PathText.hpp"
#include "platform/formats/XmlDocument.hpp"

namespace platform::formats {

namespace {

using Element = XmlDocument::Element;
using TextLoader = TmxReader::TextLoader;

// Tiled keeps three flip flags in the top bits of each 32-bit tile value; the rest is the gid.
constexpr std::uint32_t kFlippedHorizontally = 0x80000000u;
constexpr std::uint32_t kFlippedVertically = 0x40000000u;
constexpr std::uint32_t kFlippedDiagonally = 0x20000000u;
// Clears the three flag bits, leaving the low 29 bits. It also serves as the largest gid a map may
// give, in addTemplateTileset and mapGid.
constexpr std::uint32_t kGidBits = ~(kFlippedHorizontally | kFlippedVertically | kFlippedDiagonally);

// A tile layer may not claim more cells than this, so a compressed layer never inflates past
// 64 MB whatever its size attributes say.
constexpr std::int64_t kMaxLayerCells = std::int64_t{1} << 24;
// Embedded image data is inflated up to this many bytes.
constexpr std::size_t kMaxImageBytes = std::size_t{1} << 26;
// readLayers starts at depth 0 for the map's children and adds one per <group>, so a group nested
// 101 levels deep is rejected; the limit bounds the recursion.
constexpr int kMaxGroupDepth = 100;

// Pairs the exact attribute text with its enum value; named() scans these tables in order.
template <typename Enum, std::size_t N>
using NameTable = std::array<std::pair<std::string_view, Enum>, N>;

constexpr NameTable<TiledOrientation, 4> kOrientations = {{{"orthogonal", TiledOrientation::Orthogonal},
                                                           {"isometric", TiledOrientation::Isometric},
                                                           {"staggered", TiledOrientation::Staggered},
                                                           {"hexagonal", TiledOrientation::Hexagonal}}};
constexpr NameTable<TiledRenderOrder, 4> kRenderOrders = {{{"right-down", TiledRenderOrder::RightDown},
                                                           {"right-up", TiledRenderOrder::RightUp},
                                                           {"left-down", TiledRenderOrder::LeftDown},
                                                           {"left-up", TiledRenderOrder::LeftUp}}};
constexpr NameTable<TiledStaggerAxis, 2> kStaggerAxes = {{{"x", TiledStaggerAxis::X}, {"y", TiledStaggerAxis::Y}}};
constexpr NameTable<TiledStaggerIndex, 2> kStaggerIndexes = {
    {{"even", TiledStaggerIndex::Even}, {"odd", TiledStaggerIndex::Odd}}};

// Splits a raw stored value into a gid and its flags. For example, 0x80000005 gives gid 5, flipped
// horizontally. The diagonal flag is kept on tiles even though objects below drop it.
TiledTile tileOf(std::uint32_t raw) {
    TiledTile tile;
    tile.gid = static_cast<std::int32_t>(raw & kGidBits);
    tile.flippedHorizontally = (raw & kFlippedHorizontally) != 0;
    tile.flippedVertically = (raw & kFlippedVertically) != 0;
    tile.flippedDiagonally = (raw & kFlippedDiagonally) != 0;
    return tile;
}

// Matches the six ASCII whitespace characters directly, so the result never depends on the locale
// or on the sign of char.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

/// A value quoted for an error text, shortened when long.
std::string quotedForError(std::string_view value) {
    // A value up to 40 characters is quoted whole. A 50-character value shows its first 40
    // characters followed by "...", inside the quotes.
    constexpr std::size_t kShown = 40;
    if (value.size() <= kShown) return "\"" + std::string(value) + "\"";
    return "\"" + std::string(value.substr(0, kShown)) + "...\"";
}

// The whole text must be one number. from_chars takes no leading spaces or '+', and unsigned types
// take no '-'. Out-of-range values come back as an error, so "5x", " 5", "99999999999" for int32
// and "-1" for uint32 all give nothing.
template <typename Number>
std::optional<Number> parseWhole(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// Accepts fixed or exponent notation such as "1.5" or "2e3", but not hex. from_chars does parse
// "inf" and "nan", so the finiteness test is what rejects them.
std::optional<double> parseNumber(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

/// "#RRGGBB", "#AARRGGBB" (alpha dropped) or the same without "#"; `allowAlpha` false accepts
/// six digits only.
std::optional<std::int32_t> parseColour(std::string_view text, bool allowAlpha) {
    // The length is checked before parsing, so at most eight hex digits are read and they always
    // fit in 32 bits. With alpha, "#80FF0000" parses to 0x80FF0000 and the mask keeps 0xFF0000.
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && !(allowAlpha && text.size() == 8)) return std::nullopt;
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, 16);
    if (error != std::errc() || stop != end) return std::nullopt;
    return static_cast<std::int32_t>(value & 0xFFFFFFu);
}

// Whitespace may appear anywhere and is skipped. '=' counts as a symbol and as padding, and a data
// symbol after any padding is rejected. The count of non-space symbols must be a multiple of four,
// with at most two pads. Example: three data symbols and one '=' make 18 bits, which yield two
// bytes, with the two spare bits dropped.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    // Maps each byte to its 6-bit value, or -1 when it is not in the alphabet. As a function-local
    // static it is built once, on the first call.
    static const std::array<std::int8_t, 256> kValues = [] {
        std::array<std::int8_t, 256> values{};
        values.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
        return values;
    }();
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int bitCount = 0;
    std::size_t symbols = 0;
    int padding = 0;
    for (char c : text) {
        if (isSpace(c)) continue;
        ++symbols;
        if (c == '=') {
            ++padding;
            continue;
        }
        const std::int8_t value = kValues[static_cast<unsigned char>(c)];
        if (value < 0 || padding > 0) return std::nullopt;
        // At most 13 pending bits exist before a byte is taken, so masking to 24 bits only
        // discards bits already emitted.
        bits = ((bits << 6) | static_cast<std::uint32_t>(value)) & 0xFFFFFFu;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            // Emits the top eight pending bits; the cast drops anything above them.
            out.push_back(static_cast<std::uint8_t>(bits >> bitCount));
        }
    }
    if (symbols % 4 != 0 || padding > 2) return std::nullopt;
    return out;
}

/// Ends an inflate stream however the reading leaves.
struct InflateStream {
    // open becomes true only after inflateInit2 succeeds, so inflateEnd never runs on a stream
    // zlib did not set up. It still runs when fail() throws midway.
    z_stream stream{};
    bool open = false;
    ~InflateStream() {
        if (open) inflateEnd(&stream);
    }
};

/// How many gids a tileset takes from its first gid: its tile count, or up to its largest tile id
/// when that lies past the count, as in a collection of images whose removed tiles leave their
/// ids unused (the editor starts the next tileset past the largest id). Nothing when the tileset
/// gives no tile count.
std::optional<std::int64_t> gidsTaken(const TiledTileset& tileset) {
    if (!tileset.tileCount) return std::nullopt;
    std::int64_t taken = *tileset.tileCount;
    // Example: a tile count of 3 with tile entries of ids 0 and 5 takes max(3, 6) = 6 gids.
    for (const TiledTilesetTile& tile : tileset.tiles) taken = std::max(taken, std::int64_t{tile.id} + 1);
    return taken;
}

/// A file named by a document, relative to that document's folder unless absolute.
std::string besideFile(const std::string& document, std::string_view source) {
    // Only a leading '/' counts as absolute here. The joined, normalized result is also the key
    // for tilesetFiles_ and templates_, so the map and the templates must compute paths the same
    // way to find the same file.
    if (!source.empty() && source.front() == '/') return std::string(source);
    return core::PathText::normalize(core::PathText::join(core::PathText::directory(document), source));
}

// One Reader is made for the map, and a plain one is made for each tileset or template file it
// opens. Only the map's reader holds loaders and the caches below. File readers parse their own
// elements and give their errors a prefix naming that file.
class Reader {
public:
    Reader(std::string mapPath, std::string errorPrefix, TextLoader loadTileset, TextLoader loadTemplate)
        : mapPath_(std::move(mapPath)),
          errorPrefix_(std::move(errorPrefix)),
          loadTileset_(std::move(loadTileset)),
          loadTemplate_(std::move(loadTemplate)) {}

    // Re-throws XML syntax errors with this reader's prefix, so they name the file being read.
    XmlDocument parse(std::string_view text) const {
        try {
            return XmlDocument::parse(text);
        } catch (const core::Error& error) {
            fail(error.text());
        }
    }

    // Absent attributes take Tiled's defaults: version "1.0", orthogonal, right-down and sizes of
    // 0. Present but malformed values throw. Tilesets are read first, so the files they name are
    // in tilesetFiles_ before any template is resolved.
    TiledMap readMap(const Element& root) {
        if (root.name() != "map")
            fail("the document is not a TMX map (its root is <" + std::string(root.name()) + ">)");
        TiledMap map;
        map.version = root.attribute("version", "1.0");
        map.orientation = named(root, "orientation", kOrientations).value_or(TiledOrientation::Orthogonal);
        map.renderOrder = named(root, "renderorder", kRenderOrders).value_or(TiledRenderOrder::RightDown);
        map.width = wholeOr(root, "width", 0);
        map.height = wholeOr(root, "height", 0);
        map.tileWidth = wholeOr(root, "tilewidth", 0);
        map.tileHeight = wholeOr(root, "tileheight", 0);
        map.hexSideLength = whole(root, "hexsidelength");
        map.staggerAxis = named(root, "staggeraxis", kStaggerAxes);
        map.staggerIndex = named(root, "staggerindex", kStaggerIndexes);
        // Alpha is allowed here and dropped by parseColour.
        if (auto text = root.attribute("backgroundcolor")) {
            const auto colour = parseColour(*text, true);
            if (!colour) failAttribute(root, "backgroundcolor", *text, "a colour");
            map.backgroundColor = *colour;
        }
        map.nextObjectId = wholeOr(root, "nextobjectid", 0);
        map.properties = readProperties(root);
        for (const Element& tileset : root.children("tileset")) {
            map.tilesets.push_back(readTileset(tileset));
            const auto source = tileset.attribute("source");
            // Only tilesets with both a file and a first gid are recorded. emplace keeps the first
            // gid if the same file is listed twice.
            if (source && map.tilesets.back().firstGID)
                tilesetFiles_.emplace(besideFile(mapPath_, *source), *map.tilesets.back().firstGID);
        }
        // The pointer stays valid while layers are read: map.tilesets is not touched then, since
        // tilesets added for templates go to templateTilesets_ instead. It is cleared before the
        // map is moved out.
        listedTilesets_ = &map.tilesets;
        map.layers = readLayers(root, map, 0);
        listedTilesets_ = nullptr;
        // Template tilesets start past every listed range, so appending them after the listed ones
        // keeps first gids ascending for tilesetOfGid.
        for (TiledTileset& tileset : templateTilesets_) map.tilesets.push_back(std::move(tileset));
        return map;
    }

private:
    // Every error passes through here. A map read from "maps/a.tmx" gives "maps/a.tmx: <property>
    // without a name", and a tileset file read for it gives "maps/a.tmx: tileset <path>: ...".
    [[noreturn]] void fail(const std::string& what) const { throw core::Error(errorPrefix_ + ": " + what); }

    [[noreturn]] void failAttribute(const Element& e, std::string_view name, std::string_view value,
                                    const char* expected) const {
        fail("<" + std::string(e.name()) + "> attribute \"" + std::string(name) + "\" is not " + expected + ": " +
             quotedForError(value));
    }

    // An absent attribute gives nothing, and a present one must parse, so the defaults in wholeOr
    // apply only to absent attributes. "12.5" or "" throws.
    std::optional<std::int32_t> whole(const Element& e, std::string_view name) const {
        const auto text = e.attribute(name);
        if (!text) return std::nullopt;
        const auto value = parseWhole<std::int32_t>(*text);
        if (!value) failAttribute(e, name, *text, "a whole number");
        return value;
    }

    std::int32_t wholeOr(const Element& e, std::string_view name, std::int32_t fallback) const {
        return whole(e, name).value_or(fallback);
    }

    std::optional<double> number(const Element& e, std::string_view name) const {
        const auto text = e.attribute(name);
        if (!text) return std::nullopt;
        const auto value = parseNumber(*text);
        if (!value) failAttribute(e, name, *text, "a number");
        return value;
    }

    /// A pixel offset, which the format may write with decimals, rounded half up.
    std::int32_t offset(const Element& e, std::string_view name) const {
        // floor(v + 0.5) rounds halves up: 2.5 gives 3, -2.5 gives -2 and -2.6 gives -3. An absent
        // attribute gives 0, so a range failure always has the attribute present to quote. The
        // check comes before the cast, because converting an out-of-range double to int is
        // undefined.
        const double value = std::floor(number(e, name).value_or(0) + 0.5);
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            failAttribute(e, name, *e.attribute(name), "a 32-bit offset");
        return static_cast<std::int32_t>(value);
    }

    std::optional<bool> flag(const Element& e, std::string_view name) const {
        // Any nonzero whole number is true. Text such as "true" is rejected as not a whole number.
        const auto value = whole(e, name);
        if (!value) return std::nullopt;
        return *value != 0;
    }

    /// The value an attribute names, or nothing when the element has no such attribute.
    template <typename Enum, std::size_t N>
    std::optional<Enum> named(const Element& e, std::string_view name, const NameTable<Enum, N>& table) const {
        const auto text = e.attribute(name);
        if (!text) return std::nullopt;
        // The comparison is exact and case-sensitive, so "Orthogonal" is rejected. failAttribute
        // never returns, so the function needs no final return.
        for (const auto& [key, value] : table)
            if (key == *text) return value;
        failAttribute(e, name, *text, "a known value");
    }

    // All <properties> groups of the element are merged, and a later property of the same name
    // replaces an earlier one. A value attribute wins over the element's text. The type attribute
    // is not read, so every value stays text.
    TiledProperties readProperties(const Element& owner) const {
        TiledProperties out;
        for (const Element& group : owner.children("properties")) {
            for (const Element& property : group.children("property")) {
                const auto name = property.attribute("name");
                if (!name) fail("<property> without a name");
                const auto value = property.attribute("value");
                out[std::string(*name)] = value ? std::string(*value) : property.text();
            }
        }
        return out;
    }

    /// An image path of an external tileset, made relative to the map's folder.
    static std::string rebase(const std::string& tilesetFolder, std::string_view source) {
        // An empty folder marks an inline tileset or an image layer, whose paths are already
        // relative to the map. A ':' or a leading '/' marks a path that is kept unchanged.
        // Otherwise folder "ts" and source "img/a.png" are joined, giving a path relative to the
        // map's folder.
        if (tilesetFolder.empty() || source.empty() || source.front() == '/' ||
            source.find(':') != std::string_view::npos)
            return std::string(source);
        return core::PathText::normalize(core::PathText::join(tilesetFolder, source));
    }

    std::vector<std::uint8_t> inflateAll(const std::vector<std::uint8_t>& in, bool gzip, std::size_t limit,
                                         const std::string& what) const {
        // avail_in is a uInt, so input too large for it is refused before the cast.
        if (in.size() > std::numeric_limits<uInt>::max()) fail(what + " is too large");
        InflateStream z;
        // In zlib's convention, adding 16 to the window bits makes inflate expect a gzip wrapper
        // instead of a zlib one.
        if (inflateInit2(&z.stream, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK)
            fail("cannot start decompressing " + what);
        z.open = true;
        z.stream.next_in = const_cast<Bytef*>(in.data());
        z.stream.avail_in = static_cast<uInt>(in.size());
        std::vector<std::uint8_t> out;
        std::array<std::uint8_t, 16384> chunk;
        int status = Z_OK;
        while (status != Z_STREAM_END) {
            z.stream.next_out = chunk.data();
            z.stream.avail_out = static_cast<uInt>(chunk.size());
            status = inflate(&z.stream, Z_NO_FLUSH);
            // Each call gets a fresh 16 KiB of output space. Z_BUF_ERROR therefore means inflate
            // could make no progress: all input was used before the stream's end.
            if (status == Z_BUF_ERROR) fail(what + ": the compressed stream ends early");
            if (status != Z_OK && status != Z_STREAM_END)
                fail(what + ": corrupt compressed stream (" + (z.stream.msg ? z.stream.msg : "zlib error") + ")");
            const std::size_t produced = chunk.size() - z.stream.avail_out;
            // The check comes before appending, so output never exceeds the limit. For a 2x2 tile
            // layer the limit is 16 bytes, and a stream that would inflate to 17 stops here
            // instead of being inflated whole.
            if (out.size() + produced > limit) fail(what + " holds more bytes than expected");
            out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
        }
        // Data after the stream's end is rejected, rather than silently ignored.
        if (z.stream.avail_in != 0) fail(what + ": bytes follow the end of the compressed stream");
        return out;
    }

    /// Base64 text, decompressed as `compression` says ("zlib", "gzip" or none).
    std::vector<std::uint8_t> decodePayload(const std::string& text, const std::optional<std::string_view>& compression,
                                            std::size_t limit, const std::string& what) const {
        // An empty compression attribute counts as none. The limit bounds only inflated output;
        // plain base64 returns whatever it decodes, and readData compares that size itself.
        auto bytes = decodeBase64(text);
        if (!bytes) fail(what + " is not valid base64");
        if (!compression || compression->empty()) return std::move(*bytes);
        if (*compression == "zlib") return inflateAll(*bytes, false, limit, what);
        if (*compression == "gzip") return inflateAll(*bytes, true, limit, what);
        fail(what + ": unknown compression " + quotedForError(*compression));
    }

    TiledImage readImage(const Element& e, const std::string& tilesetFolder) const {
        TiledImage image;
        // Inline tilesets and image layers pass an empty folder, so their source stays as written.
        // An absent source becomes "".
        image.source = rebase(tilesetFolder, e.attribute("source").value_or(""));
        if (auto format = e.attribute("format")) image.format = std::string(*format);
        image.width = whole(e, "width");
        image.height = whole(e, "height");
        // trans takes exactly six hex digits, with or without '#'.
        if (auto trans = e.attribute("trans")) {
            const auto colour = parseColour(*trans, false);
            if (!colour) failAttribute(e, "trans", *trans, "a colour");
            image.transparentColor = colour;
        }
        if (auto data = e.child("data")) {
            const auto encoding = data->attribute("encoding");
            if (!encoding || *encoding != "base64")
                fail("embedded image data must be base64, not " + quotedForError(encoding.value_or("")));
            image.data =
                decodePayload(data->text(), data->attribute("compression"), kMaxImageBytes, "embedded image data");
        }
        return image;
    }

    // folder is the tileset file's folder relative to the map, or empty for a tileset inside the
    // map. It is used only to rebase image paths.
    TiledTileset readTilesetBody(const Element& e, const std::string& folder) const {
        TiledTileset tileset;
        if (auto name = e.attribute("name")) tileset.name = std::string(*name);
        tileset.tileWidth = whole(e, "tilewidth");
        tileset.tileHeight = whole(e, "tileheight");
        tileset.spacing = wholeOr(e, "spacing", 0);
        tileset.margin = wholeOr(e, "margin", 0);
        tileset.tileCount = whole(e, "tilecount");
        tileset.columns = whole(e, "columns");
        if (auto offset = e.child("tileoffset")) {
            tileset.tileOffset.x = wholeOr(*offset, "x", 0);
            tileset.tileOffset.y = wholeOr(*offset, "y", 0);
        }
        tileset.properties = readProperties(e);
        if (auto image = e.child("image")) tileset.image = readImage(*image, folder);
        for (const Element& group : e.children("terraintypes")) {
            for (const Element& terrain : group.children("terrain")) {
                tileset.terrainTypes.push_back(
                    {terrain.attribute("name", ""), wholeOr(terrain, "tile", 0), readProperties(terrain)});
            }
        }
        for (const Element& t : e.children("tile")) {
            TiledTilesetTile tile;
            // A tile without an id is read as id 0. A "type" attribute wins over "class".
            tile.id = wholeOr(t, "id", 0);
            if (auto type = t.attribute("type"))
                tile.type = std::string(*type);
            else if (auto cls = t.attribute("class"))
                tile.type = std::string(*cls);
            tile.properties = readProperties(t);
            if (auto image = t.child("image")) tile.image = readImage(*image, folder);
            tileset.tiles.push_back(std::move(tile));
        }
        return tileset;
    }

    /// A file the map names (`kind` "tileset" or "template", which is also the name of its root
    /// element), read through `load` and parsed by a reader whose errors name the file.
    std::pair<Reader, XmlDocument> readNamedFile(const TextLoader& load, const std::string& path,
                                                 const std::string& kind, const std::string& what) const {
        // A loader failure is reported with the map's prefix, since the file could not be read.
        // Errors inside the file use the new reader's prefix.
        std::string text;
        try {
            text = load(path);
        } catch (const core::Error& error) {
            fail("cannot read " + kind + " " + path + ": " + error.text());
        }
        // The file's reader gets no loaders and empty caches. Loading and caching stay on the
        // map's reader, which is also why externalTileset reads a tileset's body through the
        // returned reader but sets its first gid itself.
        Reader file(mapPath_, errorPrefix_ + ": " + kind + " " + path, TextLoader{}, TextLoader{});
        XmlDocument document = file.parse(text);
        if (document.root().name() != kind)
            file.fail("the document is not " + what + " (its root is <" + std::string(document.root().name()) + ">)");
        return {std::move(file), std::move(document)};
    }

    TiledTileset readTileset(const Element& e) const {
        const auto firstGID = whole(e, "firstgid");
        const auto source = e.attribute("source");
        if (!source) {
            // An inline tileset's images are already relative to the map, so no folder is passed.
            TiledTileset tileset = readTilesetBody(e, "");
            tileset.firstGID = firstGID;
            return tileset;
        }
        return externalTileset(std::string(*source), firstGID, loadTileset_);
    }

    /// A tileset file (`source` relative to the map's folder): read through `load` when given,
    /// else kept as a reference.
    TiledTileset externalTileset(const std::string& source, std::optional<std::int32_t> firstGID,
                                 const TextLoader& load) const {
        // Without a loader the tileset keeps only its source and first gid. With no tile count,
        // such a reference can only be measured later through a file read in firstGIDAfter.
        if (!load) {
            TiledTileset reference;
            reference.firstGID = firstGID;
            reference.source = source;
            return reference;
        }
        const auto [external, document] =
            readNamedFile(load, besideFile(mapPath_, source), "tileset", "a tileset");
        TiledTileset tileset = external.readTilesetBody(document.root(), core::PathText::directory(source));
        tileset.firstGID = firstGID;
        return tileset;
    }

    /// The first gid past the ranges of `tilesets`: the end of the range of the tileset that
    /// starts last (its first gid plus the gids it takes), or of a longer one before it. Nothing
    /// when the tileset that starts last gives no tile count. When that tileset is kept as a
    /// reference, its tile count and tile ids are read from its file through the template loader,
    /// like the template that needs the range (`templateFile`, named in errors).
    std::optional<std::int64_t> firstGIDAfter(const std::vector<TiledTileset>& tilesets,
                                              const Reader& templateFile) const {
        // Example: A starts at 1 with 10 tiles and B at 11 with 5, giving max(1, 11, 16) = 16. On
        // equal first gids the later-listed tileset counts as last. With no numbered tileset the
        // result is 1.
        std::int64_t after = 1;
        const TiledTileset* last = nullptr;
        for (const TiledTileset& tileset : tilesets) {
            if (!tileset.firstGID) continue;
            if (!last || *tileset.firstGID >= *last->firstGID) last = &tileset;
            if (const auto taken = gidsTaken(tileset)) after = std::max(after, *tileset.firstGID + *taken);
        }
        // If the last tileset is inline and has no count, no end is known; only a reference can be
        // measured from its file.
        if (!last || last->tileCount) return after;
        if (!last->source) return std::nullopt;
        // loadTemplate_ is set here, because templateObject fails before any template tileset is
        // added without it. Errors carry the template's prefix.
        const auto [file, document] =
            templateFile.readNamedFile(loadTemplate_, besideFile(mapPath_, *last->source), "tileset", "a tileset");
        const auto taken = gidsTaken(file.tileRange(document.root()));
        if (!taken) return std::nullopt;
        return std::max(after, *last->firstGID + *taken);
    }

    /// Only what a tileset element says of the gids it takes: its tile count and its tiles' ids.
    TiledTileset tileRange(const Element& e) const {
        // Reads only the tile count and tile ids, skipping images and properties, since
        // firstGIDAfter needs nothing else.
        TiledTileset tileset;
        tileset.tileCount = whole(e, "tilecount");
        for (const Element& t : e.children("tile")) {
            TiledTilesetTile tile;
            tile.id = wholeOr(t, "id", 0);
            tileset.tiles.push_back(std::move(tile));
        }
        return tileset;
    }

    // cells was bounded by readLayers, so at most 2^24 tiles are ever stored. Encoding is either
    // absent (one <tile> element per cell), "csv" or "base64", optionally compressed. Each kind
    // must yield exactly cells tiles or the layer is rejected.
    TiledData readData(const Element& data, std::int64_t cells, const std::string& layerName) const {
        TiledData out;
        const auto encoding = data.attribute("encoding");
        const auto compression = data.attribute("compression");
        const std::string what = "tile data of layer " + quotedForError(layerName);
        if (data.child("chunk")) fail(what + " is split in chunks (infinite maps are not read)");
        if (compression && (!encoding || *encoding != "base64")) fail(what + ": compression needs base64 encoding");
        const auto wrongCount = [&](std::int64_t found) {
            fail(what + " holds " + std::to_string(found) + " tiles where its size needs " + std::to_string(cells));
        };
        if (!encoding) {
            const auto elements = data.children("tile");
            if (static_cast<std::int64_t>(elements.size()) != cells)
                wrongCount(static_cast<std::int64_t>(elements.size()));
            out.tiles.reserve(elements.size());
            for (const Element& tile : elements) {
                const auto gid = tile.attribute("gid");
                // A <tile> without gid is an empty cell, gid 0. raw is empty only after a failed
                // parse, so gid is present when dereferenced.
                std::optional<std::uint32_t> raw = gid ? parseWhole<std::uint32_t>(*gid) : std::uint32_t{0};
                if (!raw) failAttribute(tile, "gid", *gid, "a tile id");
                out.tiles.push_back(tileOf(*raw));
            }
            return out;
        }
        out.encoding = std::string(*encoding);
        if (compression) out.compression = std::string(*compression);
        if (*encoding == "csv") {
            const std::string text = data.text();
            const char* p = text.data();
            const char* end = p + text.size();
            // Entries are numbers separated by commas, with whitespace allowed around each. A
            // trailing comma ends the loop quietly, so "1,2," reads two tiles, and empty text
            // reads none.
            const auto skipSpace = [&] {
                while (p != end && isSpace(*p)) ++p;
            };
            skipSpace();
            while (p != end) {
                std::uint32_t raw = 0;
                const auto [stop, error] = std::from_chars(p, end, raw);
                // Numbered from 1: the failing entry is the one after those already stored. A '-'
                // or a letter fails here, as from_chars takes neither for unsigned values.
                if (error != std::errc())
                    fail(what + ": CSV entry " + std::to_string(out.tiles.size() + 1) + " is not a tile id");
                // The check runs before storing, so reading stops at the first extra entry and
                // reports cells + 1 instead of counting the rest.
                if (static_cast<std::int64_t>(out.tiles.size()) == cells) wrongCount(cells + 1);
                out.tiles.push_back(tileOf(raw));
                p = stop;
                skipSpace();
                if (p == end) break;
                // The tile is already stored, so this names the entry just read. For "1;2" the
                // message says entry 1.
                if (*p != ',') fail(what + ": CSV entry " + std::to_string(out.tiles.size()) + " is not a tile id");
                ++p;
                skipSpace();
            }
            if (static_cast<std::int64_t>(out.tiles.size()) != cells)
                wrongCount(static_cast<std::int64_t>(out.tiles.size()));
            return out;
        }
        if (*encoding != "base64") fail(what + ": unknown encoding " + quotedForError(*encoding));
        // With at most 2^24 cells, four bytes each stay within 2^26 and fit size_t.
        const std::size_t expected = static_cast<std::size_t>(cells) * 4;
        const std::vector<std::uint8_t> bytes = decodePayload(data.text(), compression, expected, what);
        // This catches plain base64 of any wrong length, and inflated data that ended short of the
        // limit.
        if (bytes.size() != expected) {
            fail(what + " holds " + std::to_string(bytes.size()) + " bytes where its size needs " +
                 std::to_string(expected));
        }
        out.tiles.reserve(static_cast<std::size_t>(cells));
        for (std::size_t i = 0; i < bytes.size(); i += 4) {
            // Each gid is four little-endian bytes. Bytes 05 00 00 80 give 0x80000005: gid 5,
            // flipped horizontally.
            out.tiles.push_back(tileOf(std::uint32_t{bytes[i]} | (std::uint32_t{bytes[i + 1]} << 8) |
                                       (std::uint32_t{bytes[i + 2]} << 16) | (std::uint32_t{bytes[i + 3]} << 24)));
        }
        return out;
    }

    std::vector<TiledPoint> readPoints(const Element& e) const {
        std::vector<TiledPoint> points;
        // Pairs are separated by whitespace and written "x,y", so "1, 2" splits into "1," and "2"
        // and is rejected. An absent or blank attribute gives no points.
        const std::string_view text = e.attribute("points").value_or("");
        std::size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && isSpace(text[i])) ++i;
            if (i == text.size()) break;
            std::size_t j = i;
            while (j < text.size() && !isSpace(text[j])) ++j;
            const std::string_view pair = text.substr(i, j - i);
            const std::size_t comma = pair.find(',');
            const auto x = comma == std::string_view::npos ? std::nullopt : parseNumber(pair.substr(0, comma));
            const auto y = comma == std::string_view::npos ? std::nullopt : parseNumber(pair.substr(comma + 1));
            if (!x || !y) failAttribute(e, "points", pair, "a list of x,y points");
            points.push_back({*x, *y});
            i = j;
        }
        return points;
    }

    /// The object an element describes, laid over `object`: what the element gives replaces what
    /// `object` holds (its shape as a whole), and its properties join those of `object`.
    TiledObject readObject(const Element& e, TiledObject object = {}) const {
        // The same method reads a template's own object (over an empty one) and a map object over
        // its template's. Only attributes the element gives replace fields, so a map object keeps
        // its template's size, name and type unless it sets them.
        if (const auto id = whole(e, "id")) object.id = *id;
        if (const auto name = e.attribute("name")) object.name = std::string(*name);
        // Newer files write the type as "class".
        if (const auto type = e.attribute("type"))
            object.type = std::string(*type);
        else if (const auto cls = e.attribute("class"))
            object.type = std::string(*cls);
        if (const auto x = number(e, "x")) object.x = *x;
        if (const auto y = number(e, "y")) object.y = *y;
        if (const auto width = number(e, "width")) object.width = width;
        if (const auto height = number(e, "height")) object.height = height;
        if (const auto rotation = number(e, "rotation")) object.rotation = rotation;
        if (const auto visible = flag(e, "visible")) object.visible = visible;
        // Clears the gid, flags and points, so a map object giving an ellipse over a tile template
        // no longer carries the template's gid. Without a shape child the template's shape is kept
        // whole.
        const auto shape = [&object](TiledObjectKind kind, std::vector<TiledPoint> points = {}) {
            object.objectType = kind;
            object.gid = 0;
            object.flippedHorizontally = false;
            object.flippedVertically = false;
            object.points = std::move(points);
        };
        // gid wins over any shape child. For a template object it is in the template's own tileset
        // numbering until templateObject remaps it.
        if (auto gid = e.attribute("gid")) {
            const auto raw = parseWhole<std::uint32_t>(*gid);
            if (!raw) failAttribute(e, "gid", *gid, "a tile id");
            const TiledTile tile = tileOf(*raw);
            shape(TiledObjectKind::Tile);
            object.gid = tile.gid;
            object.flippedHorizontally = tile.flippedHorizontally;
            object.flippedVertically = tile.flippedVertically;
        } else if (e.child("ellipse")) {
            shape(TiledObjectKind::Ellipse);
        } else if (e.child("point")) {
            shape(TiledObjectKind::Point);
        } else if (auto polygon = e.child("polygon")) {
            shape(TiledObjectKind::Polygon, readPoints(*polygon));
        } else if (auto polyline = e.child("polyline")) {
            shape(TiledObjectKind::Polyline, readPoints(*polyline));
        } else if (e.child("text")) {
            shape(TiledObjectKind::Text);
        }
        // insert_or_assign lets the element's properties override the template's of the same name,
        // while the template's others remain.
        for (auto& [key, value] : readProperties(e)) object.properties.insert_or_assign(key, std::move(value));
        // Every map object has a property table, empty when the element has none, as in the
        // compact map: a door or fence placed without custom properties is built with its defaults.
        object.propertiesGiven = true;
        return object;
    }

    /// A map object: laid over the object of its template when it names one.
    TiledObject readMapObject(const Element& e) const {
        // The cached template object is returned by value, so each map object overlays its own
        // copy.
        const auto source = e.attribute("template");
        return readObject(e, source ? templateObject(*source) : TiledObject{});
    }

    /// The object of a template file, read once per map, its gid in the map's range.
    TiledObject templateObject(std::string_view source) const {
        // Paths are relative to the map's folder, so templates named differently in the map but
        // resolving to one file share one cache entry. The cached object already has its gid
        // remapped, so later uses skip the tileset lookup.
        const std::string path = besideFile(mapPath_, source);
        if (const auto known = templates_.find(path); known != templates_.end()) return known->second;
        if (!loadTemplate_) fail("cannot read template " + path + ": no template files can be read here");
        const auto [file, document] = readNamedFile(loadTemplate_, path, "template", "an object template");
        const Element root = document.root();
        const auto element = root.child("object");
        if (!element) file.fail("the template holds no object");
        TiledObject object = file.readObject(*element);
        if (object.objectType == TiledObjectKind::Tile) {
            // Called on the template's reader, so errors name the template. Its tileset source is
            // resolved against the template file's folder, not the map's.
            const auto [firstGID, tilesetSource] = file.templateTileset(root);
            const std::string tilesetPath = besideFile(path, tilesetSource);
            const auto inMap = tilesetFiles_.find(tilesetPath);
            const std::int32_t mapFirstGID =
                inMap != tilesetFiles_.end() ? inMap->second : addTemplateTileset(tilesetPath, source, tilesetSource, file);
            object.gid = file.mapGid(object.gid, firstGID, mapFirstGID);
        }
        return templates_.emplace(path, std::move(object)).first->second;
    }

    /// The first gid and the file of the tileset a template's tile object is drawn from.
    std::pair<std::int32_t, std::string> templateTileset(const Element& templateRoot) const {
        // Only tile objects reach here. Both attributes are required, because the gid cannot be
        // remapped without the template's first gid and the file.
        const auto tileset = templateRoot.child("tileset");
        if (!tileset) fail("its tile object names no tileset");
        const auto firstGID = whole(*tileset, "firstgid");
        const auto source = tileset->attribute("source");
        if (!firstGID || !source) fail("its <tileset> needs both \"firstgid\" and \"source\"");
        return {*firstGID, std::string(*source)};
    }

    /// Adds the tileset file `path` of a template that the map does not list to the map's
    /// tilesets, past the ranges of those before it, and returns its first gid there
    /// (`templateSource` as the map names the template, `tilesetSource` as the template names
    /// its tileset).
    std::int32_t addTemplateTileset(const std::string& path, std::string_view templateSource,
                                    const std::string& tilesetSource, const Reader& templateFile) const {
        // The file as the map would name it, so that a tileset reference and image paths read
        // from it are relative to the map's folder like those of the map's own tilesets.
        const std::string source =
            !tilesetSource.empty() && tilesetSource.front() == '/'
                ? tilesetSource
                : core::PathText::normalize(
                      core::PathText::join(core::PathText::directory(templateSource), tilesetSource));
        // Errors here are raised by templateFile, so they name the template that needed the
        // tileset.
        const std::string missing = "its tileset " + path + " is not one of the map's tilesets and cannot be added: ";
        // Listed ranges are measured once, on the first addition, because this may read a
        // referenced tileset's file. The flag is separate because an unknown end is a valid
        // result. Example: A at 1 with 10 tiles puts the first added tileset at 11; if it takes 4
        // gids, the next starts at 15.
        if (!listedRangesMeasured_) {
            nextFirstGID_ = firstGIDAfter(*listedTilesets_, templateFile);
            listedRangesMeasured_ = true;
        }
        if (!nextFirstGID_) templateFile.fail(missing + "the tileset before it gives no tile count");
        // A first gid beyond the 29 bits a gid can hold would collide with the flag bits.
        if (*nextFirstGID_ > std::int64_t{kGidBits}) templateFile.fail(missing + "no gids are left after the others");
        const auto firstGID = static_cast<std::int32_t>(*nextFirstGID_);
        // Read like the map's own tilesets, or else with the template that names it.
        TiledTileset tileset = externalTileset(source, firstGID, loadTileset_ ? loadTileset_ : loadTemplate_);
        const auto taken = gidsTaken(tileset);
        // If the added tileset has no tile count, the next one has no known start, and a later
        // addition fails at the check above.
        nextFirstGID_ = taken ? std::optional<std::int64_t>(firstGID + *taken) : std::nullopt;
        templateTilesets_.push_back(std::move(tileset));
        tilesetFiles_.emplace(path, firstGID);
        return firstGID;
    }

    /// A gid of a template's tileset (starting at `firstGID` there) moved into the range the
    /// map gives the same tileset (starting at `mapFirstGID`).
    std::int32_t mapGid(std::int32_t gid, std::int32_t firstGID, std::int32_t mapFirstGID) const {
        // The arithmetic is in 64 bits so the range checks see the true value. A gid below the
        // template's first gid cannot belong to that tileset and is rejected.
        const std::int64_t mapped = std::int64_t{mapFirstGID} + gid - firstGID;
        if (gid < firstGID || mapped < 0 || mapped > std::int64_t{kGidBits})
            fail("its gid " + std::to_string(gid) + " lies outside its tileset (first gid " + std::to_string(firstGID) +
                 ")");
        return static_cast<std::int32_t>(mapped);
    }

    void readLayerHeader(const Element& e, TiledLayer& layer) const {
        // Absent values default to an empty name, opacity 1, visible and offset 0, with offsets
        // rounded to whole pixels.
        layer.name = e.attribute("name", "");
        layer.opacity = number(e, "opacity").value_or(1);
        layer.visible = flag(e, "visible").value_or(true);
        layer.offsetX = offset(e, "offsetx");
        layer.offsetY = offset(e, "offsety");
        layer.properties = readProperties(e);
    }

    std::vector<TiledLayer> readLayers(const Element& parent, const TiledMap& map, int depth) const {
        // Children are taken in document order. Elements of other kinds, such as the map's
        // <tileset> and <properties>, are skipped.
        if (depth > kMaxGroupDepth)
            fail("group layers are nested more than " + std::to_string(kMaxGroupDepth) + " deep");
        std::vector<TiledLayer> layers;
        for (const Element& e : parent.children()) {
            const std::string_view kind = e.name();
            TiledLayer layer;
            if (kind == "layer") {
                layer.kind = TiledLayerKind::Tile;
                readLayerHeader(e, layer);
                layer.x = whole(e, "x");
                layer.y = whole(e, "y");
                layer.width = whole(e, "width");
                layer.height = whole(e, "height");
                if (auto data = e.child("data")) {
                    // A layer's own size overrides the map's. Both factors fit int32, so their
                    // product cannot overflow int64. Example: 5000 x 5000 is 25,000,000 cells,
                    // which exceeds 2^24 (16,777,216) and is refused.
                    const std::int64_t width = layer.width.value_or(map.width);
                    const std::int64_t height = layer.height.value_or(map.height);
                    if (width < 0 || height < 0 || width * height > kMaxLayerCells) {
                        fail("tile layer " + quotedForError(layer.name) + " has an unreadable size " + std::to_string(width) +
                             " x " + std::to_string(height));
                    }
                    layer.data = readData(*data, width * height, layer.name);
                }
            } else if (kind == "objectgroup") {
                layer.kind = TiledLayerKind::Object;
                readLayerHeader(e, layer);
                if (auto color = e.attribute("color")) layer.color = std::string(*color);
                if (auto order = e.attribute("draworder")) layer.drawOrder = std::string(*order);
                for (const Element& object : e.children("object")) layer.objects.push_back(readMapObject(object));
            } else if (kind == "imagelayer") {
                layer.kind = TiledLayerKind::Image;
                readLayerHeader(e, layer);
                // Image-layer paths are relative to the map already, so no folder is passed.
                if (auto image = e.child("image")) layer.image = readImage(*image, "");
            } else if (kind == "group") {
                layer.kind = TiledLayerKind::Group;
                readLayerHeader(e, layer);
                layer.layers = readLayers(e, map, depth + 1);
            } else {
                continue;
            }
            layers.push_back(std::move(layer));
        }
        return layers;
    }

    std::string mapPath_;
    std::string errorPrefix_;
    TextLoader loadTileset_;
    TextLoader loadTemplate_;
    /// First gid of each tileset file the map names or a template adds, by the file's path.
    mutable std::map<std::string, std::int32_t> tilesetFiles_;
    /// The map's own tilesets, while its layers are read.
    const std::vector<TiledTileset>* listedTilesets_ = nullptr;
    /// Tilesets that only templates name, in the order they were met, and the first gid the next
    /// one takes (nothing when the last tileset's range has no known end), worked out when the
    /// first of them is added.
    mutable std::vector<TiledTileset> templateTilesets_;
    // Needed apart from nextFirstGID_, because an empty nextFirstGID_ can also mean a measured
    // range without a known end.
    mutable bool listedRangesMeasured_ = false;
    mutable std::optional<std::int64_t> nextFirstGID_;
    /// Template objects already read, by the template's path.
    mutable std::map<std::string, TiledObject> templates_;
};

// Shifts each object by its height against its rotated y axis. At rotation 0 only y decreases, by
// the height. At 90 degrees x grows by the height and y barely moves. Each call shifts again, so a
// map should pass through once. Group layers are recursed into.
void placeObjects(std::vector<TiledLayer>& layers, const TiledMap& map) {
    for (TiledLayer& layer : layers) {
        if (layer.kind == TiledLayerKind::Group) placeObjects(layer.layers, map);
        if (layer.kind != TiledLayerKind::Object) continue;
        for (TiledObject& object : layer.objects) {
            double height = map.tileHeight;
            // A nonzero height of the object's own wins. A tile object otherwise takes its
            // tileset's tile height, and anything else falls back to the map's tile height.
            if (object.height && *object.height != 0) {
                height = *object.height;
            } else if (object.objectType == TiledObjectKind::Tile) {
                const TiledTileset* tileset = TmxReader::tilesetOfGid(map, object.gid);
                if (tileset && tileset->tileHeight) height = *tileset->tileHeight;
            }
            const double angle = object.rotation.value_or(0) * std::numbers::pi / 180;
            object.x += height * std::sin(angle);
            object.y -= height * std::cos(angle);
        }
    }
}

}  // namespace

// The map's path is both the base for relative files and the error prefix. Either loader may be
// empty: tilesets then stay references, and any template use fails.
TiledMap TmxReader::fromText(std::string_view xmlText, const std::string& path, const TextLoader& loadTileset,
                             const TextLoader& loadTemplate) {
    Reader reader(path, path, loadTileset, loadTemplate);
    const XmlDocument document = reader.parse(xmlText);
    return reader.readMap(document.root());
}

// Not done by fromText, so callers decide when positions are shifted.
void TmxReader::fixObjectPlacement(TiledMap& map) { placeObjects(map.layers, map); }

const TiledTileset* TmxReader::tilesetOfGid(const TiledMap& map, std::int32_t gid) {
    // Gid 0 is an empty tile, and negative gids match nothing.
    if (gid <= 0 || map.tilesets.empty()) return nullptr;
    for (std::size_t i = 0; i < map.tilesets.size(); ++i) {
        const auto& firstGID = map.tilesets[i].firstGID;
        // Relies on first gids ascending in list order and returns the tileset before the first
        // one that starts past gid. Tilesets without a first gid are skipped. With starts 1, 11
        // and 16, gid 12 gives the second tileset, gid 20 the last, and a gid below the first
        // start gives null.
        if (firstGID && *firstGID > gid) return i == 0 ? nullptr : &map.tilesets[i - 1];
    }
    return &map.tilesets.back();
}

}  // namespace platform::formats
