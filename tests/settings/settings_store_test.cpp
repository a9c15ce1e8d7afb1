// The options against the real registry, each test under a key of its own.

#include "settings/settings_store.h"

#include "window_harness.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace settings {
namespace {

// key_ is declared before store_, so the key's path exists before the store is built on it.
class SettingsStoreTest : public ::testing::Test {
  protected:
    harness::TestRegistryKey key_;
    SettingsStore store_{key_.path16()};

    // Writes a raw value of any type, bypassing SettingsStore, to see how the store reads what it
    // did not write itself. The ASSERT returns only from this helper.
    void store(const wchar_t* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key_.path().c_str(), 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
    // Answers 0 when the key does not exist, so a count needs no separate existence check.
    DWORD valueCount() const {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key_.path().c_str(), 0, KEY_READ, &key) !=
            ERROR_SUCCESS) {
            return 0;
        }
        DWORD values = 0;
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                         nullptr, nullptr, nullptr, nullptr);
        RegCloseKey(key);
        return values;
    }
    // RRF_RT_REG_DWORD makes the read fail for any type but REG_DWORD.
    bool storedDword(const wchar_t* name, DWORD& value) const {
        DWORD size = sizeof(value);
        return RegGetValueW(HKEY_CURRENT_USER, key_.path().c_str(), name, RRF_RT_REG_DWORD, nullptr,
                            &value, &size) == ERROR_SUCCESS;
    }

    // Every setting, in the order of Setting.
    std::vector<bool> everyReader() const {
        std::vector<bool> values;
        for (const SettingDefinition& definition : kSettingDefinitions) {
            values.push_back(store_.read(definition.setting));
        }
        return values;
    }
};

// The defaults in the order of kSettingDefinitions: index i holds the default of window id i+1 for
// the first ten entries.
const std::vector<bool> kDefaults = {true, false, false, false, true, true,
                                     true, true,  false, false, true};

TEST_F(SettingsStoreTest, WithoutTheKeyEveryReaderGivesItsDefault) {
    ASSERT_FALSE(key_.exists());
    EXPECT_EQ(everyReader(), kDefaults);
    // The settings window's ids 1 to 10 in their order; ShowFileKindStatistics has none.
    for (int id = 1; id <= 10; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(store_.settingById(id), kDefaults[static_cast<std::size_t>(id - 1)]);
    }
    // Ids outside 1 to 10 read false.
    EXPECT_FALSE(store_.settingById(0));
    EXPECT_FALSE(store_.settingById(11));
    EXPECT_FALSE(key_.exists()) << "reading creates nothing";
}

TEST_F(SettingsStoreTest, TheFirstWriteCreatesTheKeyWithJustThatValue) {
    store_.write(Setting::SplitHorizontally, true);
    ASSERT_TRUE(key_.exists());
    EXPECT_EQ(valueCount(), 1u);
    // Seeded with a value neither write produces, so a read that left it untouched would show.
    DWORD stored = 7;
    ASSERT_TRUE(storedDword(L"SplitHorizontally", stored));
    EXPECT_EQ(stored, 1u);
    EXPECT_TRUE(store_.read(Setting::SplitHorizontally));
    EXPECT_TRUE(store_.settingById(2));

    store_.write(Setting::ShowPhysicalFileSize, false);
    ASSERT_TRUE(storedDword(L"ShowPhysicalFileSize", stored));
    EXPECT_EQ(stored, 0u);
    EXPECT_FALSE(store_.read(Setting::ShowPhysicalFileSize));
    EXPECT_FALSE(store_.settingById(1));
    EXPECT_EQ(valueCount(), 2u);
}

// ShowFreeSpace (id 9) defaults to off and AnimatedZooming (id 8) to on. A REG_DWORD counts as on
// when non-zero: the bytes {0, 1, 0, 0} are 256, so on. Every other type, a big-endian DWORD
// included, is ignored and the default stands.
TEST_F(SettingsStoreTest, OnlyA32BitNumberOverridesTheDefault) {
    struct Case {
        const char* what;
        DWORD type;
        std::vector<BYTE> data;
        // For a setting that defaults to off, and for one that defaults to on.
        bool offDefaultReads;
        bool onDefaultReads;
    };
    const Case cases[] = {
        {"DWORD 5", REG_DWORD, {5, 0, 0, 0}, true, true},
        {"DWORD 0", REG_DWORD, {0, 0, 0, 0}, false, false},
        {"DWORD 0x100", REG_DWORD, {0, 1, 0, 0}, true, true},
        {"string \"1\"", REG_SZ, {'1', 0, 0, 0}, false, true},
        {"string \"0\"", REG_SZ, {'0', 0, 0, 0}, false, true},
        {"QWORD 1", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, false, true},
        {"QWORD 0", REG_QWORD, {0, 0, 0, 0, 0, 0, 0, 0}, false, true},
        {"binary 1", REG_BINARY, {1, 0, 0, 0}, false, true},
        {"big-endian DWORD 1", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 1}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites both values, so no case reads what the one before it left.
        store(L"ShowFreeSpace", c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
        store(L"AnimatedZooming", c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
        EXPECT_EQ(store_.read(Setting::ShowFreeSpace), c.offDefaultReads);
        EXPECT_EQ(store_.read(Setting::AnimatedZooming), c.onDefaultReads);
        EXPECT_EQ(store_.settingById(9), c.offDefaultReads);
        EXPECT_EQ(store_.settingById(8), c.onDefaultReads);
    }
}

// A listener is called after the value is stored, and once for every write, even one that changes
// nothing.
TEST_F(SettingsStoreTest, EveryWriteCallsEachListenerOnceInOrder) {
    std::vector<int> calls;
    store_.addSettingsListener([&] { calls.push_back(1); });
    store_.addSettingsListener([&] {
        calls.push_back(2);
        // Listeners see the new value: they re-read the store.
        EXPECT_TRUE(store_.read(Setting::SmallFontFiles));
    });
    store_.write(Setting::SmallFontFiles, true);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    store_.write(Setting::SmallFontFiles, true);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 2})) << "also when nothing changed";
}

// The write fails at the registry, yet the listeners still run, and a read afterwards falls back
// to the default.
TEST_F(SettingsStoreTest, AWriteTheRegistryRefusesStillCallsTheListeners) {
    // Names of keys end at 255 characters; this key cannot be created.
    SettingsStore refused(key_.path16() + u"\\" + std::u16string(300, u'x'));
    int calls = 0;
    refused.addSettingsListener([&] { ++calls; });
    refused.write(Setting::ShowFreeSpace, true);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(refused.read(Setting::ShowFreeSpace)) << "the listener reads the default";
}

TEST_F(SettingsStoreTest, ResetBringsEveryDefaultBackAndCallsTheListenerOnce) {
    for (std::size_t i = 0; i < kSettingDefinitions.size(); ++i) {
        // Every setting is flipped away from its default before the listener is added, so only the
        // reset's calls are counted.
        store_.write(kSettingDefinitions[i].setting, !kDefaults[i]);
    }
    std::vector<bool> flipped;
    for (const bool on : kDefaults) {
        flipped.push_back(!on);
    }
    ASSERT_EQ(everyReader(), flipped);
    int calls = 0;
    store_.addSettingsListener([&] { ++calls; });
    store_.resetSettings();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(key_.exists());
    EXPECT_EQ(everyReader(), kDefaults);
    store_.resetSettings();
    EXPECT_EQ(calls, 2) << "deleting a key that is gone is no error";
}

}  // namespace
}  // namespace settings
