#include "app/ui/foundation/metrics.h"

#include <cmath>

double Metrics::round(double v) { return std::round(v); }

double Metrics::snap(double v, double scale) {
  if (!(scale > 0)) return v;
  return std::floor(v * scale + 0.5) / scale;
}

double Metrics::ceil_px(double v, double scale) {
  if (!(scale > 0)) return v;
  return std::ceil(v * scale - 0.001) / scale;
}

double Metrics::label_height(double h, double raise, double scale) {
  float lifted = float(h) - float(raise);
  if (!(scale > 0)) return lifted;
  return std::ceil(float(double(lifted) * scale - 0.001)) / scale;
}

double Metrics::natural(double physical_width, double scale) {
  if (!(scale > 0)) return physical_width;
  return std::ceil(physical_width - 0.001) / scale;
}

double Metrics::baseline_shift(double baseline, double baseline_offset, double) {
  return baseline - baseline_offset;
}

double Metrics::line_height(double size, double ascender, double descender) {
  return std::round(size * ascender) + std::round(size * descender);
}
