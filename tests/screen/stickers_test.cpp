// Placed stickers on the real screen: where new ones go, resizing and turning
// them by wheel and by two fingers within limits, bringing one to the front,
// and how they are drawn among the character, the trash can and the menus.
#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "../support/temp_folder.h"
#include "fight_fixture.h"
#include "platform/core/app.h"
#include "platform/core/components.h"
#include "platform/core/draw_order.h"
#include "stickers/dragon.h"
#include "stickers/placement.h"

namespace dressup::testing {
namespace {

// The helpers act on the world the way a player does: they fill in tw->next or tap named objects,
// run the frames needed, and the tests then read positions, scale and draw order back from the
// world. Stickers are handled as ObjectRefs, so a test can still ask whether one exists after
// frames in which it might have been thrown away.
class StickersTest : public FightTest {
  protected:
    std::vector<ObjectRef> stickers() const {
        std::vector<ObjectRef> out;
        // A template carries a Dragon as well, so it has to be skipped or each count would be off.
        // The refs keep the order of allObjects, and the tests rely on that being the order of
        // placing: front() is taken as the first sticker and back() as the newest.
        for (ObjectRef r : tw->world->allObjects())
            if (const Object* o = tw->world->get(r); !o->isTemplate() && o->get<Dragon>())
                out.push_back(r);
        return out;
    }
    // Places stickers on the sticker tab, then goes back to the start screen,
    // where they can be moved.
    std::vector<ObjectRef> placeAndReturn(int count) {
        tapObject("Titlepanel1Dress");
        tapObject("Backtab3");
        // The buttons are used in turn and start over after the thirtieth: n = 30 taps
        // StickerButton30, n = 31 taps StickerButton1 again.
        for (int n = 1; n <= count; ++n)
            tapObject("StickerButton" + std::to_string(1 + (n - 1) % 30));
        tapObject("Donebutton");
        return stickers();
    }
    Vec2 screenOf(ObjectRef r) const {
        return tw->world->worldToScreen(tw->world->worldPosition(r));
    }
    const SpriteRenderer& look(ObjectRef r) const {
        return *tw->world->componentOn<SpriteRenderer>(r);
    }
    // The notches and shift are cleared after their one frame, otherwise every later frame would
    // go on resizing or turning. The pointer stays at the given place.
    void wheel(Vec2 at, float notches, bool shift = false) {
        tw->next.position = at;
        tw->next.wheel = notches;
        tw->next.shift = shift;
        tw->frames(1);
        tw->next.wheel = 0;
        tw->next.shift = false;
    }
    // One step of a two-finger gesture. Only the first call presses; the following ones find down
    // already set and count as movement of the same gesture, until lift() ends it. The single
    // pointer goes with the first finger.
    void fingers(Vec2 a, Vec2 b) {
        if (!tw->next.down) tw->next.pressed = true;
        tw->next.down = true;
        tw->next.position = a;
        tw->next.twoFingers = true;
        tw->next.fingers[0] = a;
        tw->next.fingers[1] = b;
        tw->frames(1);
    }
    // The second finger is taken away before the release, so that up() ends an ordinary press and
    // the next fingers() call begins a gesture of its own.
    void lift() {
        tw->next.twoFingers = false;
        tw->up();
    }
    // The place in the draw order: a higher number is drawn later and so lies on top. A ref that
    // is not in the order gives the order's size, one past the last place.
    std::size_t drawnAt(ObjectRef r) const {
        const std::vector<ObjectRef> order = drawOrder(*tw->world);
        return std::size_t(std::find(order.begin(), order.end(), r) - order.begin());
    }
    // The largest side the picture is drawn at, in pixels.
    float side(ObjectRef r) const {
        // The scale applies to both sides alike, so the larger side of the picture stays the
        // larger one: 100 by 80 at scale 1.5 gives 150.
        const SpriteRenderer& l = look(r);
        return float(std::max(l.sprite.width(), l.sprite.height())) * l.scale;
    }
};

TEST_F(StickersTest, NewStickersNeverShareASpotAndStayAboveTheDressingPanel) {
    tapObject("Titlepanel1Dress");
    tapObject("Backtab3");
    const float panelTop = tw->world->screenRect(tw->find("Dresspanel")).y;
    for (int n = 1; n <= 60; ++n) {
        tapObject("StickerButton" + std::to_string(1 + (n - 1) % 30));
        const std::vector<ObjectRef> all = stickers();
        ASSERT_EQ(all.size(), std::size_t(n));
        const Vec2 p = screenOf(all.back());
        EXPECT_LT(p.y, panelTop) << n;
        EXPECT_GT(p.y, 100) << n << " lies below the banner";
        // The first sticker has no neighbour, so it keeps this large value and passes both
        // distance checks.
        float nearest = 1e9f;
        // The newest sticker is the last of the list and is left out, since its distance to itself
        // would be 0.
        for (std::size_t k = 0; k + 1 < all.size(); ++k) {
            const Vec2 q = screenOf(all[k]);
            nearest = std::min(nearest, std::hypot(p.x - q.x, p.y - q.y));
        }
        // While the grid has room every new sticker keeps a whole step away.
        if (n <= 20) {
            EXPECT_GE(nearest, kSpotStep - 0.5f) << n;
        }
        EXPECT_GT(nearest, 1.0f) << n << " stacked on another";
    }
    // 360 is half the screen's width of 720.
    EXPECT_NEAR(screenOf(stickers().front()).x, 360, 0.5f) << "the first goes in the middle";
}

// The cases run one after another on the same sticker, so each expected side and angle builds on
// what the case before has left.
TEST_F(StickersTest, TheWheelResizesAndTurnsTheStickerUnderThePointerWithinLimits) {
    const std::vector<ObjectRef> placed = placeAndReturn(2);
    const ObjectRef sticker = placed.front();
    const Vec2 at = screenOf(sticker);
    const float start = side(sticker);
    struct Case {
        float notches;
        bool shift;
        float side; // expected after it
    };
    // A notch is a factor of 1.1, so three give 1.331 times the side and three back undo them.
    // With shift a notch is 15 degrees and leaves the size alone: 2 notches make 30, then -14 make
    // 30 - 210 = -180. The last two cases run far past both limits, the second of them starting
    // from the largest size.
    const Case cases[] = {
        {3, false, start * 1.1f * 1.1f * 1.1f},
        {-3, false, start},
        {2, true, start},
        {-14, true, start}, // past half a turn: it comes round the other side
        {200, false, Dragon::kMaxSide},
        {-300, false, Dragon::kMinSide},
    };
    float angle = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.notches) + (c.shift ? " shift" : ""));
        wheel(screenOf(sticker), c.notches, c.shift);
        if (c.shift) angle = std::remainder(angle + c.notches * 15, 360.0f);
        EXPECT_NEAR(side(sticker), c.side, 0.5f);
        // Angles are compared by their remainder over a full turn, because -180 and 180 are the
        // same direction and either may be stored at half a turn. The two checks below hold the
        // stored value itself to that range.
        EXPECT_NEAR(std::remainder(look(sticker).angle - angle, 360.0f), 0, 0.01f);
        EXPECT_GE(look(sticker).angle, -180);
        EXPECT_LE(look(sticker).angle, 180);
    }
    // Over no sticker, or over a menu, the wheel does nothing.
    const float before = look(placed.back()).scale;
    // The second sticker was not under the pointer in the cases above, so its scale serves as the
    // one that must not change.
    wheel({360, 1200}, 5);
    EXPECT_EQ(look(placed.back()).scale, before);
    EXPECT_NEAR(at.x, screenOf(sticker).x, 0.01f) << "resizing does not move it";
}

