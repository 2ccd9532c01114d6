/*
 * Carries out what buttons, audio sources and colliders do, and registers the engine's component
 * types and their fields. A button's calls are checked when a scene is loaded but kept as an
 * object handle and names, so each preview and click looks the component up afresh. An audio
 * source keeps one voice number for the world's audio device and starts nothing without one. A
 * disabled collider leaves its contact pairs for the world to forget.
 */
#include "platform/core/components.h"

#include <algorithm>
#include <typeindex>

#include "platform/audio/audio.h"
#include "platform/core/field_codecs.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace dressup {

// Accepts a call only if the type is registered, has the operation and the target object carries
// that component, so a misspelt name is a load error rather than a surprise at the first click.
template <> struct FieldCodec<ButtonCall> {
    static bool load(ButtonCall& v, const SceneValue& j, LoadContext& ctx, std::string& err) {
        const SceneValue* target = j.find("target");
        const SceneValue* component = j.find("component");
        const SceneValue* op = j.find("op");
        const SceneValue* arg = j.find("arg");
        if (!target || !component || !op)
            return err = "expected {\"target\", \"component\", \"op\", \"arg\"}", false;
        if (!target->isText() || !component->isText() || !op->isText())
            return err = "target, component and op must be texts", false;
        v.component = component->str();
        v.operation = op->str();
        const TypeInfo* type = ctx.registry().find(v.component);
        if (!type) return err = "unknown component type \"" + v.component + "\"", false;
        const OperationInfo* operation = type->operation(v.operation);
        if (!operation)
            return err = v.component + " has no operation \"" + v.operation + "\"", false;
        if (!ctx.object(target->str(), v.target, err)) return false;
        // Only the check counts here: the component's handle is dropped, because targetOf finds
        // the component again by its type name.
        std::uint32_t index = 0, generation = 0;
        if (!ctx.component(target->str(), type->type, index, generation, err)) return false;
        // A null arg counts as a missing one.
        const bool hasArg = arg && !arg->isNull();
        switch (operation->arg) {
        case ArgKind::None:
            if (hasArg) return err = v.component + "." + v.operation + " takes no argument", false;
            v.arg = std::monostate{};
            break;
        case ArgKind::Int:
            if (!hasArg || !arg->isInteger())
                return err = v.component + "." + v.operation + " takes an integer arg", false;
            v.arg = std::int32_t(arg->toInt64());
            break;
        case ArgKind::Text:
            if (!hasArg || !arg->isText())
                return err = v.component + "." + v.operation + " takes a text arg", false;
            v.arg = arg->string();
            break;
        }
        return true;
    }
    // The component is stored by name, so only the object handle has to be redirected in a copy.
    static void remap(ButtonCall& v, const Remap& r) { v.target = r.object(v.target); }
};

namespace {
// Returns the first component of the named type, or null when the object is gone or carries none.
// Comparing registry entries matches a component's own dynamic type, so a derived class does not
// stand in for its base.
Component* targetOf(World& world, const ButtonCall& call) {
    const TypeInfo* type = world.registry().find(call.component);
    Object* target = world.get(call.target);
    if (!target || !type) return nullptr;
    for (Component* candidate : target->components())
        if (world.registry().find(typeid(*candidate)) == type) return candidate;
    return nullptr;
}
} // namespace

// Announces only calls with an integer argument, which is what onPressPreview takes; calls with a
// text or no argument are passed over.
void Button::preview() {
    for (const ButtonCall& call : onClick)
        if (const auto* n = std::get_if<std::int32_t>(&call.arg))
            if (Component* c = targetOf(world(), call)) c->onPressPreview(call.operation, *n);
}

void Button::click() {
    const std::vector<ButtonCall> calls = onClick; // a call may change the scene
    for (const ButtonCall& call : calls) {
        // Looked up at each turn, because an earlier call may have destroyed this target; the
        // calls after a missing one still run.
        Component* c = targetOf(world(), call);
        if (!c) {
            logLine("input", "button " + object().name() + ": target of " + call.component + "." +
                                 call.operation + " is gone");
            continue;
        }
        const std::string* text = std::get_if<std::string>(&call.arg);
        const std::int32_t* num = std::get_if<std::int32_t>(&call.arg);
        const std::string error = world().call(*c, call.operation, text, num);
        if (!error.empty()) logLine("input", error);
        if (!world().exists(objectRef())) return; // the button itself went away
    }
}

void AudioSource::play() {
    AudioDevice* device = world().audio();
    if (!device) return;
    // A source holds one voice, so playing again cuts off its earlier sound instead of layering a
    // second over it.
    if (voice_ >= 0) device->stop(voice_);
    voice_ = device->play(clip, loop, volume);
}

void AudioSource::stop() {
    if (AudioDevice* device = world().audio(); device && voice_ >= 0) device->stop(voice_);
    voice_ = -1;
}

bool AudioSource::isPlaying() const {
    const AudioDevice* device = world().audio();
    return device && voice_ >= 0 && device->isPlaying(voice_);
}

void AudioSource::onCreate() {
    if (playOnAwake) play();
}

void AudioSource::onDestroy() {
    stop();
}

// Raises the collider's epoch, which is part of its key in each contact pair. If it is enabled
// again while still overlapping, the old pair no longer matches and the contact begins anew.
void BoxCollider::onDisable() {
    world().forgetContacts(*this);
}

// Scene data and button calls use these names, so renaming one breaks the scenes that mention it.
// Button::pressed is left out because it is state of the running game.
void registerEngineComponents(TypeRegistry& r) {
    r.add<Camera>("Camera").field("halfHeight", &Camera::halfHeight);
    r.add<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("scale", &SpriteRenderer::scale)
        .field("angle", &SpriteRenderer::angle)
        .field("mirrored", &SpriteRenderer::mirrored);
    r.add<Image>("Image")
        .field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("blocksPointer", &Image::blocksPointer)
        .field("preserveAspect", &Image::preserveAspect);
    r.add<Text>("Text")
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("align", &Text::align)
        .field("bold", &Text::bold);
    r.add<Button>("Button")
        .field("onClick", &Button::onClick)
        .field("interactable", &Button::interactable);
    r.add<BoxCollider>("BoxCollider").field("size", &BoxCollider::size);
    r.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("volume", &AudioSource::volume);
}

} // namespace dressup
