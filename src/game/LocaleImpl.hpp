#pragma once
// The localisation facade: makes the one LocaleTables object at boot, loads the preferred
// language, switches languages, answers lookups, and announces every completed load through
// onLocaleChange.
//
// Threads: init runs in the boot step "Fonts" on the boot worker, and so fires onLocaleChange
// there; change and every later firing happen on the main thread. A listener must therefore do
// no graphics or window work when it is called on the boot worker: texts bound to a key are
// created after the boot or only re-read the table and lay their text out without GL (textures
// are made on the main thread when drawn).
//
// Registered as "LocaleImpl".

#include <memory>
#include <string>

#include "platform/core/ClassBuilder.hpp"
#include "platform/core/TypedEvent.hpp"
#include "platform/locale/LocaleTables.hpp"

class LocaleImpl : public platform::core::Object {
    PM_CLASS(LocaleImpl)
public:
    /// The one localisation object; null until init (or the first change).
    static inline std::shared_ptr<platform::locale::LocaleTables> tongue;
    /// The same object under the short name some callers use.
    static inline std::shared_ptr<platform::locale::LocaleTables>& tong = tongue;
    /// Fired after a language has loaded, the first one included. Never destroyed: texts and
    /// buttons of the screens that statics hold leave it in their destructors at program exit,
    /// which may come after this header's own statics are gone.
    static inline platform::core::TypedEvent<>& onLocaleChange = *new platform::core::TypedEvent<>();
    /// The language init loads; set by the store integration and the settings record.
    static inline std::string prefferLanguage = "en-US";

    /// Creates `tongue` and loads prefferLanguage; errors of the index pass through.
    static void init();
    /// Loads another language into the same `tongue` (made first when there is none).
    static void change(const std::string& localeId);
    /// The looked-up text; a key with no entry gives the key itself (upper-cased when the
    /// context is missing), as does any key before the first load.
    static std::string get(const std::string& key, const std::string& context = "data");
    /// True when get gives something other than the key itself; false for a context the
    /// language lacks (get then answers the key upper-cased, which is no entry either).
    static bool has(const std::string& key, const std::string& context = "data");
    /// Fires onLocaleChange.
    static void onLocaleChanged();
};
