// The smallest Emscripten page that shows a frame: fills its canvas in the first animation frame
// and stamps the time, the baseline of the page figures (built by scripts/figures.sh).
#include <emscripten.h>
#include <emscripten/html5.h>

namespace {

EM_BOOL Frame(double, void*) {
    EM_ASM({
        const c = document.getElementById('game');
        const ctx = c.getContext('2d', {alpha : false});
        c.width = c.clientWidth * (window.devicePixelRatio || 1);
        c.height = c.clientHeight * (window.devicePixelRatio || 1);
        ctx.fillStyle = '#3b2f2a';
        ctx.fillRect(0, 0, c.width, c.height);
        window.firstDrawMs = performance.now();
    });
    return EM_FALSE;
}

}  // namespace

int main() {
    emscripten_request_animation_frame(Frame, nullptr);
    return 0;
}
