/*
 * Exposes the localisation facade to the class registry as static fields, methods and an event,
 * and implements those statics over the shared LocaleTables object.
 */
#include "game/LocaleImpl.hpp"

using platform::core::Arguments;
using platform::core::Value;
using platform::locale::LocaleTables;

PM_REGISTER_CLASS(LocaleImpl, "LocaleImpl", platform::core::Object) {
    // Reads null while no language has been made.
    c.staticField("tongue", [] { return LocaleImpl::tongue ? Value(LocaleImpl::tongue) : Value(); });
    c.staticField("tong", [] { return LocaleImpl::tong ? Value(LocaleImpl::tong) : Value(); });
    c.staticField(
        "prefferLanguage", [] { return Value(LocaleImpl::prefferLanguage); },
        [](const Value& v) { LocaleImpl::prefferLanguage = v.toText(); });
    c.staticMethod("init", &LocaleImpl::init);
    c.staticMethod("change", [](const Arguments& a) {
        // Missing arguments become an empty id, and an empty key with the context "data" for get
        // and has.
        LocaleImpl::change(a.get<std::string>(0, ""));
        return Value();
    });
    c.staticMethod("get", [](const Arguments& a) {
        return Value(LocaleImpl::get(a.get<std::string>(0, ""), a.get<std::string>(1, "data")));
    });
    c.staticMethod("has", [](const Arguments& a) {
        return Value(LocaleImpl::has(a.get<std::string>(0, ""), a.get<std::string>(1, "data")));
    });
    c.staticMethod("onLocaleChanged", &LocaleImpl::onLocaleChanged);
    c.staticEvent("onLocaleChange", []() -> platform::core::TypedEvent<>& { return LocaleImpl::onLocaleChange; });
}

void LocaleImpl::init() {
    tongue = std::make_shared<LocaleTables>();
    tongue->init(prefferLanguage, &LocaleImpl::onLocaleChanged);
}

void LocaleImpl::change(const std::string& localeId) {
    // Lets change run before init by making the object first.
    if (!tongue) tongue = std::make_shared<LocaleTables>();
    tongue->init(localeId, &LocaleImpl::onLocaleChanged);
}

std::string LocaleImpl::get(const std::string& key, const std::string& context) {
    if (!tongue) return key;
    // An absent result gives back the key itself.
    return tongue->get(key, context, true).value_or(key);
}

bool LocaleImpl::has(const std::string& key, const std::string& context) {
    // A missing context answers the upper-cased key, which is no entry either.
    if (!tongue || !tongue->hasContext(context)) return false;
    // A key whose text equals the key itself also counts as missing.
    return get(key, context) != key;
}

void LocaleImpl::onLocaleChanged() { onLocaleChange.dispatch(); }
