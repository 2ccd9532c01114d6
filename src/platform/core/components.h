#pragma once
// The engine's own components: camera, sprites, interface images and texts,
// buttons, colliders and audio sources.
//
// Rules:
// - SpriteRenderer draws a sprite centred on its object's world position at 100
//   pixels per world unit, scaled, mirrored and turned about its centre; Image and Text fill their
//   object's interface rect.
// - An Image with no sprite is a plain rectangle of its colour.
// - A Button calls its operations, in list order, when a press that began on it
//   ends on it. An Image that blocks the pointer swallows presses, so panels
//   keep taps from reaching what lies behind them.
// - A BoxCollider takes its size from the object's sprite unless one is set.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/core/text_bound.h"
#include "platform/video/resources.h"

namespace dressup {

class Camera : public Component {
  public:
    float halfHeight = 6.4f; // world units from the centre to the top edge
};

class SpriteRenderer : public Component {
  public:
    Sprite sprite;
    Color color;
    float scale = 1;
    float angle = 0;       // degrees, clockwise on the screen, about the centre
    bool mirrored = false; // flipped left to right before it is turned
};

class Image : public Component {
  public:
    Sprite sprite;
    Color color;
    bool blocksPointer = false;
    bool preserveAspect = false;
};

class Text : public Component {
  public:
    BoundedText text;
    std::int32_t fontSize = 28;
    Color color{0.2f, 0.16f, 0.22f, 1};
    std::string align = "center"; // "left", "center", "right"
    bool bold = false;
};

// One operation a button calls: a component of an object, an operation of it and
// its argument.
struct ButtonCall {
    ObjectRef target;
    std::string component;
    std::string operation;
    OperationArg arg;
};
template <> struct FieldCodec<ButtonCall>;

class Button : public Component {
  public:
    std::vector<ButtonCall> onClick;
    bool interactable = true;
    bool pressed = false; // while a press that began on it is held
    // Runs every call; a call whose target or operation is gone is logged.
    void click();
    // Tells each call's component that the click is coming (onPressPreview).
    void preview();
};

class BoxCollider : public Component {
  public:
    Vec2 size; // world units; zero: from the sprite
    void onDisable() override;
};

class AudioDevice;

class AudioSource : public Component {
  public:
    AudioClip clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1;

    void play();
    void stop();
    bool isPlaying() const;

    void onCreate() override;
    void onDestroy() override;

  private:
    std::int32_t voice_ = -1;
};

void registerEngineComponents(TypeRegistry& registry);

} // namespace dressup
