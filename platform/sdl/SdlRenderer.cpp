// Draw-list rendering for the desktop: shapes tessellated per draw so they stay sharp at any zoom.
#include "platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/Log.h"

namespace qm::sdl {

namespace {

// Turns a draw list into SDL calls. Draw either paints the whole list or keeps a picture in
// target_, repaints only the damaged rectangles there and copies it to the window. Shapes become
// outlines and then triangles gathered in verts_, which Flush sends in one batch. Text is copied
// as a texture at once, so it flushes first to keep the paint order. Fonts and rendered strings
// are cached by pixel size.
constexpr float kPi = 3.14159265358979f;
// Rendered strings kept beyond this are dropped once they go this many frames unused: a frame
// drawn in pieces draws only some of the texts still on screen.
constexpr std::size_t kTextCacheSoftLimit = 512;
constexpr std::uint64_t kTextCacheFrames = 30;
// Triangles take only the pixels whose centres they cover (the software rasteriser at half a
// pixel's precision): a ring thinner than this loses runs of its outline, so a line of whole
// pixels is drawn along its middle too.
constexpr float kWholeStroke = 3.0f;

SDL_Color ToSdl(Color32 c) {
    return {c.r, c.g, c.b, c.a};
}

Color32 Multiply(Color32 a, Color32 b) {
    // Adding 127 rounds to the nearest value, and 255 leaves the other factor as it was: 200 * 255
    // + 127 over 255 is 200.
    auto m = [](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>((static_cast<int>(x) * static_cast<int>(y) + 127) / 255);
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Segments for a quarter arc: enough that the polygon looks round at its pixel size.
int ArcSegments(float radiusPx) {
    // A radius of 10 gives 5 segments; a radius of 100 would give 50 and is held at 24.
    return std::clamp(static_cast<int>(std::ceil(radiusPx * 0.5f)), 2, 24);
}

}  // namespace

// A negative width or height is folded into a positive box first, and the radius is cut to half
// the shorter side. Below half a pixel the result is four plain corners, otherwise 4 * (segments +
// 1) points, so a radius of 10 gives 24. Two outlines of different radii may therefore differ in
// length, which callers must test before pairing them in FillRing.
std::vector<SDL_FPoint> RoundRectOutline(SDL_FRect r, float radius) {
    float w = std::fabs(r.w);
    float h = std::fabs(r.h);
    float x0 = std::min(r.x, r.x + r.w);
    float y0 = std::min(r.y, r.y + r.h);
    float rad = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
    std::vector<SDL_FPoint> pts;
    if (rad < 0.5f) {
        return {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
    }
    int seg = ArcSegments(rad);
    // Corner centres, starting at the top-left and going clockwise (y down).
    const SDL_FPoint centres[4] = {{x0 + rad, y0 + rad},
                                   {x0 + w - rad, y0 + rad},
                                   {x0 + w - rad, y0 + h - rad},
                                   {x0 + rad, y0 + h - rad}};
    // Pi points left, and with y down a growing angle turns clockwise, so the first arc runs from
    // the left side to the top. Both ends of each arc are included; the straight sides are simply
    // the step from one arc's last point to the next arc's first.
    for (int k = 0; k < 4; ++k) {
        float start = kPi + static_cast<float>(k) * kPi * 0.5f;
        for (int i = 0; i <= seg; ++i) {
            float a = start + static_cast<float>(i) / static_cast<float>(seg) * kPi * 0.5f;
            pts.push_back({centres[k].x + std::cos(a) * rad, centres[k].y + std::sin(a) * rad});
        }
    }
    return pts;
}

// A larger half-axis of 20 pixels gives 30 points. The lower bound keeps tiny ellipses round, the
// upper one limits the vertices of huge ones.
int EllipsePoints(SDL_FRect r) {
    const float rmax = std::max(std::fabs(r.w), std::fabs(r.h)) * 0.5f;
    return std::clamp(static_cast<int>(std::ceil(rmax * 1.5f)), 12, 128);
}

// n points round the ellipse; a ring's two outlines must share n (FillRing pairs them up).
std::vector<SDL_FPoint> EllipseOutline(SDL_FRect r, int n) {
    float rx = std::fabs(r.w) * 0.5f;
    float ry = std::fabs(r.h) * 0.5f;
    float cx = r.x + r.w * 0.5f;
    float cy = r.y + r.h * 0.5f;
    std::vector<SDL_FPoint> pts;
    pts.reserve(static_cast<std::size_t>(n));
    // The starting point is not repeated at the end; the functions that use the outline wrap round
    // to it.
    for (int i = 0; i < n; ++i) {
        float a = static_cast<float>(i) / static_cast<float>(n) * 2 * kPi;
        pts.push_back({cx + std::cos(a) * rx, cy + std::sin(a) * ry});
    }
    return pts;
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string fontFile)
    : renderer_(renderer), fontFile_(std::move(fontFile)) {
    // Blending is the resting state: untextured geometry follows this mode, so translucent shapes
    // depend on it. Draw switches it off for a piece's background and must put it back.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() = default;

TTF_Font* SdlRenderer::FontAt(int px) const {
    if (fontFile_.empty()) {
        return nullptr;
    }
    px = std::clamp(px, 1, 1000);
    auto it = fonts_.find(px);
    if (it != fonts_.end()) {
        return it->second.get();
    }
    FontPtr f(TTF_OpenFont(fontFile_.c_str(), px));
    if (!f) {
        Log::Error(std::string("font: cannot open ") + fontFile_ + ": " + TTF_GetError());
    }
    TTF_Font* raw = f.get();
    // A failed open is stored as null too, so the error is logged once per size and later calls
    // return null without trying the file again. fonts_ owns the font; callers only borrow it.
    fonts_.emplace(px, std::move(f));
    return raw;
}

// Measures at the rounded size and scales the result: at 12.4 px the font opens at 12, and a
// measured 60 becomes 62. With no usable font, or when measuring fails, fallback_ answers instead.
float SdlRenderer::Width(std::string_view text, float fontPx) const {
    TTF_Font* f = FontAt(static_cast<int>(std::lround(fontPx)));
    if (!f || text.empty()) {
        return f ? 0.0f : fallback_.Width(text, fontPx);
    }
    int w = 0;
    int h = 0;
    // SDL_ttf needs a terminated string, which a view does not promise.
    std::string s(text);
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) {
        return fallback_.Width(text, fontPx);
    }
    // The font is opened at whole pixel sizes; scale to the exact size asked for.
    return static_cast<float>(w) * fontPx / std::max(1.0f, std::round(fontPx));
}

SdlRenderer::CachedText* SdlRenderer::TextTexture(const std::string& text, int px) {
    // The separator keeps size and text apart: without it, size 12 with "3a" and size 123 with "a"
    // would share a key.
    std::string key = std::to_string(px) + '\x1f' + text;
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        // A hit renews the stamp, even for an entry without a texture, so strings in use survive
        // the trimming at the end of Draw.
        it->second.lastFrame = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    CachedText entry;
    entry.lastFrame = frame_;
    if (TTF_Font* f = FontAt(px)) {
        // Rendered white once; each draw tints it with the colour wanted.
        SurfacePtr s(TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255}));
        if (s) {
            entry.texture.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
            entry.w = s->w;
            entry.h = s->h;
            if (entry.texture) {
                SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
            }
        }
    }
    // Failures are stored as well, so a string that could not be rendered is not tried again each
    // frame. The pointer returned belongs to texts_ and must not be kept past the current draw.
    auto [pos, inserted] = texts_.emplace(std::move(key), std::move(entry));
    (void)inserted;
    return pos->second.texture ? &pos->second : nullptr;
}

void SdlRenderer::DrawTextBox(const std::string& text, float fontPx, Color32 c, SDL_FRect box,
                              TextAlign align) {
    if (text.empty() || c.a == 0 || fontPx < 1) {
        return;
    }
    Flush();
    CachedText* t = TextTexture(text, static_cast<int>(std::lround(fontPx)));
    if (!t) {
        return;
    }
    float x = box.x;
    float y = box.y;
    auto w = static_cast<float>(t->w);
    auto h = static_cast<float>(t->h);
    // Text wider than its box is not cut: centred, 120 pixels in a box of 100 start 10 to the left
    // of it. The remaining alignments keep the box's left and top edges.
    if (align.h == HAlign::Center) {
        x += (box.w - w) * 0.5f;
    } else if (align.h == HAlign::Right) {
        x += box.w - w;
    }
    if (align.v == VAlign::Middle) {
        y += (box.h - h) * 0.5f;
    } else if (align.v == VAlign::Bottom) {
        y += box.h - h;
    }
    // The tint stays on the cached texture, which other draws of the same string share, so it has
    // to be set before every copy.
    SDL_SetTextureColorMod(t->texture.get(), c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->texture.get(), c.a);
    // Whole pixels keep the glyphs sharp.
    SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), t->w, t->h};
    SDL_RenderCopy(renderer_, t->texture.get(), nullptr, &dst);
}

