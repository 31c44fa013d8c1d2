// The pictures of the viewer's documents: read from files by their expanded sources, decoded once
// (every frame of a GIF that plays) and kept in the viewer's cache across loads. The document
// shown takes each picture it asks for from the cache once and gives it back when it goes. Only
// pictures are kept: a source that gave none (missing, or pending until its owner delivers it) is
// not asked again while the document that asked is shown, and is asked anew by the next one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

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
    // The picture (a GIF's first frame) with its transparency mask when it has one.
    MaskedImage FindMasked(const std::string& source);
    // The picture with the colour of its lower-left pixel masked, unless it has a mask or plays
    // (then as it is); kept beside the picture itself.
    MaskedImage FindCornerKeyed(const std::string& source);
    // Frame `frame` (from 1) of a GIF that plays, the picture itself for others.
    MaskedImage FindFrame(const std::string& source, int frame);
    // The frames of a GIF that plays; 1 for other pictures, 0 for none.
    int FrameCount(const std::string& source);
    // A new play of a GIF that plays, from its first frame, for one use of it; none for others.
    std::unique_ptr<AnimatedImage> NewPlay(const std::string& source);

    // Asked for and answered with the waiting stream: the owner delivers it later.
    bool IsPending(const std::string& source) const;
    // The sources (upper case) the document shown waits for.
    const std::set<std::string>& PendingKeys() const { return m_pending; }
    // A pending picture's bytes arrive: decoded and kept as if loaded. True when it decoded; a
    // picture that does not decode counts as missing for the document shown.
    bool Deliver(const std::string& source, const std::string& data);

    // The document shown goes: the pictures it took go back to the cache, its hover play stops,
    // and what it found missing or waits for is asked again by the next one.
    void ReleaseDocument();
    // One more load: pictures unused past the cache limit are dropped.
    void Age();
    void SetLimit(int limit);
    // Every picture dropped, in use or not (the document shown has gone first).
    void Clear();
    std::size_t CachedCount() const { return m_cache.Size(); }

    // A hover picture under the pointer plays its frames on its own from the first, whatever
    // its other uses show (one already playing goes on); an empty source stops it.
    void PlayOnHover(const std::string& source);
    // The frame the hover play shows of the source; 1 when it does not play it.
    int HoverFrame(const std::string& source) const;
    bool HoverPlaying() const { return m_hoverPlay != nullptr; }
    // The hover play moves on when its frame's time is up; true when it did.
    bool HoverTick();

    // Asked before the file: the owner's picture, or the owner's bytes to decode.
    std::function<std::optional<PixelImage>(const std::string& source,
                                            std::optional<Rgb>& transparentColor)>
        bitmapRequest;
    std::function<std::optional<std::string>(const std::string& source)> streamRequest;

private:
    // The cache's item for a source, taken for the document shown at its first use there (and
    // loaded when the cache has none); none for an empty source.
    const CachedImage* Item(const std::string& source);
    // The item the document shown uses under a key, loaded when the cache has none; none (and
    // nothing kept) when the load gives no picture.
    const CachedImage* Use(const std::string& key, const std::function<CachedImage()>& load);
    // `waiting`: the owner answered with the waiting stream.
    CachedImage Load(const std::string& source, bool& waiting);
    // A picture's bytes decoded, every frame of a GIF that plays kept with it.
    CachedImage FromBytes(const std::string& data) const;
    // A GIF's play and frames when it has several and there is a clock to play it by.
    void KeepAnimation(CachedImage& item, const std::string& data) const;

    const IViewerFiles& m_files;
    std::function<std::string(const std::string&)> m_expand;
    ScreenColors m_screen;
    const IClock* m_clock;
    ImageCache m_cache;
    std::set<std::string> m_used;     // the keys the document shown took
    std::set<std::string> m_missing;  // keys that gave the document shown no picture
    std::set<std::string> m_pending;  // keys the document shown waits for
    std::unique_ptr<AnimatedImage> m_hoverPlay;
    std::string m_hoverKey;
};

}  // namespace htmlview
