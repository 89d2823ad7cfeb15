#pragma once
// The interpreter of the level-script host: the level-script language with field reads and
// writes that go through property accessors. A class member of the name is read or written as
// it is registered (a property runs its getter or setter, a method comes back bound to its
// object); a name that only the accessor methods get_<name> and set_<name> answer is reached
// through them.

#include <string_view>

#include "platform/core/Value.hpp"
#include "platform/script/ScriptInterpreter.hpp"

namespace utils {

class PropInterp : public platform::script::ScriptInterpreter {
public:
    /// The field or property of the object; null for null and for a name the object lacks.
    platform::core::Value get(const platform::core::Value& object, std::string_view field) override;
    /// Writes the field or property (nothing for null), then gives the value read back as get
    /// would: a setter that clamps or converts gives the clamped or converted value.
    platform::core::Value set(const platform::core::Value& object, std::string_view field,
                              const platform::core::Value& value) override;

    /// What get gives, for callers outside a script (the host's tweens).
    static platform::core::Value getProperty(const platform::core::Value& object, std::string_view field);
    /// The write of set without the read-back. core::Error when the object has nothing of that
    /// name to write (an anonymous object gets the field).
    static void setProperty(const platform::core::Value& object, std::string_view field,
                            const platform::core::Value& value);
};

}  // namespace utils
