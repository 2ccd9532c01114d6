#pragma once
// PNG files read into and written from SDL surfaces, with libpng.
//
// Every picture the game ships is a PNG: libpng alone reads them, where an
// image library for every format would bring a dozen more libraries to open at
// each start. Pixels come out straight in the renderer's format (ARGB8888),
// without a copy to convert them.
#include <SDL.h>

#include <cstddef>
#include <optional>
#include <string>

namespace dressup {

// Bounds far above the game's own pictures (720 x 1280 at most), short of a
// file that claims a picture of gigabytes.
inline constexpr std::size_t kMaxPngBytes = 64u << 20;
inline constexpr unsigned kMaxPngSide = 8192;

// The picture as a new ARGB8888 surface (straight alpha), or null with why. Only
// a regular file is read (never a FIFO or a device), and none beyond the bounds.
SDL_Surface* readPng(const std::string& path, std::string& why);

// The surface with its alpha as the bytes of a PNG file; nullopt with why. The
// bytes are made in memory so that whoever writes them chooses how the file is
// created.
std::optional<std::string> encodePng(SDL_Surface* surface, std::string& why);

} // namespace dressup
