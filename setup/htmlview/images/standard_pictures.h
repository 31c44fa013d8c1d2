// The viewer's own pictures: the one a placeholder shows while images are off or a picture is still
// to come, and the one for a picture that failed to load. Both are small sheets of paper with a
// mask around them.
#pragma once

#include <string_view>

#include "setup/htmlview/images/image_loader.h"

namespace htmlview {

constexpr int kStandardPictureSide = 16;
// Image sources no document can name (they start with a control character); the image store
// answers them with these pictures.
inline constexpr const char* kDefaultPictureSource = "\001default picture";
inline constexpr const char* kErrorPictureSource = "\001error picture";

// The waiting stream: an image request answered with exactly these bytes declares the picture
// pending, to be delivered later. No picture starts with them.
inline constexpr std::string_view kWaitingStream = "\001waiting stream";

const LoadedImage& DefaultPicture();
const LoadedImage& ErrorPicture();

}  // namespace htmlview