void SdlRenderer::FillPolygon(const std::vector<SDL_FPoint>& pts, Color32 c) {
    if (pts.size() < 3 || c.a == 0) {
        return;
    }
    SDL_Color col = ToSdl(c);
    // Outlines here are convex: a fan from the centroid.
    SDL_FPoint mid{0, 0};
    for (auto p : pts) {
        mid.x += p.x;
        mid.y += p.y;
    }
    mid.x /= static_cast<float>(pts.size());
    mid.y /= static_cast<float>(pts.size());
    // Each edge makes one triangle with the centre, and the modulo supplies the closing edge. A
    // plain box gives 12 vertices.
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const SDL_FPoint& a = pts[i];
        const SDL_FPoint& b = pts[(i + 1) % pts.size()];
        verts_.push_back({mid, col, {0, 0}});
        verts_.push_back({a, col, {0, 0}});
        verts_.push_back({b, col, {0, 0}});
    }
}

// Point i of one outline is joined to point i of the other, two triangles per step, leaving the
// middle untouched. Outlines of different lengths draw nothing, so callers that cannot promise
// equal counts need another path.
void SdlRenderer::FillRing(const std::vector<SDL_FPoint>& outer,
                           const std::vector<SDL_FPoint>& inner, Color32 c) {
    if (outer.size() != inner.size() || outer.size() < 3 || c.a == 0) {
        return;
    }
    SDL_Color col = ToSdl(c);
    for (std::size_t i = 0; i < outer.size(); ++i) {
        std::size_t j = (i + 1) % outer.size();
        verts_.push_back({outer[i], col, {0, 0}});
        verts_.push_back({outer[j], col, {0, 0}});
        verts_.push_back({inner[i], col, {0, 0}});
        verts_.push_back({inner[i], col, {0, 0}});
        verts_.push_back({outer[j], col, {0, 0}});
        verts_.push_back({inner[j], col, {0, 0}});
    }
}