TEST_F(StickersTest, TwoFingersPinchTurnAndCarryTheStickerWithinLimits) {
    const ObjectRef sticker = placeAndReturn(1).front();
    const Vec2 c = screenOf(sticker);
    const float start = side(sticker);
    // The first call sets what the pinch is measured from, with the fingers 80 pixels apart; it
    // changes nothing. The next has them 160 apart, twice as far, hence twice the side.
    fingers({c.x - 40, c.y}, {c.x + 40, c.y});
    fingers({c.x - 80, c.y}, {c.x + 80, c.y});
    EXPECT_NEAR(side(sticker), start * 2, 0.5f);
    EXPECT_NEAR(look(sticker).angle, 0, 0.01f);
    // The fingers stay 160 apart, so only the angle changes. The line between them pointed right
    // and now points down; y grows downwards, so that is clockwise and counts as +90.
    fingers({c.x, c.y - 80}, {c.x, c.y + 80}); // a quarter turn clockwise
    EXPECT_NEAR(look(sticker).angle, 90, 0.01f);
    // Both fingers move by 100, so their distance and direction stay and only the middle between
    // them moves, taking the sticker along.
    fingers({c.x + 100, c.y - 80}, {c.x + 100, c.y + 80}); // carried to the right
    EXPECT_NEAR(screenOf(sticker).x, c.x + 100, 0.5f);
    // 8000 pixels apart is a hundred times the distance the gesture began with, which the limit
    // has to cut off.
    fingers({c.x + 100, c.y - 4000}, {c.x + 100, c.y + 4000});
    EXPECT_NEAR(side(sticker), Dragon::kMaxSide, 0.5f);
    lift();
    tw->frames(10);
    ASSERT_TRUE(tw->world->exists(sticker)) << "grown over the trash can, it is not thrown away";
    fingers({c.x + 100, c.y - 80}, {c.x + 100, c.y + 80});
    fingers({c.x + 100, c.y - 4000}, {c.x + 100, c.y + 4000});
    // Still the pinch that began 160 apart: the fingers are now 0.02 apart, a factor of 1/8000.
    // Nearly closed fingers must end at the smallest side, not at nothing, even right after the
    // largest.
    fingers({c.x + 100, c.y - 0.01f}, {c.x + 100, c.y + 0.01f});
    EXPECT_NEAR(side(sticker), Dragon::kMinSide, 0.5f);
    lift();
    tw->frames(10);
    EXPECT_TRUE(tw->world->exists(sticker));
    // A new pinch starts from the sticker's size and turn as they are now.
    const Vec2 now = screenOf(sticker);
    fingers({now.x - 30, now.y}, {now.x + 30, now.y});
    fingers({now.x - 60, now.y}, {now.x + 60, now.y});
    EXPECT_NEAR(side(sticker), Dragon::kMinSide * 2, 0.5f);
    lift();
}

