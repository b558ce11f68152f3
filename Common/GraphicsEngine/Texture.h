#pragma once
#include <string>

// An image ready to draw: a GL texture padded to power-of-two sides, of which
// the image fills the 0..GetMaxS() by 0..GetMaxT() part.
class CTexture
{
public:
    virtual ~CTexture() = default;

    // Makes the texture from the named resource image; false when missing.
    virtual bool Load(const std::string& name) = 0;
    // Makes an empty texture.
    virtual bool New(int width, int height) = 0;
    // The image's size in pixels before padding.
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // Image size / padded size.
    virtual float GetMaxS() = 0;
    virtual float GetMaxT() = 0;
    // The name given to Load.
    virtual std::string GetName() const = 0;
    // The GL texture name.
    virtual unsigned GetTextureID() = 0;
    virtual void OnSurfaceLost() = 0;
    // The part of loading the named image that needs no GL context, run on
    // a worker thread; a later Load of that name then uses its result.
    // Nothing else may touch the texture meanwhile. Does nothing by default.
    virtual void Prepare(const std::string& name) { (void)name; }
};
