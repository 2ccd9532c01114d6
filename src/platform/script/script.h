#pragma once
// The script driver's language: one command a line, '#' starts a comment.
//
//   frames N          advance N frames (60 a second of simulated real time)
//   wait S            advance S seconds of real time
//   tap X Y           pointer down at logical (X, Y) for one frame, then up
//   down X Y | move X Y | up     one frame each, for drags
//   wheel X Y N [shift]   the pointer at (X, Y) and the wheel turned N notches
//                     (up positive), Shift held if asked, for one frame
//   fingers X1 Y1 X2 Y2   two fingers on a touch screen at these points for one
//                     frame (the first comes down where the pointer does)
//   lift              both fingers up, for one frame
//   click NAME        tap the centre of the object NAME (active in the hierarchy)
//   call TYPE OP [ARG]   call a public operation of the first TYPE component;
//                     ARG is an integer, or a text (quote it to keep spaces)
//   ad OUTCOME        the advertising service's answer to the next load and show
//   shot FILE         write the frame as a 720 x 1280 PNG
//   state FILE        write the scene, time scale and preferences as JSON
//   key NAME          a key press (escape, f11)
//
// Parsing checks every line; an error names the line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dressup {

struct ScriptCommand {
    enum class Kind {
        Frames,
        Wait,
        Tap,
        Down,
        Move,
        Up,
        Wheel,
        Fingers,
        Lift,
        Click,
        Call,
        Ad,
        Shot,
        State,
        Key
    };
    Kind kind = Kind::Frames;
    int line = 0;
    std::int64_t frames = 0;
    double seconds = 0;
    float x = 0, y = 0;
    float x2 = 0, y2 = 0; // the second finger
    float notches = 0;    // the wheel
    bool shift = false;
    std::string name;      // click target, call type, ad outcome, file, key
    std::string operation; // call
    std::variant<std::monostate, std::int32_t, std::string> arg;
};

// Returns false and sets error ("line N: ...") on the first bad line.
bool parseScript(std::string_view text, std::vector<ScriptCommand>& out, std::string& error);

} // namespace dressup
