#pragma once
// A 720 x 1280 offscreen screen with a renderer of its own, for tests that
// compare what frames draw.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/video/renderer.h"

namespace dressup::testing {

// An offscreen screen; through a target, it is drawn into a texture first, as a
// window's frame is.
struct Screen {
    explicit Screen(bool throughTarget = false) {
        if (!throughTarget) return;
        target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   kScreenWidth, kScreenHeight);
        SDL_SetRenderTarget(sdl, target);
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* target = nullptr;
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>(sdl);
    ~Screen() {
        renderer.reset();
        if (target) SDL_DestroyTexture(target);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    std::vector<std::uint32_t> pixels() const {
        std::vector<std::uint32_t> p(std::size_t(kScreenWidth) * kScreenHeight);
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, p.data(), kScreenWidth * 4);
        return p;
    }
    // How many pixels differ from another screen, and where the first one is.
    int differing(const Screen& other, int& firstX, int& firstY) const {
        const std::vector<std::uint32_t> a = pixels(), b = other.pixels();
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && n++ == 0)
                firstX = int(i % kScreenWidth), firstY = int(i / kScreenWidth);
        return n;
    }
};

} // namespace dressup::testing