TEST_F(StickersTest, APressBringsAStickerToTheFrontAndAHeldOneShowsOverTheTrashCan) {
    const std::vector<ObjectRef> placed = placeAndReturn(3);
    EXPECT_LT(drawnAt(placed[0]), drawnAt(placed[2]));
    const Vec2 first = screenOf(placed[0]);
    // The pointer stays down until up() below, so the checks between see the sticker while it is
    // held. Its new place in front must come from the press alone, without any movement.
    tw->down(first.x, first.y);
    EXPECT_GT(drawnAt(placed[0]), drawnAt(placed[2])) << "pressed: in front";
    ObjectRef trash;
    for (ObjectRef r : tw->world->allObjects())
        if (const Object* o = tw->world->get(r); !o->isTemplate() && o->tag == "trash") trash = r;
    ASSERT_TRUE(tw->world->exists(trash));
    EXPECT_GT(drawnAt(placed[0]), drawnAt(trash)) << "held: over the trash can";
    tw->up();
    EXPECT_LT(drawnAt(placed[1]), drawnAt(trash)) << "resting stickers lie under the can";
    EXPECT_GT(drawnAt(placed[0]), drawnAt(placed[2])) << "and it stays in front";
}

TEST_F(StickersTest, StickersLieOverTheCharacterAndUnderEveryMenuAndPanel) {
    const std::vector<ObjectRef> placed = placeAndReturn(2);
    // The stickers placed before are looked at again with the sticker tab open, the time when the
    // tabs and the panel share the screen with them.
    tapObject("Titlepanel1Dress");
    tapObject("Backtab3");
    for (ObjectRef s : placed) {
        for (const char* under : {"Background", "head", "body", "hairback"})
            EXPECT_GT(drawnAt(s), drawnAt(tw->find(under))) << under;
        for (const char* over : {"Costab1", "Backtab1", "Dresspanel", "Menubar", "setpanel",
                                 "loadingpanel", "Custompanel"})
            EXPECT_LT(drawnAt(s), drawnAt(tw->find(over))) << over;
    }
}

