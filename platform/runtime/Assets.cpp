// Building vector images, the fixed-width text estimate and line wrapping.
#include <string>

#include "platform/runtime/DrawList.h"
#include "platform/runtime/ImageAsset.h"

namespace qm {

// Like the other builders here, appends one primitive and returns the image so that calls can be
// chained. Fields a shape doesn't set keep the defaults of ImagePrimitive.
ImageAsset& ImageAsset::FillRoundRect(Rect r, float rad, Color32 c) {
    ImagePrimitive p;
    p.kind = ImagePrimitive::Kind::FillRoundRect;
    p.rect = r;
    p.radius = rad;
    p.color = c;
    primitives.push_back(std::move(p));
    return *this;
}

ImageAsset& ImageAsset::StrokeRoundRect(Rect r, float rad, float lineWidth, Color32 c) {
    ImagePrimitive p;
    p.kind = ImagePrimitive::Kind::StrokeRoundRect;
    p.rect = r;
    p.radius = rad;
    p.lineWidth = lineWidth;
    p.color = c;
    primitives.push_back(std::move(p));
    return *this;
}

ImageAsset& ImageAsset::FillEllipse(Rect r, Color32 c) {
    ImagePrimitive p;
    p.kind = ImagePrimitive::Kind::FillEllipse;
    p.rect = r;
    p.color = c;
    primitives.push_back(std::move(p));
    return *this;
}

ImageAsset& ImageAsset::StrokeEllipse(Rect r, float lineWidth, Color32 c) {
    ImagePrimitive p;
    p.kind = ImagePrimitive::Kind::StrokeEllipse;
    p.rect = r;
    p.lineWidth = lineWidth;
    p.color = c;
    primitives.push_back(std::move(p));
    return *this;
}

// The points are taken by value and moved into the primitive, so a caller that passes a temporary
// pays for no copy of the list.
ImageAsset& ImageAsset::Polyline(std::vector<Vec2> pts, float lineWidth, Color32 c, bool closed) {
    ImagePrimitive p;
    p.kind = ImagePrimitive::Kind::Polyline;
    p.points = std::move(pts);
    p.lineWidth = lineWidth;
    p.color = c;
    p.closed = closed;
    primitives.push_back(std::move(p));
    return *this;
}

ImageAsset& ImageAsset::Text(Rect box, std::string t, float fontPx, Color32 c, TextAlign align) {
    ImagePrimitive p;
    p.kind = ImagePrimitive::Kind::Text;
    p.rect = box;
    p.text = std::move(t);
    p.fontPx = fontPx;
    p.color = c;
    p.align = align;
    primitives.push_back(std::move(p));
    return *this;
}

// The rectangle spans the whole image from its origin, so the image's size and its drawn box
// agree. Each call makes a new image; nothing is shared between calls.
ImageRef MakeBoxImage(std::string name, float width, float height, Color32 c, float radius) {
    auto img = std::make_shared<ImageAsset>();
    img->name = std::move(name);
    img->width = width;
    img->height = height;
    img->FillRoundRect({0, 0, width, height}, radius, c);
    return img;
}

// Estimates the width as 0.6 em a character, whatever the glyph: ten characters at 20 px give 120.
// An accented letter stored in two bytes still counts once.
float FixedWidthTextMeasurer::Width(std::string_view text, float fontPx) const {
    std::size_t points = 0;
    for (unsigned char ch : text) {
        // Count UTF-8 lead bytes only, so every character counts once.
        if ((ch & 0xC0u) != 0x80u) {
            ++points;
        }
    }
    return static_cast<float>(points) * 0.6f * fontPx;
}

// Breaks greedily at spaces, and always at newlines. At 10 px with the fixed-width measurer and a
// maxWidth of 32, "ab cd ef" becomes "ab cd" (30) and "ef", since all three words would take 48.
std::vector<std::string> WrapText(std::string_view text, float fontPx, float maxWidth,
                                  const TextMeasurer& measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The test includes the end of the text, so an empty text gives one empty line and a text
    // ending in a newline gets an empty last line.
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::string line;
        std::size_t i = 0;
        bool any = false;
        while (i <= para.size()) {
            std::size_t sp = para.find(' ', i);
            std::string_view word =
                para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
            // Runs of spaces produce empty words, which are skipped, so words are always joined by
            // a single space and leading spaces vanish.
            if (!word.empty()) {
                std::string trial =
                    line.empty() ? std::string(word) : line + " " + std::string(word);
                // A word is never split: one that is wider than maxWidth on its own still goes on
                // a line by itself, so a returned line can exceed the limit.
                if (!line.empty() && measure.Width(trial, fontPx) > maxWidth) {
                    lines.push_back(line);
                    line = std::string(word);
                } else {
                    line = std::move(trial);
                }
                any = true;
            }
            if (sp == std::string_view::npos) {
                break;
            }
            i = sp + 1;
        }
        // Writes out the paragraph's last line, which the loop above leaves pending. An empty
        // paragraph keeps its blank line, while one made only of spaces adds none.
        if (any || para.empty()) {
            lines.push_back(line);
        }
        if (nl == std::string_view::npos) {
            break;
        }
        start = nl + 1;
    }
    return lines;
}

}  // namespace qm
