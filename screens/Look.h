// Draws what is built in the active look and text size: swaps the artwork for its recoloured
// copy, recolours labels and panel shades, and scales the frame's and panels' texts.
#pragma once

#include <functional>

#include "platform/runtime/ImageAsset.h"
#include "progress/Theme.h"

namespace qm {

class GameObject;
class Runtime;

// Icons are glyphs: drawn with the ink of the look, as text is, not with its surfaces (a white
// icon stays white on a dark key, where a white tile turns dark).
bool DrawnAsInk(const ImageAsset& img);

// The image drawn in look t: the light image with each colour of the table swapped (one copy per
// image and look, kept for the life of the process).
ImageRef ThemedImage(const ImageRef& img, Theme t);

struct LookChange {
    Theme from = Theme::Light;
    Theme to = Theme::Light;
    float fromScale = 1;  // text size
    float toScale = 1;
};

// Restyles every object and template (or only those `only` accepts) and the colour outside the
// column.
void Restyle(Runtime& rt, const LookChange& change,
             const std::function<bool(const GameObject&)>& only = {});

// A scene builder that builds in the light look and the normal size, then restyles what it made
// to the settings in force.
std::function<void(Runtime&)> InLook(void (*build)(Runtime&));

}  // namespace qm
