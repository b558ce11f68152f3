#pragma once

// A bitmap font of the font table.
class CBitmappedFont
{
public:
    enum kAlignment { kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2 };

    virtual ~CBitmappedFont() = default;
};
