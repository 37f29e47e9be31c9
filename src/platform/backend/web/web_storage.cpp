// The settings in the browser's local storage. See web_storage.h.
#include "platform/backend/web/web_storage.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

// 0: no such item, 1: read into *text, 2: refused, the reason in *text. *text is malloc'd.
EM_JS(int, atelier_storage_get, (const char* key, char** text), {
    let status = 1;
    let value;
    try {
        value = window.localStorage.getItem(UTF8ToString(key));
        // A missing item returns before anything is allocated, so *text keeps its value; an item
        // stored as an empty string is not null and reads as empty text with status 1.
        if (value === null) return 0;
    } catch (e) {
        status = 2;
        value = String((e && e.name) || e);
    }
    HEAPU32[text >> 2] = allocateUTF8(value);
    return status;
});

// 1: stored; 0: refused, the reason in *problem (malloc'd).
EM_JS(int, atelier_storage_set, (const char* key, const char* value, char** problem), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        HEAPU32[problem >> 2] = allocateUTF8(String((e && e.name) || e));
        return 0;
    }
});

// Takes over a malloc'd string: copies it, then frees it, so the caller must not use the pointer
// again. Null gives an empty string.
std::string Take(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

}  // namespace

namespace engine {

SettingsMedium::ReadResult WebStorageMedium::Read(std::string& text, std::string& problem) {
    char* got = nullptr;
    const int status = atelier_storage_get(key_.c_str(), &got);
    // got is still null here, so there is nothing to free, and text and problem stay as the caller
    // passed them.
    if (status == 0) return ReadResult::Missing;
    if (status == 1) {
        text = Take(got);
        return ReadResult::Read;
    }
    problem = Take(got);
    return ReadResult::Unreadable;
}

bool WebStorageMedium::Write(const std::string& text, std::string& problem) {
    char* why = nullptr;
    if (atelier_storage_set(key_.c_str(), text.c_str(), &why)) return true;
    problem = Take(why);
    return false;
}

std::string WebStorageMedium::SetAside(const std::string& text, std::string& problem) {
    // With key_ "shoe-atelier.settings" the copy goes under "shoe-atelier.settings.corrupt". A
    // later call replaces that copy; the item under key_ itself is left as it is.
    const std::string aside = key_ + ".corrupt";
    char* why = nullptr;
    if (atelier_storage_set(aside.c_str(), text.c_str(), &why)) return "key " + aside;
    problem = Take(why);
    return {};
}

}  // namespace engine
