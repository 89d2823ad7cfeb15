#pragma once
// How the values of an enum read as text. By default a value reads as its constructor's name
// ("Down"); an enum marked here reads with its short name first ("Direction.Down"), the last part
// of its full dotted name. Marking happens while enums are registered, before any value is
// turned into text.

#include <string>

namespace platform::core {

class EnumInfo;

/// Values of the enum read as "<short name>.<constructor>".
void qualifyEnumText(const EnumInfo& info);
/// The text put before a value's constructor name: "Direction." for a qualified enum, else empty.
std::string enumTextPrefix(const EnumInfo& info);

}  // namespace platform::core