void SdlRenderer::Thick(const std::vector<SDL_FPoint>& pts, bool closed, float width, Color32 c) {
    if (pts.size() < 2 || c.a == 0) {
        return;
    }
    SDL_Color col = ToSdl(c);
    // Half a pixel on each side is the least, so a line scaled down very far is still one pixel
    // wide.
    float half = std::max(0.5f, width * 0.5f);
    // Four points make four segments when closed and three when open.
    std::size_t n = closed ? pts.size() : pts.size() - 1;
    for (std::size_t i = 0; i < n; ++i) {
        SDL_FPoint a = pts[i];
        SDL_FPoint b = pts[(i + 1) % pts.size()];
        float dx = b.x - a.x;
        float dy = b.y - a.y;
        float len = std::sqrt(dx * dx + dy * dy);
        // Coinciding points have no direction and would divide by zero below. They do occur, for
        // instance where two arcs meet because the radius is half the side.
        if (len < 1e-4f) {
            continue;
        }
        // The direction turned by a quarter and scaled to half the width: from (0,0) to (10,0) at
        // width 4 it is (0,2), so the quad spans y from -2 to 2.
        float nx = -dy / len * half;
        float ny = dx / len * half;
        SDL_FPoint q[4] = {
            {a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
        for (int k : {0, 1, 2, 0, 2, 3}) {
            verts_.push_back({q[k], col, {0, 0}});
        }
    }
    // Round joints so thick strokes have no notches at their corners.
    if (half > 1.5f) {
        for (auto p : pts) {
            const SDL_FRect dot{p.x - half, p.y - half, half * 2, half * 2};
            FillPolygon(EllipseOutline(dot, EllipsePoints(dot)), c);
        }
    }
}

void SdlRenderer::PixelPath(const std::vector<SDL_FPoint>& pts, Color32 c) {
    if (pts.size() < 2 || c.a == 0) {
        return;
    }
    // The pixels the closed path passes through, walked in steps of at most half a pixel so that
    // neighbours touch; runs along a row or a column become one pixel-aligned rectangle, whose
    // whole-pixel corners every rasteriser fills exactly.
    SDL_Color col = ToSdl(c);
    // Both ends are inclusive pixel positions. A row has equal y values, a column equal x values,
    // and a single pixel both, so it can still grow either way.
    struct Run {
        int x0, y0, x1, y1;
    };
    std::vector<Run> runs;
    auto visit = [&runs](int x, int y) {
        if (!runs.empty()) {
            Run& r = runs.back();
            // A pixel joins the last run only if it touches it and lies on its line. (3,5), (4,5),
            // (5,5) make one run; (5,6) then starts another. Visiting the same pixel twice in a
            // row changes nothing.
            if (x >= r.x0 - 1 && x <= r.x1 + 1 && y >= r.y0 - 1 && y <= r.y1 + 1 &&
                ((r.y0 == r.y1 && y == r.y0) || (r.x0 == r.x1 && x == r.x0))) {
                r = {std::min(r.x0, x), std::min(r.y0, y), std::max(r.x1, x), std::max(r.y1, y)};
                return;
            }
        }
        runs.push_back({x, y, x, y});
    };
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const SDL_FPoint a = pts[i];
        const SDL_FPoint b = pts[(i + 1) % pts.size()];
        const float len = std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
        // The longer axis sets the count: 3 pixels take 6 steps. One step is the least, so
        // coinciding points still mark their pixel. A segment's end is left to the next segment's
        // start.
        const int steps = std::max(1, static_cast<int>(std::ceil(len * 2)));
        for (int k = 0; k < steps; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(steps);
            visit(static_cast<int>(std::floor(a.x + (b.x - a.x) * t)),
                  static_cast<int>(std::floor(a.y + (b.y - a.y) * t)));
        }
    }
    for (const Run& r : runs) {
        const auto x0 = static_cast<float>(r.x0), y0 = static_cast<float>(r.y0);
        // Adding 1 turns the last pixel into its far edge: a run from 3 to 5 becomes a rectangle
        // from 3 to 6, three pixels wide.
        const auto x1 = static_cast<float>(r.x1 + 1), y1 = static_cast<float>(r.y1 + 1);
        const SDL_FPoint q[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int k : {0, 1, 2, 0, 2, 3}) {
            verts_.push_back({q[k], col, {0, 0}});
        }
    }
}

// Queued triangles are drawn with the target and clip in force at this call, not those at the time
// they were queued, so it must run before either changes.
void SdlRenderer::Flush() {
    if (verts_.empty()) {
        return;
    }
    SDL_RenderGeometry(renderer_, nullptr, verts_.data(), static_cast<int>(verts_.size()), nullptr,
                       0);
    verts_.clear();
}

// Switching off frees the texture and marks the picture as unusable, so switching on again begins
// with a whole draw.
void SdlRenderer::SetKeepPicture(bool keep) {
    keep_ = keep;
    if (!keep) {
        target_.reset();
        valid_ = false;
    }
}

// Without a lost device the texture can be reused and only its content is distrusted. With one,
// the renderer's textures are gone, cached strings included; fonts live outside the renderer and
// stay.
void SdlRenderer::Invalidate(bool deviceLost) {
    valid_ = false;
    if (deviceLost) {
        target_.reset();
        texts_.clear();
    }
}

bool SdlRenderer::KeepTarget(int w, int h) {
    if (target_ && targetW_ == w && targetH_ == h) {
        return true;
    }
    // A new texture has no defined content, so the picture is marked invalid before any attempt to
    // create one.
    target_.reset();
    valid_ = false;
    // The window's own format: the copy is a plain one, and the software renderer's blending
    // rounds the same in the texture as in the window (it does not across formats).
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (SDL_Window* win = SDL_RenderGetWindow(renderer_)) {
        Uint32 f = SDL_GetWindowPixelFormat(win);
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
            if (SDL_Surface* s = SDL_GetWindowSurface(win)) {
                f = s->format->format;  // what the renderer draws into
            }
        }
        if (f != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_INDEXED(f) &&
            SDL_BITSPERPIXEL(f) == 32) {
            format = f;
        }
    }
    for (Uint32 fmt : {format, Uint32{SDL_PIXELFORMAT_ARGB8888}}) {
        target_.reset(SDL_CreateTexture(renderer_, fmt, SDL_TEXTUREACCESS_TARGET, w, h));
        if (target_) {
            break;
        }
    }
    if (!target_) {
        Log::Info(std::string("renderer: every frame drawn whole (no kept picture: ") +
                  SDL_GetError() + ")");
        // Turning keep_ off stops later frames from trying again and logging again, until
        // SetKeepPicture(true) is called.
        keep_ = false;
        return false;
    }
    // The copy to the window must replace its pixels, whatever alpha the picture holds.
    SDL_SetTextureBlendMode(target_.get(), SDL_BLENDMODE_NONE);
    targetW_ = w;
    targetH_ = h;
    return true;
}

