// The game's artwork, drawn by code as vector images, and its one palette.
#pragma once

#include "platform/runtime/ImageAsset.h"
#include "progress/Theme.h"

namespace qm::art {

// The light look's palette (progress/Theme.h holds it with its dark and high-contrast looks).
// A calm, high-contrast palette: deep ink on warm paper, one teal accent, one coral warning.
// Lightness values below are CIE L* (0 black, 100 white), so states that must be told apart
// without colour vision differ by lightness and by shape, not by hue alone.
inline constexpr Color32 kInk = LightColor("ink");              // L* 15: given letters, dark bars
inline constexpr Color32 kInkSoft = LightColor("inkSoft");      // L* 30
inline constexpr Color32 kPaper = LightColor("paper");          // L* 95: the page
inline constexpr Color32 kPaperDeep = LightColor("paperDeep");  // L* 87
inline constexpr Color32 kWhite = LightColor("white");
inline constexpr Color32 kBlankFill = LightColor("blankFill");  // L* 92: an empty blank's face
inline constexpr Color32 kBlankEdge =
    LightColor("blankEdge");                            // L* 56: its thin edge and slot line
inline constexpr Color32 kFocus = LightColor("focus");  // L* 83: the selected group's face
inline constexpr Color32 kFocusEdge = LightColor("focusEdge");  // L* 48: its thick edge
inline constexpr Color32 kAccent = LightColor("accent");
inline constexpr Color32 kAccentDeep = LightColor("accentDeep");  // L* 36: the offered option's lip
inline constexpr Color32 kCoral = LightColor("coral");
inline constexpr Color32 kGold = LightColor("gold");
inline constexpr Color32 kGoldDeep = LightColor("goldDeep");  // the coin's rim
inline constexpr Color32 kMuted = LightColor("muted");
inline constexpr Color32 kShade = LightColor("shade");
// The focus ring (keyboard and screen reader): a bright core between dark edges, so one of the
// two stands out by 3:1 from whatever lies beside it, light page or dark bar.
inline constexpr Color32 kFocusOuter = LightColor("focusOuter");
inline constexpr Color32 kFocusInner = LightColor("focusInner");

// The player's own letters: a pen blue, for the label of a tile the player filled (the board
// sets it where it fills a blank, instead of kInk). Three inks, three lightness steps on light
// tiles: given letters kInk L* 15, the player's kFillInk L* 37, hint letters (255, 0, 0) L* 53.
// On TileFilled's face (L* 95) kFillInk has a contrast ratio of about 6.5 : 1.
inline constexpr Color32 kFillInk = LightColor("fillInk");
inline constexpr Color32 kFillFace = LightColor("fillFace");  // L* 95: TileFilled's face

// The solving aids' marks, each a shape first and a colour second, so they read in greyscale and
// under colour-blindness: a wrong tile's ring and cross (brick red, L* 45), a doubled letter's
// "2" badge (violet, L* 36), a hint's folded corner (the hint's own red). On the option keys a
// used letter's dot (kInkSoft) and a given letter's corner (kAccentDeep).
inline constexpr Color32 kMarkWrong = LightColor("markWrong");
inline constexpr Color32 kMarkDoubled = LightColor("markDoubled");
inline constexpr Color32 kMarkHint = LightColor("hint");

// Outside the portrait column: a quiet desk tone (L* 80) a step darker than the page (L* 95),
// so the column reads as a sheet of paper without drawing the eye. For the window's clear
// colour, or ColumnBackdrop() stretched behind the column.
inline constexpr Color32 kOutside = LightColor("outside");

// The guide's hand.
inline constexpr Color32 kSkin = LightColor("skin");
inline constexpr Color32 kSkinShade = LightColor("skinShade");
inline constexpr Color32 kNail = LightColor("nail");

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
ImageRef IconGear();   // settings
ImageRef IconStats();  // statistics: three bars
ImageRef HandGesture();
ImageRef TurnUpright();  // a phone lying on its side, an arrow turning it upright
ImageRef GuidePicture();
ImageRef Splash();

}  // namespace qm::art
