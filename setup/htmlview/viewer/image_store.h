// The pictures of the viewer's documents: read from files by their expanded sources, decoded once
// (every frame of a GIF that plays) and kept in the viewer's cache across loads.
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

    // None when the file is missing or does not decode. Asking for the size does not count as
    // drawing it.
    const PixelImage* Find(const std::string& source);
    // The picture as it plays now, with its transparency mask when it has one; `drawing` lets
    // an animated picture move on at the next tick.
    MaskedImage FindMasked(const std::string& source, bool drawing = true);
    // The picture with the colour of its lower-left pixel masked, unless it has a mask or plays
    // already (then as it is); kept beside the picture itself.
    MaskedImage FindCornerKeyed(const std::string& source);
    // Frame `frame` (from 1) of a GIF that plays, the picture itself for others.
    MaskedImage FindFrame(const std::string& source, int frame);
    // The frames of a GIF that plays; 1 for other pictures, 0 for none.
    int FrameCount(const std::string& source);
    // A hover picture under the pointer plays its frames on its own from the first, whatever
    // its other uses show (one already playing goes on); an empty source stops it.
    void PlayOnHover(const std::string& source);
    // The frame the hover play shows of the source; 1 when it does not play it.
    int HoverFrame(const std::string& source) const;
    // One more load: pictures unused past the cache limit are dropped.
    void Age();
    // Whether any kept picture plays; a tick moves the drawn ones on when their frame's time
    // is up and tells whether any of them changed.
    bool HasAnimations() const { return !m_animations.empty() || m_hoverPlay; }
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
    std::unique_ptr<AnimatedImage> m_hoverPlay;
    std::string m_hoverKey;
};

}  // namespace htmlview