TEST_F(StickersTest, HandlesOnTheLastTouchedStickerResizeTurnAndMirrorIt) {
    const std::vector<ObjectRef> placed = placeAndReturn(2);
    EXPECT_FALSE(active("Stickerturn")) << "nothing touched yet";
    const ObjectRef sticker = placed[0];
    const Vec2 c = screenOf(sticker);
    tw->tap(c.x, c.y);
    ASSERT_TRUE(active("Stickerturn"));
    ASSERT_TRUE(active("Stickermirror"));
    // The smaller side is measured, so each handle is at least 44 pixels both ways and can be hit
    // with a finger.
    for (const char* handle : {"Stickerturn", "Stickermirror"})
        EXPECT_GE(std::min(look(tw->find(handle)).sprite.width(),
                           look(tw->find(handle)).sprite.height()) *
                      look(tw->find(handle)).scale,
                  44)
            << handle;
    // The handles sit on the upper corners of a square as wide as the sticker's larger side,
    // turning on the right and mirroring on the left. For a side of 120 around (300, 500) they are
    // at (360, 440) and (240, 440).
    const float half = side(sticker) / 2;
    const Vec2 corner = screenOf(tw->find("Stickerturn"));
    EXPECT_NEAR(corner.x, c.x + half, 0.5f);
    EXPECT_NEAR(corner.y, c.y - half, 0.5f);
    EXPECT_NEAR(screenOf(tw->find("Stickermirror")).x, c.x - half, 0.5f);

    // Twice as far from the centre: twice the size; a quarter round: a quarter turn.
    tw->down(corner.x, corner.y);
    // The drag goes from (half, -half) to (2 half, -2 half) as seen from the centre: the direction
    // is the same and the distance doubles, so the side becomes 2 * 2 half.
    tw->move(c.x + 2 * half, c.y - 2 * half);
    EXPECT_NEAR(side(sticker), 4 * half, 0.5f);
    // From upper right to lower right at the same distance: a quarter turn clockwise, with the
    // size kept.
    tw->move(c.x + 2 * half, c.y + 2 * half);
    EXPECT_NEAR(look(sticker).angle, 90, 0.01f);
    tw->move(c.x + 5000, c.y + 5000);
    EXPECT_NEAR(side(sticker), Dragon::kMaxSide, 0.5f);
    tw->up();
    EXPECT_NEAR(screenOf(sticker).x, c.x, 0.01f) << "the sticker stays where it was";

    // The place is read only now, because the handles move with the sticker's size and the drag
    // has just changed that.
    const Vec2 mirror = screenOf(tw->find("Stickermirror"));
    tw->tap(mirror.x, mirror.y);
    EXPECT_TRUE(look(sticker).mirrored);
    tw->tap(mirror.x, mirror.y);
    EXPECT_FALSE(look(sticker).mirrored);

    // The handles go to the sticker touched next, and hide while dressing.
    tw->world->componentOn<Dragon>(sticker)->setLook(0.5f, 0, false); // out of the way
    const Vec2 other = screenOf(placed[1]);
    tw->tap(other.x, other.y);
    EXPECT_NEAR(screenOf(tw->find("Stickerturn")).x, other.x + side(placed[1]) / 2, 0.5f);
    tapObject("Titlepanel1Dress");
    tw->frames(1);
    EXPECT_FALSE(active("Stickerturn"));
    EXPECT_FALSE(active("Stickermirror"));
}

TEST_F(StickersTest, TheStateTellsEachStickersScaleTurnAndMirroring) {
    const ObjectRef sticker = placeAndReturn(1).front();
    // The arguments are scale, angle in degrees and mirroring. None has its resting value, so a
    // field that was left out or written with a default would show.
    tw->world->componentOn<Dragon>(sticker)->setLook(1.5f, -45, true);
    TempFolder folder{"dressup-sticker-state"};
    const std::string file = (folder.path / "state.json").string();
    std::string error;
    ASSERT_TRUE(writeState(*tw->world, file, error)) << error;
    const auto state = nlohmann::json::parse(std::ifstream(file));
    int found = 0;
    for (const auto& o : state["objects"])
        if (o["name"] == "Sticker template") {
            ++found;
            EXPECT_FLOAT_EQ(o["scale"].get<float>(), 1.5f);
            EXPECT_FLOAT_EQ(o["turn"].get<float>(), -45);
            EXPECT_TRUE(o["mirrored"].get<bool>());
        }
    // A placed sticker goes by the name of its template. Finding exactly one shows that the
    // template itself is not listed in the state.
    EXPECT_EQ(found, 1);
}

} // namespace
} // namespace dressup::testing
