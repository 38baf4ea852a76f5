// The artwork drawn by code: tiles, option buttons, bars, panels, icons and the splash.
#include "screens/Art.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qm::art {

namespace {

// Each image is built once and shared; the runtime only reads them.
ImageRef Make(std::string name, float w, float h, const std::function<void(ImageAsset&)>& draw) {
    auto img = std::make_shared<ImageAsset>();
    img->name = std::move(name);
    img->width = w;
    img->height = h;
    draw(*img);
    return img;
}

Color32 WithAlpha(Color32 c, std::uint8_t a) {
    c.a = a;
    return c;
}

}  // namespace

ImageRef TileShown() {
    static ImageRef img = Make("tileShown", 100, 100, [](ImageAsset& a) {
        a.FillRoundRect({4, 6, 92, 92}, 14, WithAlpha(kPaperDeep, 255));
        a.FillRoundRect({4, 2, 92, 92}, 14, kWhite);
    });
    return img;
}

ImageRef TileBlank() {
    static ImageRef img = Make("tileBlank", 100, 100, [](ImageAsset& a) {
        a.FillRoundRect({4, 4, 92, 92}, 14, kBlankFill);
        a.StrokeRoundRect({6, 6, 88, 88}, 12, 4, kBlankEdge);
        a.Line({24, 80}, {76, 80}, 4, WithAlpha(kBlankEdge, 150));
    });
    return img;
}

ImageRef TileFocus() {
    static ImageRef img = Make("tileFocus", 100, 100, [](ImageAsset& a) {
        a.FillRoundRect({4, 4, 92, 92}, 14, kFocus);
        a.StrokeRoundRect({6, 6, 88, 88}, 12, 5, kFocusEdge);
        a.Line({24, 80}, {76, 80}, 4, kFocusEdge);
    });
    return img;
}

ImageRef CipherPlate() {
    static ImageRef img = Make("cipherPlate", 100, 60, [](ImageAsset& a) {
        a.FillRoundRect({18, 6, 64, 48}, 10, WithAlpha(kPaperDeep, 200));
    });
    return img;
}

ImageRef OptionIdle() {
    static ImageRef img = Make("optionIdle", 68, 78, [](ImageAsset& a) {
        a.FillRoundRect({2, 2, 64, 74}, 12, kInkSoft);
        a.StrokeRoundRect({4, 4, 60, 70}, 10, 2, WithAlpha(kPaper, 60));
    });
    return img;
}

ImageRef OptionOffer() {
    static ImageRef img = Make("optionOffer", 68, 78, [](ImageAsset& a) {
        a.FillRoundRect({2, 6, 64, 70}, 12, WithAlpha(kInk, 255));
        a.FillRoundRect({2, 2, 64, 70}, 12, kWhite);
        a.StrokeRoundRect({4, 4, 60, 66}, 10, 3, kAccent);
    });
    return img;
}

ImageRef Backdrop() {
    static ImageRef img = Make("backdrop", 750, 1334, [](ImageAsset& a) {
        a.FillRoundRect({0, 0, 750, 1334}, 0, kPaper);
        // Faint ruled lines, like a notebook page.
        for (float y = 120; y < 1334; y += 96) {
            a.Line({0, y}, {750, y}, 2, WithAlpha(kPaperDeep, 120));
        }
    });
    return img;
}

ImageRef Bar() {
    static ImageRef img = Make("bar", 100, 100, [](ImageAsset& a) {
        a.FillRoundRect({0, 0, 100, 100}, 0, kInk);
    });
    return img;
}

ImageRef Card() {
    static ImageRef img = Make("card", 600, 600, [](ImageAsset& a) {
        a.FillRoundRect({0, 8, 600, 592}, 36, kShade);
        a.FillRoundRect({0, 0, 600, 592}, 36, kPaper);
        a.StrokeRoundRect({6, 6, 588, 580}, 32, 4, kInkSoft);
    });
    return img;
}

ImageRef Pill(Color32 fill) {
    // One image per colour; the palette has few, so a small cache keyed by colour is enough.
    static std::vector<std::pair<Color32, ImageRef>> cache;
    for (const auto& [c, img] : cache) {
        if (c == fill) {
            return img;
        }
    }
    std::string name = "pill_" + std::to_string(fill.r) + "_" + std::to_string(fill.g) + "_" +
                       std::to_string(fill.b);
    ImageRef img = Make(name, 240, 88, [fill](ImageAsset& a) {
        a.FillRoundRect({0, 6, 240, 82}, 41, kShade);
        a.FillRoundRect({0, 0, 240, 82}, 41, fill);
    });
    cache.emplace_back(fill, img);
    return img;
}

ImageRef RoundKey() {
    static ImageRef img = Make("roundKey", 100, 100, [](ImageAsset& a) {
        a.FillEllipse({4, 8, 92, 92}, kShade);
        a.FillEllipse({4, 4, 92, 92}, kInkSoft);
    });
    return img;
}

ImageRef PackPlate() {
    static ImageRef img = Make("packPlate", 560, 150, [](ImageAsset& a) {
        a.FillRoundRect({0, 8, 560, 142}, 30, kShade);
        a.FillRoundRect({0, 0, 560, 142}, 30, kWhite);
        a.StrokeRoundRect({4, 4, 552, 134}, 26, 4, kAccent);
        a.FillRoundRect({24, 30, 12, 82}, 6, kAccent);
    });
    return img;
}

