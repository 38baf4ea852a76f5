// The game's artwork, drawn by code as vector images, and its one palette.
#pragma once

#include "platform/runtime/ImageAsset.h"

namespace qm::art {

// A calm, high-contrast palette: deep ink on warm paper, one teal accent, one coral warning.
inline constexpr Color32 kInk{28, 37, 54, 255};
inline constexpr Color32 kInkSoft{58, 70, 92, 255};
inline constexpr Color32 kPaper{244, 239, 228, 255};
inline constexpr Color32 kPaperDeep{226, 218, 200, 255};
inline constexpr Color32 kWhite{255, 255, 255, 255};
inline constexpr Color32 kBlankFill{222, 232, 244, 255};
inline constexpr Color32 kBlankEdge{64, 96, 150, 255};
inline constexpr Color32 kFocus{255, 206, 92, 255};
inline constexpr Color32 kFocusEdge{196, 130, 16, 255};
inline constexpr Color32 kAccent{0, 128, 118, 255};
inline constexpr Color32 kCoral{214, 84, 64, 255};
inline constexpr Color32 kGold{240, 176, 32, 255};
inline constexpr Color32 kMuted{104, 96, 84, 255};
inline constexpr Color32 kShade{12, 18, 28, 170};

// Board pieces (square tiles: the pack builder assumes a tile aspect of 1).
ImageRef TileShown();
ImageRef TileBlank();
ImageRef TileFocus();
ImageRef CipherPlate();
ImageRef OptionIdle();
ImageRef OptionOffer();

// Frame and panels.
ImageRef Backdrop();
ImageRef Bar();
ImageRef Card();
ImageRef Pill(Color32 fill);  // a caption button
ImageRef RoundKey();          // a round icon button's face
ImageRef PackPlate();

// Icons (square, drawn on a transparent ground).
ImageRef IconBack();
ImageRef IconMenu();
ImageRef IconCoin();
ImageRef IconClear();
ImageRef IconHint();
ImageRef IconHelp();
ImageRef IconBlanks();
ImageRef IconPlus();
ImageRef HandGesture();
ImageRef GuidePicture();
ImageRef Splash();

}  // namespace qm::art
