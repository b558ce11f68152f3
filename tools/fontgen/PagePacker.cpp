/*
 * Finds the smallest page by trial: it sorts an index list and a list of candidate page sizes,
 * then runs the shelf packer on one size after another until one succeeds. The items themselves
 * stay in the caller's order. A failed attempt may already have written positions, so x and y
 * count only after a true result.
 */
#include "PagePacker.h"

#include <algorithm>
#include <numeric>

namespace fontgen {
namespace {

bool ShelfPack(std::vector<PackItem>& items, const std::vector<size_t>& order, int gutter, int width, int height)
{
    int x = gutter;
    int y = gutter;
    int shelf = 0;
    for (size_t i : order) {
        PackItem& it = items[i];
        if (it.width <= 0 || it.height <= 0) {
            it.x = 0;
            it.y = 0;
            continue;
        }
        // Such an item would not fit on a fresh shelf either, so the page is given up at once.
        if (it.width + 2 * gutter > width) {
            return false;
        }
        // With gutter 1 and width 16, two 7-pixel items do not share a shelf: the second starts at
        // 9, and 9 + 7 + 1 = 17 exceeds 16.
        if (x + it.width + gutter > width) {
            y += shelf + gutter;
            x = gutter;
            shelf = 0;
        }
        if (y + it.height + gutter > height) {
            return false;
        }
        it.x = x;
        it.y = y;
        x += it.width + gutter;
        shelf = std::max(shelf, it.height);
    }
    return true;
}

}  // namespace

bool PackIntoPage(std::vector<PackItem>& items, int gutter, int maxSide, int& pageWidth, int& pageHeight)
{
    // Tallest first keeps the shelves tight; the index breaks ties so the layout is stable.
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (items[a].height != items[b].height) {
            return items[a].height > items[b].height;
        }
        return items[a].width > items[b].width;
    });

    struct Size
    {
        int w, h;
    };
    std::vector<Size> sizes;
    for (int w = 16; w <= maxSide; w *= 2) {
        for (int h = 16; h <= maxSide; h *= 2) {
            sizes.push_back({w, h});
        }
    }
    std::stable_sort(sizes.begin(), sizes.end(), [](const Size& a, const Size& b) {
        long aa = static_cast<long>(a.w) * a.h;
        long bb = static_cast<long>(b.w) * b.h;
        if (aa != bb) {
            return aa < bb;
        }
        // Squarer pages first, then wider ones.
        int sa = a.w > a.h ? a.w / a.h : a.h / a.w;
        int sb = b.w > b.h ? b.w / b.h : b.h / b.w;
        // For area 1024 the order is 32 x 32 (ratio 1), then 64 x 16, then 16 x 64 (both ratio 4).
        if (sa != sb) {
            return sa < sb;
        }
        return a.w > b.w;
    });
    for (const Size& s : sizes) {
        if (ShelfPack(items, order, gutter, s.w, s.h)) {
            pageWidth = s.w;
            pageHeight = s.h;
            return true;
        }
    }
    return false;
}

}  // namespace fontgen