ImageRef IconBack() {
    static ImageRef img = Make("iconBack", 64, 64, [](ImageAsset& a) {
        a.Polyline({{40, 12}, {20, 32}, {40, 52}}, 7, kWhite);
    });
    return img;
}

ImageRef IconMenu() {
    static ImageRef img = Make("iconMenu", 64, 64, [](ImageAsset& a) {
        for (float y : {18.0f, 32.0f, 46.0f}) {
            a.Line({14, y}, {50, y}, 6, kWhite);
        }
    });
    return img;
}

ImageRef IconCoin() {
    static ImageRef img = Make("iconCoin", 64, 64, [](ImageAsset& a) {
        a.FillEllipse({6, 6, 52, 52}, kGold);
        a.StrokeEllipse({12, 12, 40, 40}, 3, WithAlpha(kWhite, 180));
        a.Text({6, 6, 52, 52}, "Q", 30, kInk);
    });
    return img;
}

ImageRef IconClear() {
    static ImageRef img = Make("iconClear", 64, 64, [](ImageAsset& a) {
        a.Polyline({{14, 44}, {34, 14}, {52, 26}, {34, 54}, {20, 54}}, 5, kWhite, true);
        a.Line({24, 30}, {42, 42}, 5, kWhite);
    });
    return img;
}

ImageRef IconHint() {
    static ImageRef img = Make("iconHint", 64, 64, [](ImageAsset& a) {
        a.StrokeEllipse({16, 6, 32, 32}, 5, kWhite);
        a.Line({26, 44}, {38, 44}, 5, kWhite);
        a.Line({27, 53}, {37, 53}, 5, kWhite);
    });
    return img;
}

ImageRef IconHelp() {
    static ImageRef img = Make("iconHelp", 64, 64, [](ImageAsset& a) {
        a.StrokeEllipse({6, 6, 52, 52}, 5, kWhite);
        a.Text({6, 6, 52, 52}, "?", 34, kWhite);
    });
    return img;
}

ImageRef IconBlanks() {
    static ImageRef img = Make("iconBlanks", 64, 64, [](ImageAsset& a) {
        a.StrokeRoundRect({12, 10, 40, 44}, 8, 4, kWhite);
        a.Line({20, 44}, {44, 44}, 4, kWhite);
    });
    return img;
}

ImageRef IconPlus() {
    static ImageRef img = Make("iconPlus", 64, 64, [](ImageAsset& a) {
        a.FillEllipse({8, 8, 48, 48}, kAccent);
        a.Line({32, 18}, {32, 46}, 6, kWhite);
        a.Line({18, 32}, {46, 32}, 6, kWhite);
    });
    return img;
}

ImageRef HandGesture() {
    static ImageRef img = Make("handGesture", 300, 220, [](ImageAsset& a) {
        // Two tiles, one highlighted, and a fingertip touching it with a ripple.
        a.FillRoundRect({30, 40, 100, 100}, 14, kBlankFill);
        a.StrokeRoundRect({32, 42, 96, 96}, 12, 4, kBlankEdge);
        a.FillRoundRect({160, 40, 100, 100}, 14, kFocus);
        a.StrokeRoundRect({162, 42, 96, 96}, 12, 5, kFocusEdge);
        a.StrokeEllipse({178, 58, 64, 64}, 3, WithAlpha(kAccent, 160));
        a.FillEllipse({196, 76, 28, 28}, kAccent);
        a.Polyline({{210, 104}, {214, 170}, {236, 210}}, 16, WithAlpha(kInkSoft, 220));
    });
    return img;
}

ImageRef GuidePicture() {
    static ImageRef img = Make("guidePicture", 300, 200, [](ImageAsset& a) {
        a.FillRoundRect({0, 0, 300, 200}, 20, kPaperDeep);
        a.Text({0, 0, 300, 200}, "A = ?", 64, kInk);
    });
    return img;
}

ImageRef Splash() {
    static ImageRef img = Make("splash", 600, 600, [](ImageAsset& a) {
        // A quill over a row of tiles.
        a.FillEllipse({60, 60, 480, 480}, kInk);
        a.StrokeEllipse({80, 80, 440, 440}, 6, WithAlpha(kGold, 200));
        a.Polyline({{420, 120}, {300, 240}, {220, 380}, {200, 440}}, 14, kPaper);
        a.Polyline({{420, 120}, {340, 170}, {300, 240}}, 8, WithAlpha(kPaper, 180));
        a.Polyline({{420, 120}, {380, 220}, {300, 240}}, 8, WithAlpha(kPaper, 180));
        const char* letters[] = {"Q", "U", "I", "L", "L"};
        for (int i = 0; i < 5; ++i) {
            float x = 125 + static_cast<float>(i) * 72;
            bool blank = i == 2;
            a.FillRoundRect({x, 410, 62, 62}, 10, blank ? kFocus : kWhite);
            a.Text({x, 410, 62, 62}, blank ? "" : letters[i], 40, kInk);
        }
    });
    return img;
}

}  // namespace qm::art
