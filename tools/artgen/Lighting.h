// The one light of every picture: from the upper left, slightly in front of the
// panel. Surfaces shade themselves from a normal with these helpers.
#pragma once

#include <algorithm>
#include <cmath>

namespace artgen {

struct Vec3 {
    float x = 0, y = 0, z = 0; // x right, y down, z towards the viewer
};

inline Vec3 normalised(Vec3 v) {
    float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}

inline float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline const Vec3 kLight = normalised({-0.55f, -0.75f, 1.0f});
// Half-way vector between the light and a viewer straight in front.
inline const Vec3 kHalf = normalised({kLight.x, kLight.y, kLight.z + 1.0f});

// The light's direction on the panel, in radians of screen angle (atan2 of y, x).
inline float lightAzimuth() {
    return std::atan2(kLight.y, kLight.x);
}

inline float diffuse(Vec3 n) {
    return std::max(0.0f, dot(n, kLight));
}
inline float specular(Vec3 n, float shininess) {
    return std::pow(std::max(0.0f, dot(n, kHalf)), shininess);
}

} // namespace artgen