void SdlRenderer::Draw(const DrawList& list) {
    // Counting starts before any drawing, because cached strings are stamped with this number.
    ++frame_;
    int outW = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH_);
    const Color32 clear = list.clearColor;
    // The first frame is drawn whole anyway: straight to the window, so the start waits for no
    // texture; the picture is kept from the next one on.
    if (!keep_ || frame_ == 1 || outW <= 0 || outH_ <= 0 || !KeepTarget(outW, outH_)) {
        // This branch leaves last_ and valid_ alone, as they describe the kept picture and not the
        // window.
        DrawWhole(list);
    } else {
        // Unset means draw everything; an empty vector means nothing changed, so only the copy to
        // the window below is needed.
        std::optional<std::vector<Rect>> damage;
        // A list laid out for another size (a resize on its way) is drawn whole.
        if (valid_ && list.width == outW && list.height == outH_) {
            damage = list == last_ ? std::vector<Rect>{} : damage_.Between(last_, list);
        }
        SDL_SetRenderTarget(renderer_, target_.get());
        if (!damage) {
            DrawWhole(list);
        } else {
            const auto H = static_cast<float>(outH_);
            for (const Rect& r : *damage) {
                // Whole pixels already; y flips to SDL's top-left origin.
                const SDL_Rect clip{static_cast<int>(r.x), static_cast<int>(H - r.y - r.h),
                                    static_cast<int>(r.w), static_cast<int>(r.h)};
                SDL_RenderSetClipRect(renderer_, &clip);
                // A clear ignores the clip: the piece is filled with the clear colour instead.
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
                SDL_RenderFillRect(renderer_, &clip);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                for (std::size_t i = 0; i < list.items.size(); ++i) {
                    // Touches is reached only after Between has run for this same list, since an
                    // unchanged list yields no rectangles to loop over. Item indexes therefore
                    // refer to the current list.
                    if (damage_.Touches(i, r)) {
                        DrawItemOn(list.items[i]);
                    }
                }
                // Each piece is sent before the next clip is set; otherwise its triangles would be
                // cut to the wrong rectangle.
                Flush();
            }
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        // The window is copied to on every frame, changed or not, since its buffer need not keep
        // its content after being shown.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, target_.get(), nullptr, nullptr);
        // last_ must describe exactly what target_ holds, because the next frame's damage is
        // measured from it. An equal list saves the copy.
        if (!valid_ || !(list == last_)) {
            last_ = list;
        }
        valid_ = true;
    }
    // Runs after all drawing, when no cached entry is in use. A stamp is never ahead of frame_, so
    // the difference cannot wrap: a string last used in frame 100 can go from frame 131 on. The
    // cache may stay above the limit while its strings are recent.
    if (texts_.size() > kTextCacheSoftLimit) {
        std::erase_if(texts_, [this](const auto& kv) {
            return frame_ - kv.second.lastFrame > kTextCacheFrames;
        });
    }
}

