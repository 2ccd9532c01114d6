#include "platform/core/components.h"

#include <algorithm>
#include <typeindex>

#include "platform/audio/audio.h"
#include "platform/core/field_codecs.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace dressup {

template <> struct FieldCodec<ButtonCall> {
    static bool load(ButtonCall& v, const nlohmann::json& j, LoadContext& ctx, std::string& err) {
        if (!j.is_object() || !j.contains("target") || !j.contains("component") ||
            !j.contains("op"))
            return err = "expected {\"target\", \"component\", \"op\", \"arg\"}", false;
        if (!j["target"].is_string() || !j["component"].is_string() || !j["op"].is_string())
            return err = "target, component and op must be texts", false;
        v.component = j["component"].get<std::string>();
        v.operation = j["op"].get<std::string>();
        const TypeInfo* type = ctx.registry().find(v.component);
        if (!type) return err = "unknown component type \"" + v.component + "\"", false;
        const OperationInfo* op = type->operation(v.operation);
        if (!op) return err = v.component + " has no operation \"" + v.operation + "\"", false;
        if (!ctx.object(j["target"].get<std::string>(), v.target, err)) return false;
        std::uint32_t index = 0, generation = 0;
        if (!ctx.component(j["target"].get<std::string>(), type->type, index, generation, err))
            return false;
        const bool hasArg = j.contains("arg") && !j["arg"].is_null();
        switch (op->arg) {
        case ArgKind::None:
            if (hasArg) return err = v.component + "." + v.operation + " takes no argument", false;
            v.arg = std::monostate{};
            break;
        case ArgKind::Int:
            if (!hasArg || !j["arg"].is_number_integer())
                return err = v.component + "." + v.operation + " takes an integer arg", false;
            v.arg = std::int32_t(j["arg"].get<std::int64_t>());
            break;
        case ArgKind::Text:
            if (!hasArg || !j["arg"].is_string())
                return err = v.component + "." + v.operation + " takes a text arg", false;
            v.arg = j["arg"].get<std::string>();
            break;
        }
        return true;
    }
    static void remap(ButtonCall& v, const Remap& r) { v.target = r.object(v.target); }
    static void write(const ButtonCall& v, BakedOut& out) {
        out.object(v.target);
        out.text(v.component);
        out.text(v.operation);
        out.u8(std::uint8_t(v.arg.index()));
        if (const auto* n = std::get_if<std::int32_t>(&v.arg)) out.u32(std::uint32_t(*n));
        if (const auto* s = std::get_if<std::string>(&v.arg)) out.text(*s);
    }
    // Checked again as when loading: the operation exists on the target and
    // takes the argument given.
    static bool read(ButtonCall& v, BakedIn& in) {
        std::uint8_t kind;
        if (!in.object(v.target) || !in.text(v.component) || !in.text(v.operation) || !in.u8(kind))
            return false;
        const TypeInfo* type = in.world().registry().find(v.component);
        const OperationInfo* op = type ? type->operation(v.operation) : nullptr;
        const Object* target = in.world().get(v.target);
        if (!op || !target || std::none_of(target->components().begin(),
                                           target->components().end(), [&](const Component* c) {
                                               return std::type_index(typeid(*c)) == type->type;
                                           }))
            return in.fail("a button call to no operation of its target");
        switch (kind) {
        case 0:
            v.arg = std::monostate{};
            break;
        case 1: {
            std::uint32_t n;
            if (!in.u32(n)) return false;
            v.arg = std::int32_t(n);
            break;
        }
        case 2: {
            std::string s;
            if (!in.text(s)) return false;
            v.arg = std::move(s);
            break;
        }
        default:
            return in.fail("a button call argument of no kind");
        }
        if (static_cast<int>(op->arg) != kind) return in.fail("a button call argument of another kind");
        return true;
    }
};

namespace {
Component* targetOf(World& world, const ButtonCall& call) {
    const TypeInfo* type = world.registry().find(call.component);
    Object* target = world.get(call.target);
    if (!target || !type) return nullptr;
    for (Component* candidate : target->components())
        if (world.registry().find(typeid(*candidate)) == type) return candidate;
    return nullptr;
}
} // namespace

void Button::preview() {
    for (const ButtonCall& call : onClick)
        if (const auto* n = std::get_if<std::int32_t>(&call.arg))
            if (Component* c = targetOf(world(), call)) c->onPressPreview(call.operation, *n);
}

void Button::click() {
    const std::vector<ButtonCall> calls = onClick; // a call may change the scene
    for (const ButtonCall& call : calls) {
        Component* c = targetOf(world(), call);
        if (!c) {
            logLine("input", "button " + object().name() + ": target of " + call.component +
                                 "." + call.operation + " is gone");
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

void AudioSource::onDestroy() { stop(); }

void BoxCollider::onDisable() { world().forgetContacts(*this); }

void registerEngineComponents(TypeRegistry& r) {
    r.add<Camera>("Camera").field("halfHeight", &Camera::halfHeight);
    r.add<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("scale", &SpriteRenderer::scale);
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
