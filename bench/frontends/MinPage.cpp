// The smallest Emscripten page that shows a frame: fills its canvas in the first animation frame
// and stamps the time, and answers a touch by filling a square in the next frame; the baseline of
// the page figures (built by scripts/figures.sh).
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

EM_BOOL Fill(double, void*) {
    EM_ASM({
        const ctx = document.getElementById('game').getContext('2d');
        window.tapsFilled = (window.tapsFilled || 0) + 1;
        ctx.fillStyle = window.tapsFilled % 2 ? '#f3ead8' : '#3b2f2a';
        ctx.fillRect(100, 100, 120, 120);
    });
    return EM_FALSE;
}

EM_BOOL Touch(int, const EmscriptenTouchEvent*, void*) {
    emscripten_request_animation_frame(Fill, nullptr);
    return EM_TRUE;
}

}  // namespace

int main() {
    emscripten_set_touchend_callback("#game", nullptr, EM_TRUE, Touch);
    emscripten_request_animation_frame(Frame, nullptr);
    return 0;
}
