/*
 * Path helpers that work on strings only and never touch the file system. directory, fileName,
 * baseName and extension all split at the last "/" or "\". The last two work on fileName's result,
 * so a dot in a directory name is ignored. normalize splits the path into parts and rebuilds it
 * with "/", while join merges the separators at the seam.
 */
#include "platform/core/PathText.hpp"

#include <vector>

namespace platform::core {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::size_t lastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

}  // namespace

std::string PathText::directory(std::string_view path) {
    std::size_t at = lastSeparator(path);
    if (at == std::string_view::npos) return "";
    if (at == 0) return std::string(path.substr(0, 1));
    return std::string(path.substr(0, at));
}

std::string PathText::fileName(std::string_view path) {
    std::size_t at = lastSeparator(path);
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string PathText::baseName(std::string_view path) {
    std::string name = fileName(path);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

std::string PathText::extension(std::string_view path) {
    std::string name = fileName(path);
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : name.substr(dot + 1);
}

std::string PathText::normalize(std::string_view path) {
    const bool absolute = !path.empty() && isSeparator(path[0]);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The <= lets the loop visit the part after the last separator, which is empty when the path
    // ends in one; for example, "a/" gives the parts "a" and then "", and the empty part is
    // dropped.
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == ".") {
            // nothing to keep
        } else if (part == "..") {
            // A ".." that follows another ".." cannot cancel it, so "../../x" keeps both; at the
            // root of an absolute path it is dropped.
            if (!parts.empty() && parts.back() != "..") parts.pop_back();
            else if (!absolute) parts.push_back(part);
        } else {
            parts.push_back(part);
        }
        start = end + 1;
    }
    // For example, "a/.." gives "." and "/.." gives "/".
    if (parts.empty()) return absolute ? "/" : ".";
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    return out;
}

std::string PathText::join(std::string_view base, std::string_view child) {
    if (base.empty()) return std::string(child);
    if (child.empty()) return std::string(base);
    std::string out(base);
    while (!out.empty() && isSeparator(out.back())) out.pop_back();
    while (!child.empty() && isSeparator(child.front())) child.remove_prefix(1);
    out += '/';
    out += child;
    return out;
}

}  // namespace platform::core
