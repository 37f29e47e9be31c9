// The settings in the browser's persistent storage: the page's local storage, under one key that
// holds the settings file's text. One write replaces the whole text, so the storage holds the old
// settings or the new, never a mix. A bad text is kept under the key with ".corrupt" added. Full
// or refused storage (private modes, a denied origin) is reported by Read and Write; the
// settings store then goes on in memory (settings_store.h).
#pragma once

#include <string>

#include "platform/settings_store.h"

namespace engine {

class WebStorageMedium final : public SettingsMedium {
public:
    explicit WebStorageMedium(std::string key = "shoe-atelier.settings") : key_(std::move(key)) {}
    std::string Describe() const override { return "the browser's local storage (key " + key_ + ")"; }
    ReadResult Read(std::string& text, std::string& problem) override;
    bool Write(const std::string& text, std::string& problem) override;
    std::string SetAside(const std::string& text, std::string& problem) override;

private:
    std::string key_;
};

}  // namespace engine
