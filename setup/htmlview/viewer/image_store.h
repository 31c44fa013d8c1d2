// The pictures of the viewer's documents: read from files by their expanded sources, decoded once
// (the first frame of a GIF) and kept in the viewer's cache across loads.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "setup/htmlview/images/animated_image.h"
#include "setup/htmlview/images/image_cache.h"
#include "setup/htmlview/images/image_loader.h"
#include "setup/htmlview/images/pixel_image.h"
#include "setup/htmlview/viewer/viewer_window.h"

namespace htmlview {

class ImageStore
{
public:
    // `expand` turns a document's source into a file path; pictures are kept in the screen's
    // colours (the shared palette on a 256-colour screen). With a clock, GIFs of several frames
    // play; without one they show their first frame.
    ImageStore(const IViewerFiles& files, std::function<std::string(const std::string&)> expand,
               ScreenColors screen = {}, const IClock* clock = nullptr);

    // None when the file is missing or does not decode.
    const PixelImage* Find(const std::string& source);
    // The same with the picture's transparency mask, when it has one.
    MaskedImage FindMasked(const std::string& source);
    // One more load: pictures unused past the cache limit are dropped.
    void Age();
    // Whether any kept picture plays; a tick moves the drawn ones on when their frame's time
    // is up and tells whether any of them changed.
    bool HasAnimations() const { return !m_animations.empty(); }
    bool AnimationTick();
    // The frame an animated picture shows (1-based); 0 for others.
    int CurrentFrame(const std::string& source) const;
    ImageCache& Cache() { return m_cache; }

    // Asked before the file: the owner's picture, or the owner's bytes to decode.
    std::function<std::optional<PixelImage>(const std::string& source,
                                            std::optional<Rgb>& transparentColor)>
        bitmapRequest;
    std::function<std::optional<std::string>(const std::string& source)> streamRequest;

private:
    // A playing GIF: its clock-driven play state and each frame composed, with its mask.
    struct Animation
    {
        std::unique_ptr<AnimatedImage> player;
        std::vector<LoadedImage> frames;
    };
    void KeepAnimation(const std::string& key, const std::string& data);

    const IViewerFiles& m_files;
    std::function<std::string(const std::string&)> m_expand;
    ScreenColors m_screen;
    const IClock* m_clock;
    ImageCache m_cache;
    std::map<std::string, Animation> m_animations;
};

}  // namespace htmlview
