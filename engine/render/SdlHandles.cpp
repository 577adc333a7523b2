/*
 * Frees SDL objects for the owning handles; defining this here lets the header forward-declare
 * SDL's types instead of including SDL.h.
 */
#include "engine/render/SdlHandles.h"

#include <SDL.h>

namespace nv {

void SdlDeleter::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
void SdlDeleter::operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
void SdlDeleter::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
void SdlDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

} // namespace nv
