-- The peer's window: the game's 720 x 1280 portrait screen, without vsync so
-- that a frame's time is its own work, and only the modules the screen needs.
function love.conf(t)
    t.identity = "dressup-peer"
    t.version = "11.4"
    t.console = false
    t.window.title = "dressup peer"
    t.window.width = 720
    t.window.height = 1280
    t.window.resizable = true
    t.window.vsync = 0
    t.window.highdpi = true
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
    t.modules.video = false
    t.modules.touch = false
    t.modules.thread = false
end
