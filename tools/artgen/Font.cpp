#include "tools/artgen/Font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace artgen {

struct Font::Face {
    stbtt_fontinfo info{};
};

Font::Font(const std::string& path) : face_(std::make_unique<Face>()) {
    std::ifstream in(path, std::ios::binary);
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (data_.empty() || !stbtt_InitFont(&face_->info, data_.data(), 0)) {
        throw std::runtime_error("cannot read font " + path);
    }
}

Font::~Font() = default;

float Font::width(std::string_view text, const TextStyle& style) const {
    float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, style.size);
    float w = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int cp = static_cast<unsigned char>(text[i]);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&face_->info, cp, &advance, &bearing);
        w += advance * scale;
        if (i + 1 < text.size()) {
            w += stbtt_GetCodepointKernAdvance(&face_->info, cp,
                                               static_cast<unsigned char>(text[i + 1])) *
                 scale;
            w += style.tracking;
        }
    }
    return w;
}

float Font::capHeight(float size) const {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBox(&face_->info, 'H', &x0, &y0, &x1, &y1);
    return y1 * stbtt_ScaleForMappingEmToPixels(&face_->info, size);
}

void Font::draw(Canvas& canvas, std::string_view text, float x, float baseline,
                const TextStyle& style, Align align) const {
    const stbtt_fontinfo* info = &face_->info;
    float scale = stbtt_ScaleForMappingEmToPixels(info, style.size);
    float pen = x;
    if (align != Align::Left) {
        float w = width(text, style);
        pen -= align == Align::Centre ? w * 0.5f : w;
    }
    float baseFloor = std::floor(baseline);
    float shiftY = baseline - baseFloor;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int cp = static_cast<unsigned char>(text[i]);
        float penFloor = std::floor(pen);
        float shiftX = pen - penFloor;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(info, cp, scale, scale, shiftX, shiftY, &x0, &y0, &x1,
                                            &y1);
        int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            std::vector<unsigned char> glyph(static_cast<std::size_t>(w) * h);
            stbtt_MakeCodepointBitmapSubpixel(info, glyph.data(), w, h, w, scale, scale, shiftX,
                                              shiftY, cp);
            int ox = static_cast<int>(penFloor) + x0, oy = static_cast<int>(baseFloor) + y0;
            for (int gy = 0; gy < h; ++gy) {
                for (int gx = 0; gx < w; ++gx) {
                    float c = glyph[static_cast<std::size_t>(gy) * w + gx] / 255.0f;
                    if (c > 0.0f) {
                        canvas.over(ox + gx, oy + gy, style.colour, c);
                    }
                }
            }
        }
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(info, cp, &advance, &bearing);
        pen += advance * scale;
        if (i + 1 < text.size()) {
            pen +=
                stbtt_GetCodepointKernAdvance(info, cp, static_cast<unsigned char>(text[i + 1])) *
                    scale +
                style.tracking;
        }
    }
}

} // namespace artgen
