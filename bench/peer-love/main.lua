-- The dress-up screen's still picture written as a LÖVE 11 program, the peer
-- the game's start and frame times are compared with.
--
-- It draws what the game's dressing screen shows with the dress category open:
-- the background, the three character layers, the dressing panel, one page of
-- 40 item buttons with their pictures (fitted into 86 x 64 cells) and twenty
-- labels in the game's Hangul font, from the game's own built pictures.
--
-- Usage: love bench/peer-love RES LOG [FRAMES]
--   RES     the build's res/ folder
--   LOG     where the times go, as the game's bench log: firstFrameSeconds
--           from $DRESSUP_T0_NS (a CLOCK_MONOTONIC stamp taken before the
--           process started) to the first presented frame, and frameSeconds,
--           the update + draw + present time of every frame
--   FRAMES  frames to draw before quitting (default 300)
local ffi = require("ffi")
ffi.cdef [[
typedef struct { long tv_sec; long tv_nsec; } dressup_timespec;
int clock_gettime(int clock, dressup_timespec* out);
]]
local stamp = ffi.new("dressup_timespec")
local function monotonicSeconds()
    ffi.C.clock_gettime(1, stamp) -- CLOCK_MONOTONIC
    return tonumber(stamp.tv_sec) + tonumber(stamp.tv_nsec) / 1e9
end

local res, logPath, frameCount
local background, panel, layers, buttons, labels = nil, nil, {}, {}, {}

-- Pictures are read from outside the game folder, as the game reads them.
local function fileData(path)
    local f = assert(io.open(path, "rb"), "cannot read " .. path)
    local bytes = f:read("*a")
    f:close()
    return love.filesystem.newFileData(bytes, path)
end

local function image(name)
    return love.graphics.newImage(love.image.newImageData(fileData(res .. "/" .. name .. ".png")))
end

-- The category tab labels of the game, Korean as at start.
local kLabels = {
    "얼굴", "드레스", "잠옷", "뒷머리", "운동복", "일체형 슈트", "차이나 드레스", "웨딩 드레스",
    "앞치마", "마법 소녀", "교복", "수녀복", "치어 리더", "연구복", "제복", "종업원",
    "정장", "블루머", "무녀", "간호사",
}

function love.load(args)
    res, logPath, frameCount = args[1], args[2], tonumber(args[3] or "300")
    assert(res and logPath, "usage: love bench/peer-love RES LOG [FRAMES]")
    background = image("back/1")
    panel = image("ui/panel")
    for _, name in ipairs({ "tuming", "body/1", "head/1" }) do
        layers[#layers + 1] = image(name)
    end
    for k = 0, 39 do
        local picture = image("thumb/body/" .. (k + 1))
        local cellX, cellY = 4 + k % 8 * 89, 940 + math.floor(k / 8) * 67
        local s = math.min(86 / picture:getWidth(), 64 / picture:getHeight())
        buttons[#buttons + 1] = {
            picture = picture,
            s = s,
            x = cellX + (86 - picture:getWidth() * s) / 2,
            y = cellY + (64 - picture:getHeight() * s) / 2,
        }
    end
    local font = love.graphics.newFont(fileData("/usr/share/fonts/truetype/nanum/NanumGothic.ttf"), 17)
    for i, text in ipairs(kLabels) do
        local column, row = (i - 1) % 2, math.floor((i - 1) / 2)
        labels[#labels + 1] = {
            text = love.graphics.newText(font, text),
            x = column == 0 and 8 or 590,
            y = 120 + row * 70,
        }
    end
end

function love.draw()
    love.graphics.clear(250 / 255, 240 / 255, 245 / 255)
    love.graphics.setColor(1, 1, 1, 1)
    love.graphics.draw(background, 0, 0, 0, 720 / background:getWidth(), 1280 / background:getHeight())
    for _, layer in ipairs(layers) do
        love.graphics.draw(layer, 360 - layer:getWidth() / 2, 526 - layer:getHeight() / 2)
    end
    love.graphics.draw(panel, 0, 838, 0, 720 / panel:getWidth(), 442 / panel:getHeight())
    for _, b in ipairs(buttons) do
        love.graphics.draw(b.picture, b.x, b.y, 0, b.s, b.s)
    end
    love.graphics.setColor(0.36, 0.17, 0.32, 1)
    for _, l in ipairs(labels) do
        love.graphics.draw(l.text, l.x, l.y)
    end
end

local function writeLog(first, frames)
    local parts = {}
    for i, t in ipairs(frames) do
        parts[i] = string.format("%.9f", t)
    end
    local f = assert(io.open(logPath, "w"))
    f:write(string.format('{"firstFrameSeconds": %.9f, "frameSeconds": [%s]}\n', first,
        table.concat(parts, ", ")))
    f:close()
end

function love.update() end

function love.run()
    love.load(love.arg.parseGameArguments(arg))
    local t0 = tonumber(os.getenv("DRESSUP_T0_NS") or "")
    local frames, first = {}, 0
    love.timer.step()
    return function()
        love.event.pump()
        for name in love.event.poll() do
            if name == "quit" then return 0 end
        end
        local start = monotonicSeconds()
        love.update(love.timer.step())
        love.graphics.origin()
        love.draw()
        love.graphics.present()
        local now = monotonicSeconds()
        frames[#frames + 1] = now - start
        if #frames == 1 and t0 then first = now - t0 / 1e9 end
        if #frames >= frameCount then
            writeLog(first, frames)
            return 0
        end
    end
end