// Clears the current target to the list's clear colour and draws every item.
void SdlRenderer::DrawWhole(const DrawList& list) {
    const Color32 clear = list.clearColor;
    // Opaque whatever alpha the list's colour carries, the same as the background of a damaged
    // piece, so both ways of drawing agree.
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
    for (const DrawItem& item : list.items) {
        DrawItemOn(item);
    }
    // Must come before returning, as Draw switches the render target back afterwards.
    Flush();
    ++whole_;
}

void SdlRenderer::DrawItemOn(const DrawItem& item) {
    // Screen rectangles are bottom-left based with y up; SDL's are top-left based with y down.
    const auto H = static_cast<float>(outH_);
    // With a height of 600, a rectangle at y 100 and 50 high starts at 450 from the top.
    auto flip = [H](const Rect& r) { return SDL_FRect{r.x, H - r.y - r.h, r.w, r.h}; };
    if (const auto* rect = std::get_if<DrawRect>(&item)) {
        SDL_FRect r = flip(rect->rect);
        auto outer = RoundRectOutline(r, rect->radius);
        if (rect->strokeWidth <= 0) {
            FillPolygon(outer, rect->color);
        } else {
            float sw = rect->strokeWidth;
            SDL_FRect in{r.x + sw, r.y + sw, r.w - 2 * sw, r.h - 2 * sw};
            auto inner = RoundRectOutline(in, std::max(0.0f, rect->radius - sw));
            // Square corners always pair, with four points each. A radius of 10 with a stroke of 4
            // gives 24 points outside and 16 inside, which cannot pair, so the stroke is drawn as
            // a line.
            if (inner.size() == outer.size()) {
                FillRing(outer, inner, rect->color);
            } else {
                // Repeating the first point closes the path, which is why Thick is told it is
                // open.
                outer.push_back(outer.front());
                Thick(outer, false, sw, rect->color);
            }
            if (sw < kWholeStroke) {
                // The ring lies inside the rectangle's edge, so its middle runs half a stroke in,
                // with the radius reduced to match.
                SDL_FRect mid{r.x + sw * 0.5f, r.y + sw * 0.5f, r.w - sw, r.h - sw};
                PixelPath(RoundRectOutline(mid, std::max(0.0f, rect->radius - sw * 0.5f)),
                          rect->color);
            }
        }
    } else if (const auto* img = std::get_if<DrawImage>(&item)) {
        DrawImageItem(*img);
    } else if (const auto* text = std::get_if<DrawText>(&item)) {
        DrawTextBox(text->text, text->fontPx, text->color, flip(text->rect), text->align);
    }
}

