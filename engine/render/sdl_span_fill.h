#pragma once
// Opaque untextured triangles filled straight into a 32-bit surface, lighting the pixels SDL's
// software driver would: corners cut to whole pixels, pixel centres sampled, the top-left rule
// for shared edges and colours interpolated with the same whole numbers. SDL walks every pixel
// of a triangle's box and tests it; here each row's run of pixels inside is worked out from the
// three edges, and only those pixels are visited.
#include <SDL2/SDL.h>

namespace flail::sdl {

// Whether opaque shapes can be filled by spanFill on this renderer's target now: a surface
// of 32-bit pixels, the draw blend mode none.
bool spanFillable(SDL_Renderer* renderer, SDL_Surface* target);
// The triangles v[idx[0..2]], v[idx[3..5]] ... (count indices) filled into `target`, after what
// SDL still holds for it.
void spanFill(SDL_Renderer* renderer, SDL_Surface* target, const SDL_Vertex* v, const int* idx, int count);

}  // namespace flail::sdl
