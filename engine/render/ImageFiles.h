#pragma once

#include <SDL.h>

#include <filesystem>

namespace nv::ImageFiles {

// Picture files through SDL_image, opened at the first picture read or written rather than with
// the process: a start draws none, and the library brings the decoders of six formats (TIFF,
// WebP, JPEG, ...) that would otherwise be loaded before main.

// The picture as a new surface, or null with SDL_GetError() telling why (as IMG_Load).
SDL_Surface* Load(const std::filesystem::path& file);
// Writes `surface` as PNG; 0, or -1 with SDL_GetError() telling why (as IMG_SavePNG).
int SavePng(SDL_Surface* surface, const std::filesystem::path& file);

} // namespace nv::ImageFiles
