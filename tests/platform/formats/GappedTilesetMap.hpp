#pragma once

// A TMX map whose last listed tileset is a collection of images with gaps in its tile ids, and
// objects from templates whose tilesets the map does not list, for the tests of the reader and
// of the converter.
//
// "props": 3 tiles with ids 0, 1 and 9 (tiles 2 to 8 removed in the editor), listed from 1025,
// so its gids run to 1034. A tile of the props is placed by its gid 1034; "lights" (a collection
// too, 2 tiles with ids 0 and 4) and "tall" (4 tiles) are named only by the templates "lamp.tx"
// (lights' tile 4) and "tall.tx" (tall's tile 1).

#include <map>
#include <string>

namespace gapped_tileset {

/// The props tileset element after its "<tileset ": attributes, tiles and end tag, its tiles
/// `tileHeight` pixels high.
inline std::string propsBody(int tileHeight) {
    const std::string height = std::to_string(tileHeight);
    const auto tile = [&height](const char* id, const char* image) {
        return std::string("<tile id=\"") + id + "\"><image width=\"16\" height=\"" + height + "\" source=\"" + image +
               "\"/></tile>\n";
    };
    return "name=\"props\" tilewidth=\"16\" tileheight=\"" + height + "\" tilecount=\"3\" columns=\"0\">\n" +
           "<grid orientation=\"orthogonal\" width=\"1\" height=\"1\"/>\n" + tile("0", "lamp.png") +
           tile("1", "post.png") + tile("9", "tree.png") + "</tileset>";
}

/// The props in the map itself, or as a reference to the file "sets/props.tsx".
inline std::string propsInTheMap(int tileHeight) { return "<tileset firstgid=\"1025\" " + propsBody(tileHeight); }
inline const std::string kPropsAsAFile = R"(<tileset firstgid="1025" source="sets/props.tsx"/>)";

/// The map, with tiles 16 pixels high from gid 1 and the props listed as `propsListing`.
inline std::string map(const std::string& propsListing) {
    return R"(<?xml version="1.0"?>
      <map version="1.2" orientation="orthogonal" width="4" height="2" tilewidth="16" tileheight="16">
      <tileset firstgid="1" name="tiles" tilewidth="16" tileheight="16" tilecount="320">
        <image source="t.png"/></tileset>
      )" + propsListing + R"(
      <objectgroup name="things">
        <object id="1" gid="1034" x="0" y="64"/>
        <object id="2" template="templates/lamp.tx" x="16" y="64"/>
        <object id="3" template="templates/tall.tx" x="32" y="64"/>
      </objectgroup></map>)";
}

/// The files the map names, by their paths from the map's folder; the props' tiles `tileHeight`
/// pixels high, those of the other tilesets 16.
inline std::map<std::string, std::string> files(int propsTileHeight) {
    return {
        {"sets/props.tsx", "<tileset " + propsBody(propsTileHeight)},
        {"templates/lamp.tx", R"(<template><tileset firstgid="1" source="lights.tsx"/><object gid="5"/></template>)"},
        {"templates/tall.tx", R"(<template><tileset firstgid="1" source="tall.tsx"/><object gid="2"/></template>)"},
        {"templates/lights.tsx", R"(<tileset name="lights" tilewidth="16" tileheight="16" tilecount="2">
          <tile id="0"><image width="16" height="16" source="red.png"/></tile>
          <tile id="4"><image width="16" height="16" source="blue.png"/></tile></tileset>)"},
        {"templates/tall.tsx",
         R"(<tileset name="tall" tilewidth="16" tileheight="16" tilecount="4"><image source="tall.png"/></tileset>)"},
    };
}

}  // namespace gapped_tileset
