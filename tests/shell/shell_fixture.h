#pragma once
// A test world for the shell's components on a silent audio device, restartable
// on the same preference store, with operations called by name as buttons do.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../support/test_world.h"
#include "platform/audio/audio.h"

namespace dressup::testing {

class ShellTest : public ::testing::Test {
  protected:
    // Loads the scene into a new world on the store (a fresh one if null) and
    // runs the first frame.
    void start(const std::string& sceneJson, std::unique_ptr<PreferenceStore> store = nullptr) {
        tw.reset();
        tw = std::make_unique<TestWorld>(
            store ? std::move(store) : makeMemoryStore(),
            GameParts{.audio = audio.get(), .advertising = false, .texts = texts});
        ASSERT_EQ(tw->load(sceneJson, "start"), "");
        tw->frames();
    }
    // Starts the scene anew on the store the game has written.
    void restart(const std::string& sceneJson) {
        std::unique_ptr<PreferenceStore> store = std::move(tw->store);
        start(sceneJson, std::move(store));
    }

    // Calls a public operation of the first component of a type by its name.
    void call(const std::string& type, const std::string& op, const std::string* arg = nullptr) {
        Component* c = tw->world->findComponent(type);
        ASSERT_NE(c, nullptr) << type;
        EXPECT_EQ(tw->world->call(*c, op, arg, nullptr), "") << type << "." << op;
    }
    void call(const std::string& type, const std::string& op, const std::string& arg) {
        call(type, op, &arg);
    }

    PreferenceStore& prefs() const { return *tw->store; }
    std::string text(const std::string& object) const {
        const Text* t = tw->component<Text>(object);
        return t ? t->text.str() : "<no text>";
    }

    // The languages the scene speaks, when not the game's; they outlive the world.
    const LanguageTexts* texts = nullptr;
    std::unique_ptr<AudioDevice> audio = openAudioDevice(false);
    std::unique_ptr<TestWorld> tw;
};

} // namespace dressup::testing
