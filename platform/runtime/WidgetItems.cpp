// Widget items of the draw list: panel backgrounds, images and text broken into lines, in
// screen pixels.
#include <string>
#include <type_traits>
#include <variant>

#include "platform/runtime/DrawItems.h"
#include "platform/runtime/Widgets.h"

namespace qm {

// Turns one widget object into draw items appended to the shared list: panel background first,
// then image, then text, so that each lies over the one before. Items are laid out unscaled within
// r, and only those added by this call are then scaled and shifted together. Parts with zero alpha
// add nothing.
void WidgetItems::Add(const GameObject& o, const Rect& r, Vec2 scale, Vec2 shift) {
    const std::size_t first = items_.size();
    if (auto* p = o.GetComponent<Panel>(); p && p->hasBackground && p->background.a > 0) {
        items_.push_back(DrawRect{r, p->cornerRadius * uiScale_, 0, p->background});
    }
    if (auto* img = o.GetComponent<Image>(); img && img->color.a > 0) {
        if (img->sprite) {
            items_.push_back(DrawImage{img->sprite, r, img->color});
        } else {
            // An image without a sprite becomes a plain filled rectangle in its colour.
            items_.push_back(DrawRect{r, 0, 0, img->color});
        }
    }
    if (auto* t = o.GetComponent<Text>(); t && !t->text.empty() && t->color.a > 0) {
        float px = t->fontSize * uiScale_;
        float lineH = px * 1.2f;
        std::vector<std::string> lines;
        if (t->wrap) {
            lines = WrapText(t->text, px, r.w, measure_);
        } else if (t->text.find('\n') == std::string::npos) {
            lines.push_back(t->text);
        } else {
            // The huge width leaves the text's own line feeds as the only breaks.
            lines = WrapText(t->text, px, 1e30f, measure_);
        }
        float total = lineH * static_cast<float>(lines.size());
        // y runs up, so top is the upper edge of the first line. Middle: with r.y 100, r.h 60 and
        // two 24-pixel lines, top is 100 + (60 + 48) / 2 = 154, and the block fills 106 to 154.
        float top = t->align.v == VAlign::Top      ? r.y + r.h
                    : t->align.v == VAlign::Bottom ? r.y + total
                                                   : r.y + (r.h + total) * 0.5f;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            Rect lr{r.x, top - lineH * static_cast<float>(i + 1), r.w, lineH};
            items_.push_back(
                DrawText{std::move(lines[i]), px, t->color, lr, {t->align.h, VAlign::Middle}});
        }
    }
    if (scale == Vec2{1, 1} && shift == Vec2{}) {
        return;
    }
    auto place = [&](Rect& q) {
        q = {q.x * scale.x + shift.x, q.y * scale.y + shift.y, q.w * scale.x, q.h * scale.y};
    };
    for (std::size_t i = first; i < items_.size(); ++i) {
        std::visit(
            [&](auto& item) {
                using T = std::decay_t<decltype(item)>;
                if constexpr (std::is_same_v<T, DrawImage>) {
                    place(item.dest);
                } else if constexpr (std::is_same_v<T, DrawRect>) {
                    place(item.rect);
                    // Radius and stroke are single numbers, so they follow the vertical factor
                    // alone.
                    item.radius *= scale.y;
                    item.strokeWidth *= scale.y;
                } else {
                    place(item.rect);
                    item.fontPx *= scale.y;
                }
            },
            items_[i]);
    }
}

}  // namespace qm
