// A Butterworth low-pass of even order as cascaded two-pole sections
// (bilinear transform), run forward sample by sample from rest: the pickup
// coil's roll-off and the knock's thud. Header-only, standard library only.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

namespace quillora::samplegen {

class LowPass {
public:
    LowPass(double cornerHz, double rate, int sections) {
        const double k = std::tan(std::numbers::pi * cornerHz / rate);
        const int order = 2 * sections;
        for (int i = 0; i < sections; ++i) {
            const double q = 1.0 / (2.0 * std::sin(std::numbers::pi * (2 * i + 1) / (2 * order)));
            const double norm = 1.0 / (1.0 + k / q + k * k);
            stages_.push_back({k * k * norm, 2.0 * k * k * norm, k * k * norm,
                               2.0 * (k * k - 1.0) * norm, (1.0 - k / q + k * k) * norm});
        }
    }

    double operator()(double x) {
        for (Stage& s : stages_) {
            const double y = s.b0 * x + s.b1 * s.x1 + s.b2 * s.x2 - s.a1 * s.y1 - s.a2 * s.y2;
            s.x2 = s.x1;
            s.x1 = x;
            s.y2 = s.y1;
            s.y1 = y;
            x = y;
        }
        return x;
    }

private:
    struct Stage {
        double b0, b1, b2, a1, a2;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };
    std::vector<Stage> stages_;
};

} // namespace quillora::samplegen
