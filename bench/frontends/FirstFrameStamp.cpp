// LD_PRELOAD probe: writes the CLOCK_MONOTONIC time of the first SDL_RenderPresent to the file
// named by QM_FIRST_FRAME_OUT, so the figures see every program's first frame the same way.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void SDL_RenderPresent(void* renderer) {
    using Present = void (*)(void*);
    static Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static bool stamped = false;
    real(renderer);
    if (stamped) {
        return;
    }
    stamped = true;
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    if (const char* out = std::getenv("QM_FIRST_FRAME_OUT")) {
        if (std::FILE* f = std::fopen(out, "w")) {
            std::fprintf(f, "%lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
            std::fclose(f);
        }
    }
}
