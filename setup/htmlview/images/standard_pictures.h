// The viewer's own pictures: the one a placeholder shows while images are off, and the one for a
// picture that failed to load. Both are small sheets of paper with a mask around them.
#pragma once

#include "setup/htmlview/images/image_loader.h"

namespace htmlview {

constexpr int kStandardPictureSide = 16;
// Image sources no document can name (they start with a control character); the image store
// answers them with these pictures.
inline constexpr const char* kDefaultPictureSource = "\001default picture";
inline constexpr const char* kErrorPictureSource = "\001error picture";

const LoadedImage& DefaultPicture();
const LoadedImage& ErrorPicture();

}  // namespace htmlview
