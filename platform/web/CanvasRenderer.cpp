// Canvas drawing and text measurement through the page's JavaScript layer (qm_page.js).
#include "platform/web/CanvasRenderer.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

// clang-format off
EM_JS(void, qm_js_begin, (int w, int h, int r, int g, int b, int a), {
    QM.begin(w, h, r, g, b, a);
});
// Draw calls this once per partial frame, ahead of the first piece, even when no rectangle is
// damaged.
EM_JS(void, qm_js_new_frame, (), {
    QM.pieces = [];
});
EM_JS(void, qm_js_begin_piece, (float x, float y, float w, float h, int r, int g, int b, int a), {
    QM.beginPiece(x, y, w, h, r, g, b, a);
});
EM_JS(void, qm_js_end_piece, (), {
    QM.endPiece();
});
EM_JS(void, qm_js_rect, (float x, float y, float w, float h, float radius, float stroke,
                         int r, int g, int b, int a), {
    QM.rect(x, y, w, h, radius, stroke, r, g, b, a);
});
// UTF8ToString copies the text into a JavaScript string during the call, so the pointer need not
// outlive it; the text ends at the first NUL.
EM_JS(void, qm_js_text, (const char* text, float px, int r, int g, int b, int a, float x, float y,
                         float w, float h, int halign, int valign), {
    QM.text(UTF8ToString(text), px, r, g, b, a, x, y, w, h, halign, valign);
});
EM_JS(void, qm_js_text_moving, (const char* text, float px, float motion, int r, int g, int b,
                                int a, float x, float y, float w, float h, int halign,
                                int valign), {
    QM.textMoving(UTF8ToString(text), px, motion, r, g, b, a, x, y, w, h, halign, valign);
});
EM_JS(void, qm_js_picture_begin, (int w, int h), {
    QM.pictureBegin(w, h);
});
EM_JS(void, qm_js_picture_end, (int id), {
    QM.pictureKeep(id);
});
EM_JS(void, qm_js_picture_draw, (int id, float x, float y, float w, float h), {
    QM.pictureDraw(id, x, y, w, h);
});
// Drops the pictures of images and of moving text together. The renderer empties pictures_ beside
// each call, so that no entry is left with an id the page has dropped.
EM_JS(void, qm_js_pictures_clear, (), {
    QM.dropPictures(QM.pictures);
    QM.dropPictures(QM.textPictures);
});
EM_JS(void, qm_js_image_begin, (float x, float y, float sx, float sy), {
    QM.imageBegin(x, y, sx, sy);
});
EM_JS(void, qm_js_image_end, (), {
    QM.imageEnd();
});
EM_JS(void, qm_js_ellipse, (float x, float y, float w, float h, float stroke, int r, int g, int b,
                            int a), {
    QM.ellipse(x, y, w, h, stroke, r, g, b, a);
});
// pts is a byte address while HEAPF32 counts floats, hence the shift by two: address 4096 is
// element 1024, and 3 points take 6 floats. The subarray is a view of the program's memory, not a
// copy.
EM_JS(void, qm_js_polyline, (const float* pts, int count, float lineWidth, int closed, int r,
                             int g, int b, int a), {
    QM.polyline(HEAPF32.subarray(pts >> 2, (pts >> 2) + count * 2), lineWidth, closed, r, g, b, a);
});
EM_JS(float, qm_js_measure, (const char* text, float px), {
    return QM.measure(UTF8ToString(text), px);
});
// clang-format on

