#pragma once
// The tool's own artwork, drawn in code so no image file has to be kept: the application icon
// (resource 128, 16 to 128 pixels) and the About box's picture (bitmap 139, 120 x 121 pixels),
// both a solar-powered radar speed sign.

#include <QIcon>
#include <QPixmap>

namespace kestro {

inline constexpr int kAboutPictureWidth = 120;
inline constexpr int kAboutPictureHeight = 121;

// The icon in the sizes 16, 24, 32, 48, 64 and 128.
QIcon ApplicationIcon();

// One square icon image of the given size.
QPixmap ApplicationIconPixmap(int size);

// The About box's picture: the sign on its pole, its solar panel and the radar's beam.
QPixmap AboutPicture();

}  // namespace kestro
