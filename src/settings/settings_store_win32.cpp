/*
 * Keeps the options as 32-bit numbers under the store's key in the current user's registry.
 * readSetting asks the registry helper for a number and falls back when the value is not a DWORD.
 * writeSetting creates the key and stores 0 or 1, and resetSettings deletes the whole key. Each
 * change then ends in notifyListeners, which calls the listeners in the order they were added.
 */
#include "settings/settings_store.h"

#include "base/wide_text_win32.h"
#include "ui/registry_win32.h"

#include <windows.h>

#include <utility>

namespace settings {

SettingsStore::SettingsStore(std::u16string key) : key_(std::move(key)) {}

bool SettingsStore::readSetting(const char16_t* name, bool fallback) const {
    const ui::StoredNumber stored =
        ui::readStoredNumber(HKEY_CURRENT_USER, base::wide(key_.c_str()), base::wide(name));
    // Any nonzero DWORD is on: a stored 2 reads as true.
    return stored.isDword ? stored.value != 0 : fallback;
}

void SettingsStore::writeSetting(const char16_t* name, bool value) {
    ui::UniqueKey key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, base::wide(key_.c_str()), 0, nullptr, 0, KEY_WRITE,
                        nullptr, key.put(), nullptr) == ERROR_SUCCESS) {
        const DWORD number = value ? 1 : 0;
        RegSetValueExW(key.get(), base::wide(name), 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&number), sizeof(number));
    }
    // This is outside the if, so listeners hear of the write even when the key could not be
    // created.
    notifyListeners();
}

void SettingsStore::resetSettings() {
    RegDeleteKeyW(HKEY_CURRENT_USER, base::wide(key_.c_str()));
    notifyListeners();
}

void SettingsStore::addSettingsListener(std::function<void()> listener) {
    listeners_.push_back(std::move(listener));
}

bool SettingsStore::settingById(int id) const {
    const std::optional<Setting> setting = settingWithId(id);
    // The check comes first, so an id with no setting never reaches the registry.
    return setting.has_value() && read(*setting);
}

void SettingsStore::notifyListeners() {
    // By index and by copy: a listener may add another, which may move the list.
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        const std::function<void()> listener = listeners_[i];
        listener();
    }
}

SettingsStore& settingsStore() {
    // Built on the first call, with the default key, and kept for the rest of the process.
    static SettingsStore store;
    return store;
}

}  // namespace settings
