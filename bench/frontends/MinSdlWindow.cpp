// The smallest SDL2 program that shows a frame: the baseline of the desktop start-up figures.
//   min_sdl_window [SECONDS] [software|gl]  (the renderer the game picked, so both draw alike)
#include <SDL.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const Uint32 seconds = argc > 1 ? static_cast<Uint32>(std::atoi(argv[1])) : 2;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 3;
    }
    SDL_Window* w = SDL_CreateWindow("min", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 450,
                                     800, SDL_WINDOW_RESIZABLE);
    const bool software = argc > 2 && std::strcmp(argv[2], "software") == 0;
    if (software) {
        // As the game does: otherwise SDL presents a software window through GL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    SDL_Renderer* r =
        w ? SDL_CreateRenderer(w, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED)
          : nullptr;
    if (!r) {
        return 3;
    }
    SDL_SetRenderDrawColor(r, 59, 47, 42, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    // Stay up like a game would, answering events, then quit.
    const Uint32 end = SDL_GetTicks() + seconds * 1000;
    SDL_Event e;
    while (!SDL_TICKS_PASSED(SDL_GetTicks(), end)) {
        if (SDL_WaitEventTimeout(&e, 50) && e.type == SDL_QUIT) {
            break;
        }
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
