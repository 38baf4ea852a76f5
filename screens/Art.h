// The game's artwork, drawn by code as vector images, and its one palette.
#pragma once

#include "platform/runtime/ImageAsset.h"

namespace qm::art {

// A calm, high-contrast palette: deep ink on warm paper, one teal accent, one coral warning.
// Lightness values below are CIE L* (0 black, 100 white), so states that must be told apart
// without colour vision differ by lightness and by shape, not by hue alone.
inline constexpr Color32 kInk{28, 37, 54, 255};           // L* 15: given letters, dark bars
inline constexpr Color32 kInkSoft{58, 70, 92, 255};       // L* 30
inline constexpr Color32 kPaper{244, 239, 228, 255};      // L* 95: the page
inline constexpr Color32 kPaperDeep{226, 218, 200, 255};  // L* 87
inline constexpr Color32 kWhite{255, 255, 255, 255};
inline constexpr Color32 kBlankFill{226, 234, 245, 255};  // L* 92: an empty blank's face
inline constexpr Color32 kBlankEdge{110, 136, 180, 255};  // L* 56: its thin edge and slot line
inline constexpr Color32 kFocus{255, 200, 64, 255};       // L* 83: the selected group's face
inline constexpr Color32 kFocusEdge{160, 100, 0, 255};    // L* 48: its thick edge
inline constexpr Color32 kAccent{0, 128, 118, 255};
inline constexpr Color32 kAccentDeep{0, 96, 88, 255};  // L* 36: the offered option's lip
inline constexpr Color32 kCoral{214, 84, 64, 255};
inline constexpr Color32 kGold{240, 176, 32, 255};
inline constexpr Color32 kGoldDeep{186, 122, 10, 255};  // the coin's rim
inline constexpr Color32 kMuted{104, 96, 84, 255};
inline constexpr Color32 kShade{12, 18, 28, 170};

// The player's own letters: a pen blue, for the label of a tile the player filled (the board
// sets it where it fills a blank, instead of kInk). Three inks, three lightness steps on light
// tiles: given letters kInk L* 15, the player's kFillInk L* 37, hint letters (255, 0, 0) L* 53.
// On TileFilled's face (L* 95) kFillInk has a contrast ratio of about 6.5 : 1.
inline constexpr Color32 kFillInk{24, 84, 168, 255};
inline constexpr Color32 kFillFace{236, 242, 250, 255};  // L* 95: TileFilled's face

// The solving aids' marks, each a shape first and a colour second, so they read in greyscale and
// under colour-blindness: a wrong tile's ring and cross (brick red, L* 45), a doubled letter's
// "2" badge (violet, L* 36), a hint's folded corner (the hint's own red). On the option keys a
// used letter's dot (kInkSoft) and a given letter's corner (kAccentDeep).
inline constexpr Color32 kMarkWrong{190, 36, 36, 255};
inline constexpr Color32 kMarkDoubled{108, 60, 170, 255};
inline constexpr Color32 kMarkHint{255, 0, 0, 255};

// Outside the portrait column: a quiet desk tone (L* 80) a step darker than the page (L* 95),
// so the column reads as a sheet of paper without drawing the eye. For the window's clear
// colour, or ColumnBackdrop() stretched behind the column.
inline constexpr Color32 kOutside{205, 197, 182, 255};

// The guide's hand.
inline constexpr Color32 kSkin{255, 224, 192, 255};
inline constexpr Color32 kSkinShade{236, 190, 150, 255};
inline constexpr Color32 kNail{255, 240, 232, 255};

// Board pieces (square tiles: the pack builder assumes a tile aspect of 1).
ImageRef TileShown();   // a given letter (and a hint's letter): a plain white tile, no edge
ImageRef TileBlank();   // an empty blank: pale face, thin blue edge, a slot line
ImageRef TileFocus();   // the selected group: amber face, thick dark edge, lifted by a shadow
ImageRef TileFilled();  // a blank the player filled: pale face, a firm pen-blue edge, no slot
                        // line (the label draws in kFillInk); the board uses it where a fill
                        // today takes TileShown
ImageRef CipherPlate();
// The aids' marks over a tile, above its letter: 1.3 times the tile's size, centred on it.
ImageRef MarkWrong();     // a ring round the tile and a cross badge on its top-right corner
ImageRef MarkDoubled();   // a "2" badge on the top-left corner and "=" under the letter
ImageRef MarkRevealed();  // a folded top-right corner and an underline: given by a hint
ImageRef OptionIdle();    // an empty option key: a faint flat slot, reads as inactive
ImageRef OptionOffer();   // an offered letter: a white raised key with a teal edge
// Over an offered key (its size): the letter fills another group already, or shows on the board.
ImageRef OptionUsed();   // a dark dot in the top-right corner and a bar under the letter
ImageRef OptionGiven();  // a filled triangle in the top-left corner

// Frame and panels.
ImageRef Backdrop();        // the page inside the column: plain paper, no ruled lines
ImageRef ColumnBackdrop();  // outside the column: a flat kOutside square, stretch to fill
ImageRef Bar();
ImageRef Card();
ImageRef Strip();  // the letter counts strip: paper with a soft ink edge, for wide short panels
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
ImageRef IconBlanks();  // "blanks left": a small blank tile with a question mark
ImageRef IconPlus();
ImageRef HandGesture();
ImageRef TurnUpright();  // a phone lying on its side, an arrow turning it upright
ImageRef GuidePicture();
ImageRef Splash();

}  // namespace qm::art
