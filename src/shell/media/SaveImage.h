#pragma once
// Picture operations on textures and render textures: read-back (optionally
// mirrored), saving as PNG, mirroring, bilinear scaling, and re-laying a wide
// picture as a tileset 256 pixels wide. Pixel rows are counted from the
// bottom, as textures count them; the caller owns every texture returned.
#include <memory>
#include <optional>
#include <string>

#include "engine/render_texture.h"
#include "engine/texture.h"

class SaveImage {
public:
    // The outcome of a save: the file written, or why nothing was.
    struct Result {
        bool ok = false;
        std::string path;
        std::string error;
        explicit operator bool() const { return ok; }
    };

    // A path without an extension names a folder: the file inside it is named
    // by the local time ("yyyyMMddHHmmssff.png"). The folder is created when
    // missing. The file is replaced atomically; a failure leaves none.
    static Result SaveRenderTextureToPNG(const std::shared_ptr<eng::RenderTexture>& rt, const std::string& path,
                                         bool showBG);
    // Draws the texture through a material with that shader into a temporary
    // render texture of its size and saves that (with transparency).
    static Result SaveRenderTextureToPNG(eng::Texture& inputTex, const std::string& outputShader,
                                         const std::string& path);

    static std::optional<std::string> RenderTexToBytes(const std::shared_ptr<eng::RenderTexture>& rt,
                                                       bool verticalFlip, bool horizontalFlip, bool showBG);
    static std::shared_ptr<eng::Texture> RenderTexToTex2D(const std::shared_ptr<eng::RenderTexture>& rt,
                                                          bool verticalFlip, bool horizontalFlip, bool showBG);
    // RGB24 with showBG (no transparency), else RGBA; the vertical flip wins
    // when both are asked for.
    static std::shared_ptr<eng::Texture> RenderTextureToTexture2D(const std::shared_ptr<eng::RenderTexture>& rt,
                                                                  bool verticalFlip, bool horizontalFlip, bool showBG);

    static std::shared_ptr<eng::Texture> horizontalFlipPic(const eng::Texture& tex);
    static std::shared_ptr<eng::Texture> verticalFlipPic(const eng::Texture& tex);
    // ceil(w * scalex) by ceil(h * scaley), bilinear; a scaley of 0 or less
    // takes scalex. Nothing for a scalex that is not a positive number or a
    // result too large to allocate.
    static std::shared_ptr<eng::Texture> ScaleTexture(const eng::Texture& src, float scalex, float scaley);
    // Exactly W by H, sampled the same way; nothing for an empty source or a
    // size outside 1..kMaxSide.
    static std::shared_ptr<eng::Texture> ScaleTextureTo(const eng::Texture& src, int W, int H);
    // Strips 256 wide cut left to right, each as tall as the picture rounded
    // up to a multiple of 32, stacked from the top; nothing when the result
    // would be taller than 2048. Pixels no strip covers are transparent.
    static std::shared_ptr<eng::Texture> CutTextureToTileset(const eng::Texture& src);

    // The largest side ScaleTexture makes.
    static constexpr int kMaxSide = 16384;
};