void SdlRenderer::DrawImageItem(const DrawImage& item) {
    if (!item.image || item.color.a == 0) {
        return;
    }
    const ImageAsset& a = *item.image;
    const Rect& dest = item.dest;
    SDL_FRect d{dest.x, static_cast<float>(outH_) - dest.y - dest.h, dest.w, dest.h};
    // Image coordinates already run downwards from the top-left, so only dest needed flipping. The
    // tiny minimum avoids dividing by an empty image's size.
    float sx = d.w / std::max(1e-6f, a.width);
    float sy = d.h / std::max(1e-6f, a.height);
    auto map = [&](Vec2 p) { return SDL_FPoint{d.x + p.x * sx, d.y + p.y * sy}; };
    auto mapRect = [&](const Rect& r) {
        return SDL_FRect{d.x + r.x * sx, d.y + r.y * sy, r.w * sx, r.h * sy};
    };
    // The geometric mean gives a stretched image one line width: scales of 4 and 1 make lines
    // twice as thick, not four times in one direction. The absolute value keeps the root valid for
    // a mirrored dest.
    float lineScale = std::sqrt(std::fabs(sx * sy));
    for (const ImagePrimitive& p : a.primitives) {
        // A white opaque item colour leaves the primitive's own colour unchanged; a lower alpha
        // fades the whole image.
        Color32 c = Multiply(p.color, item.color);
        using K = ImagePrimitive::Kind;
        switch (p.kind) {
            case K::FillRoundRect:
                FillPolygon(RoundRectOutline(mapRect(p.rect), p.radius * lineScale), c);
                break;
            case K::StrokeRoundRect: {
                SDL_FRect r = mapRect(p.rect);
                float lw = p.lineWidth * lineScale;
                // The stroke is centred on the rectangle's edge.
                SDL_FRect o{r.x - lw * 0.5f, r.y - lw * 0.5f, r.w + lw, r.h + lw};
                SDL_FRect i{r.x + lw * 0.5f, r.y + lw * 0.5f, r.w - lw, r.h - lw};
                float rad = p.radius * lineScale;
                // Moving the radius out and in by half the line width keeps both arcs on the same
                // centres, so the ring has an even width round the corners.
                auto outer = RoundRectOutline(o, rad + lw * 0.5f);
                auto inner = RoundRectOutline(i, std::max(0.0f, rad - lw * 0.5f));
                if (outer.size() == inner.size()) {
                    FillRing(outer, inner, c);
                } else {
                    Thick(RoundRectOutline(r, rad), true, lw, c);
                }
                if (lw < kWholeStroke) {
                    PixelPath(RoundRectOutline(r, rad), c);
                }
                break;
            }
            case K::FillEllipse:
                FillPolygon(EllipseOutline(mapRect(p.rect), EllipsePoints(mapRect(p.rect))), c);
                break;
            case K::StrokeEllipse: {
                SDL_FRect r = mapRect(p.rect);
                float lw = p.lineWidth * lineScale;
                const SDL_FRect outer{r.x - lw * 0.5f, r.y - lw * 0.5f, r.w + lw, r.h + lw};
                const SDL_FRect inner{r.x + lw * 0.5f, r.y + lw * 0.5f, r.w - lw, r.h - lw};
                // The count comes from the larger outline and serves both, so FillRing always gets
                // matching lengths.
                const int n = EllipsePoints(outer);
                FillRing(EllipseOutline(outer, n), EllipseOutline(inner, n), c);
                if (lw < kWholeStroke) {
                    PixelPath(EllipseOutline(r, EllipsePoints(r)), c);
                }
                break;
            }
            case K::Polyline: {
                std::vector<SDL_FPoint> pts;
                pts.reserve(p.points.size());
                for (Vec2 v : p.points) {
                    pts.push_back(map(v));
                }
                Thick(pts, p.closed, p.lineWidth * lineScale, c);
                break;
            }
            case K::Text:
                // The font size follows the vertical scale alone, so glyphs keep their proportions
                // in a stretched image: 10 px at a vertical scale of 1.5 becomes 15. The box
                // itself is scaled both ways, and the alignment works within it.
                DrawTextBox(p.text, p.fontPx * std::fabs(sy), c, mapRect(p.rect), p.align);
                break;
        }
    }
}

}  // namespace qm::sdl