namespace qm {

namespace {

// The page receives alignments as plain numbers; spelling them out here keeps them independent of
// the enum's own order.
int HAlignCode(HAlign h) {
    return h == HAlign::Left ? 0 : h == HAlign::Center ? 1 : 2;
}
int VAlignCode(VAlign v) {
    return v == VAlign::Top ? 0 : v == VAlign::Middle ? 1 : 2;
}

// The image's colour multiplies each primitive's colour.
Color32 Tint(Color32 c, Color32 t) {
    // Adding 127 rounds to the nearest value: 255 leaves the other factor unchanged, and 128 with
    // 128 gives 16511 / 255 = 64.
    auto mul = [](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>((static_cast<int>(a) * b + 127) / 255);
    };
    return {mul(c.r, t.r), mul(c.g, t.g), mul(c.b, t.b), mul(c.a, t.a)};
}

// Draw visits its items with these overloads, so each kind of item needs one. A motion of exactly
// 1 means rest.
bool Moving(const DrawRect&) {
    return false;
}
bool Moving(const DrawText& t) {
    return t.motion != 1.0f;
}
bool Moving(const DrawImage& i) {
    return i.motion != 1.0f;
}

// A moving image's picture is made this much larger than the image at rest: a pulse swells it
// about this much, so the picture is mostly shrunk, which keeps its edges sharp.
constexpr float kPictureOver = 1.2f;
constexpr std::size_t kMaxPictures = 384;             // a few kinds of tile in their tints
constexpr float kMaxPicturePixels = 512.0f * 512.0f;  // a larger image is drawn as it is

}  // namespace

std::size_t CanvasRenderer::PictureKeyHash::operator()(const PictureKey& k) const {
    std::size_t h = std::hash<const void*>()(k.image);
    for (std::uint32_t v :
         {k.color, static_cast<std::uint32_t>(k.w8), static_cast<std::uint32_t>(k.h8)}) {
        // Multiplying before each xor makes the order count, so swapped width and height do not
        // simply cancel out.
        h = h * 1000003u ^ v;
    }
    return h;
}

// Brings the canvas from last_ to list with as little drawing as it can. An equal list draws
// nothing; otherwise damage_ names the changed rectangles, and only the items touching them are
// drawn again, piece by piece. The first frame, and one for which Between gives no answer, is
// drawn whole. Between must see the new list before Touches is asked about its items.
void CanvasRenderer::Draw(const DrawList& list) {
    if (valid_ && list == last_) {
        return;
    }
    // Pictures serve one motion: once nothing moves they go, since the board may rest for long.
    if (pictured_ && std::none_of(list.items.begin(), list.items.end(), [](const DrawItem& item) {
            return std::visit([](const auto& i) { return Moving(i); }, item);
        })) {
        pictures_.clear();
        qm_js_pictures_clear();
        pictured_ = false;
    }
    std::optional<std::vector<Rect>> damage;
    if (valid_) {
        damage = damage_.Between(last_, list);
    }
    if (!damage) {
        DrawWhole(list);
    } else {
        const auto H = static_cast<float>(list.height);
        const Color32 c = list.clearColor;
        qm_js_new_frame();
        for (const Rect& r : *damage) {
            // The list measures y upwards from the bottom: in a height of 100, a rectangle with y
            // 10 and height 20 has its top at 100 - 10 - 20 = 70.
            qm_js_begin_piece(r.x, H - r.y - r.h, r.w, r.h, c.r, c.g, c.b, c.a);  // y down
            // Going through the items in list order keeps overlaps stacked as in a whole draw; an
            // item that touches two pieces is drawn in both.
            for (std::size_t i = 0; i < list.items.size(); ++i) {
                if (damage_.Touches(i, r)) {
                    DrawItemOn(list.items[i], list.height);
                }
            }
            qm_js_end_piece();
        }
    }
    // Replaced only now, because Between compared against the old list. RedrawAll draws from this
    // copy.
    last_ = list;
    valid_ = true;
    ++drawn_;
}

// Repeats the last list in full, and does nothing before the first Draw. While exact_ is set,
// moving items are drawn directly instead of through pictures; it is reset so that the next Draw
// uses pictures again.
void CanvasRenderer::RedrawAll(bool exact) {
    if (valid_) {
        exact_ = exact;
        DrawWhole(last_);
        exact_ = false;
    }
}

void CanvasRenderer::DrawWhole(const DrawList& list) {
    qm_js_begin(list.width, list.height, list.clearColor.r, list.clearColor.g, list.clearColor.b,
                list.clearColor.a);
    for (const DrawItem& item : list.items) {
        DrawItemOn(item, list.height);
    }
    ++whole_;
}

void CanvasRenderer::DrawItemOn(const DrawItem& item, int height) {
    const auto H = static_cast<float>(height);
    if (const auto* r = std::get_if<DrawRect>(&item)) {
        qm_js_rect(r->rect.x, H - r->rect.y - r->rect.h, r->rect.w, r->rect.h, r->radius,
                   r->strokeWidth, r->color.r, r->color.g, r->color.b, r->color.a);
    } else if (const auto* t = std::get_if<DrawText>(&item); t && Moving(*t) && !exact_) {
        // Moving text adds nothing to pictures_, but the flag must still be set: it is what lets
        // Draw clear the page's textPictures once motion ends.
        pictured_ = true;
        qm_js_text_moving(t->text.c_str(), t->fontPx, t->motion, t->color.r, t->color.g, t->color.b,
                          t->color.a, t->rect.x, H - t->rect.y - t->rect.h, t->rect.w, t->rect.h,
                          HAlignCode(t->align.h), VAlignCode(t->align.v));
    } else if (t) {
        // Reached by text at rest, and by moving text too while exact_ is set.
        qm_js_text(t->text.c_str(), t->fontPx, t->color.r, t->color.g, t->color.b, t->color.a,
                   t->rect.x, H - t->rect.y - t->rect.h, t->rect.w, t->rect.h,
                   HAlignCode(t->align.h), VAlignCode(t->align.v));
    } else if (const auto* im = std::get_if<DrawImage>(&item)) {
        DrawImageItem(*im, height);
    }
}

void CanvasRenderer::DrawImageItem(const DrawImage& item, int height) {
    // The sizes are divisors further down, and a tint with alpha 0 would make every primitive
    // fully transparent.
    if (!item.image || item.image->width <= 0 || item.image->height <= 0 || item.color.a == 0) {
        return;
    }
    // When this returns false nothing has been drawn, and the image is drawn from its primitives
    // below.
    if (Moving(item) && !exact_ && DrawMovingImage(item, height)) {
        return;
    }
    const ImageAsset& img = *item.image;
    qm_js_image_begin(item.dest.x, static_cast<float>(height) - item.dest.y - item.dest.h,
                      item.dest.w / img.width, item.dest.h / img.height);
    DrawPrimitives(img, item.color);
    qm_js_image_end();
}

// Draws a moving image by stretching a kept picture of it, so that its primitives need not be
// replayed each frame. The picture is made on first use and serves as long as image, colour and
// size at rest stay the same.
bool CanvasRenderer::DrawMovingImage(const DrawImage& item, int height) {
    const ImageAsset& img = *item.image;
    const Color32 c = item.color;
    // Dividing by motion gives the size at rest, so the key holds still through a pulse. Rounding
    // to eighths of a pixel absorbs float noise: a width of 110 at motion 1.1 is 100 at rest, kept
    // as 800.
    const PictureKey key{
        &img,
        (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a,
        static_cast<int>(std::lround(item.dest.w / item.motion * 8)),
        static_cast<int>(std::lround(item.dest.h / item.motion * 8))};
    if (key.w8 <= 0 || key.h8 <= 0) {
        return false;
    }
    auto it = pictures_.find(key);
    // The key holds a bare address, which a later image may take over once the first is freed. The
    // weak pointer then no longer matches, and the picture is made anew under the same id.
    if (it == pictures_.end() || it->second.image.lock() != item.image) {
        // Picture pixels per image unit: 100 at rest for an image 50 wide gives 2, times 1.2 is
        // 2.4.
        const float kx = static_cast<float>(key.w8) / 8 / img.width * kPictureOver;
        const float ky = static_cast<float>(key.h8) / 8 / img.height * kPictureOver;
        const Rect b = damage_.ImageBounds(item.image);
        const float w = std::ceil(b.w * kx) + 2, h = std::ceil(b.h * ky) + 2;  // a pixel round
        // Checked before anything is stored, so a refused image leaves no new entry behind.
        if (w * h > kMaxPicturePixels) {
            return false;
        }
        if (it == pictures_.end()) {
            if (pictures_.size() >= kMaxPictures) {
                pictures_.clear();
                qm_js_pictures_clear();
            }
            // Entries are never erased singly, only all at once, so the current size is always an
            // unused id.
            const int id = static_cast<int>(pictures_.size());
            it = pictures_.emplace(key, Picture{{}, id, {}}).first;
        }
        it->second.image = item.image;
        // The picture's area in image units, border included. With a scale of 2 and bounds from 0
        // to 50, the picture is 102 pixels wide and covers 51 units from -0.5.
        it->second.from = {b.x - 1 / kx, b.y - 1 / ky, w / kx, h / ky};
        qm_js_picture_begin(static_cast<int>(w), static_cast<int>(h));
        // Shifts the drawing so that the corner of the bounds lands on pixel (1, 1), inside the
        // border.
        qm_js_image_begin(1 - b.x * kx, 1 - b.y * ky, kx, ky);
        DrawPrimitives(img, item.color);
        qm_js_image_end();
        qm_js_picture_end(it->second.id);
    }
    const Rect& f = it->second.from;
    // The size with motion applied, unlike the size in the key; this is where the pulse becomes
    // visible.
    const float sx = item.dest.w / img.width, sy = item.dest.h / img.height;
    const float x = item.dest.x, y = static_cast<float>(height) - item.dest.y - item.dest.h;
    qm_js_picture_draw(it->second.id, x + f.x * sx, y + f.y * sy, f.w * sx, f.h * sy);
    pictured_ = true;
    return true;
}

// Works in the image's own units, so it must run between qm_js_image_begin and qm_js_image_end,
// which set the place and scale.
void CanvasRenderer::DrawPrimitives(const ImageAsset& img, Color32 tint) {
    using K = ImagePrimitive::Kind;
    for (const ImagePrimitive& p : img.primitives) {
        Color32 c = Tint(p.color, tint);
        switch (p.kind) {
            case K::FillRoundRect:
            case K::StrokeRoundRect:
                // One page call serves both kinds; a stroke width of 0 stands for a filled shape.
                qm_js_rect(p.rect.x, p.rect.y, p.rect.w, p.rect.h, p.radius,
                           p.kind == K::FillRoundRect ? 0.0f : p.lineWidth, c.r, c.g, c.b, c.a);
                break;
            case K::FillEllipse:
            case K::StrokeEllipse:
                qm_js_ellipse(p.rect.x, p.rect.y, p.rect.w, p.rect.h,
                              p.kind == K::FillEllipse ? 0.0f : p.lineWidth, c.r, c.g, c.b, c.a);
                break;
            case K::Polyline:
                // Fewer than two points make no line, and with none at all points[0] below would
                // not exist.
                if (p.points.size() >= 2) {
                    // The points are read as one flat run of floats, x then y, so their type must
                    // hold just those two.
                    qm_js_polyline(&p.points[0].x, static_cast<int>(p.points.size()), p.lineWidth,
                                   p.closed ? 1 : 0, c.r, c.g, c.b, c.a);
                }
                break;
            case K::Text:
                qm_js_text(p.text.c_str(), p.fontPx, c.r, c.g, c.b, c.a, p.rect.x, p.rect.y,
                           p.rect.w, p.rect.h, HAlignCode(p.align.h), VAlignCode(p.align.v));
                break;
        }
    }
}

float CanvasTextMeasurer::Width(std::string_view text, float fontPx) const {
    if (text.empty()) {
        return 0;
    }
    char size[32];
    // The size is part of the key, and the bar keeps its digits apart from the text. Sizes that
    // agree to two decimals share an entry: 12.001 and 12.004 are both "12.00|".
    std::snprintf(size, sizeof size, "%.2f|", static_cast<double>(fontPx));
    std::string key = size;
    key.append(text);
    if (auto it = cache_.find(key); it != cache_.end()) {
        return it->second;
    }
    if (cache_.size() > 4096) {
        cache_.clear();  // texts change with levels; keep the cache from growing without end
    }
    // A string_view need not end in a NUL, which the page's UTF8ToString relies on.
    std::string s(text);
    float w = qm_js_measure(s.c_str(), fontPx);
    cache_.emplace(std::move(key), w);
    return w;
}

}  // namespace qm
