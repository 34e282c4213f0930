#include "ui/drawing/Shadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/drawing/Context.h"
#include "ui/drawing/Drawing.h"

namespace zam::ui {

namespace {

struct PixelBox {
    int x0, y0, x1, y1;  // device pixels, half-open
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

PixelBox deviceClip(cairo_t* cr) {
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    double lx = HUGE_VAL, ly = HUGE_VAL, hx = -HUGE_VAL, hy = -HUGE_VAL;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        lx = std::min(lx, xs[i]), hx = std::max(hx, xs[i]);
        ly = std::min(ly, ys[i]), hy = std::max(hy, ys[i]);
    }
    // An unbounded target (a recording) reports huge extents; keep the arithmetic sane.
    const double limit = 1 << 20;
    auto clampToInt = [&](double v) { return static_cast<int>(std::clamp(v, -limit, limit)); };
    return {clampToInt(std::floor(lx)), clampToInt(std::floor(ly)), clampToInt(std::ceil(hx)),
            clampToInt(std::ceil(hy))};
}

// One running-sum box pass of radius k over `n` samples spaced `stride` apart.
void boxPass(unsigned char* data, int n, int stride, int k, std::vector<int>& scratch) {
    scratch.assign(n, 0);
    for (int i = 0; i < n; ++i) scratch[i] = data[i * stride];
    int width = 2 * k + 1, sum = 0;
    for (int i = 0; i <= std::min(k, n - 1); ++i) sum += scratch[i];
    for (int i = 0; i < n; ++i) {
        data[i * stride] = static_cast<unsigned char>((sum + width / 2) / width);
        if (i + k + 1 < n) sum += scratch[i + k + 1];
        if (i - k >= 0) sum -= scratch[i - k];
    }
}

// Three box passes each way approximate a gaussian whose spread is about `blur` pixels.
void blurAlpha(cairo_surface_t* mask, double blur) {
    int k = static_cast<int>(std::lround(blur / 2));
    if (k <= 0) return;
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    int w = cairo_image_surface_get_width(mask), h = cairo_image_surface_get_height(mask);
    int stride = cairo_image_surface_get_stride(mask);
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) boxPass(data + y * stride, w, 1, k, scratch);
        for (int x = 0; x < w; ++x) boxPass(data + x, h, stride, k, scratch);
    }
    cairo_surface_mark_dirty(mask);
}

// The body paints as if into the caller's context: same source and stroke and fill settings.
void inheritState(cairo_t* from, cairo_t* to) {
    cairo_set_source(to, cairo_get_source(from));
    cairo_set_antialias(to, cairo_get_antialias(from));
    cairo_set_tolerance(to, cairo_get_tolerance(from));
    cairo_set_fill_rule(to, cairo_get_fill_rule(from));
    cairo_set_line_width(to, cairo_get_line_width(from));
    cairo_set_line_cap(to, cairo_get_line_cap(from));
    cairo_set_line_join(to, cairo_get_line_join(from));
    cairo_set_miter_limit(to, cairo_get_miter_limit(from));
    int dashes = cairo_get_dash_count(from);
    if (dashes > 0) {
        std::vector<double> dash(dashes);
        double offset = 0;
        cairo_get_dash(from, dash.data(), &offset);
        cairo_set_dash(to, dash.data(), dashes, offset);
    }
}

}  // namespace

void castShadow(double dy, double blur, Color color, const std::function<void()>& body) {
    cairo_t* cr = cg();
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);

    // Record the body in device space so its silhouette can be rasterised at device resolution.
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* rc = cairo_create(recording);
    cairo_set_matrix(rc, &ctm);
    inheritState(cr, rc);
    {
        ContextScope scope(rc);
        body();
    }
    cairo_destroy(rc);

    double scale = std::sqrt(std::fabs(ctm.xx * ctm.yy - ctm.xy * ctm.yx));
    double blurPx = std::max(0.0, blur) * scale;
    double offX = ctm.xy * dy, offY = ctm.yy * dy;
    int pad = 3 * static_cast<int>(std::lround(blurPx / 2)) + 2;

    double ix, iy, iw, ih;
    cairo_recording_surface_ink_extents(recording, &ix, &iy, &iw, &ih);
    // The silhouette, cut to the part whose shadow can land inside the clip.
    PixelBox clip = deviceClip(cr);
    int reachX = pad + static_cast<int>(std::ceil(std::fabs(offX)));
    int reachY = pad + static_cast<int>(std::ceil(std::fabs(offY)));
    PixelBox box{std::max(static_cast<int>(std::floor(ix)) - pad, clip.x0 - reachX),
                 std::max(static_cast<int>(std::floor(iy)) - pad, clip.y0 - reachY),
                 std::min(static_cast<int>(std::ceil(ix + iw)) + pad, clip.x1 + reachX),
                 std::min(static_cast<int>(std::ceil(iy + ih)) + pad, clip.y1 + reachY)};
    const int kLargestMask = 16384;

    cairo_save(cr);
    cairo_identity_matrix(cr);
    if (iw > 0 && ih > 0 && !box.empty() && box.x1 - box.x0 <= kLargestMask && box.y1 - box.y0 <= kLargestMask &&
        color.alpha > 0) {
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, box.x1 - box.x0, box.y1 - box.y0);
        if (cairo_surface_status(mask) == CAIRO_STATUS_SUCCESS) {
            cairo_t* mc = cairo_create(mask);
            cairo_set_source_surface(mc, recording, -box.x0, -box.y0);
            cairo_paint(mc);
            cairo_destroy(mc);
            blurAlpha(mask, blurPx);
            cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
            cairo_mask_surface(cr, mask, box.x0 + offX, box.y0 + offY);
        }
        cairo_surface_destroy(mask);
    }
    if (iw > 0 && ih > 0) {
        // Replayed over the whole clip, the recording would cost an image the size of the target:
        // at device resolution that is most of a frame's time.
        const double x0 = std::floor(ix), y0 = std::floor(iy);
        cairo_rectangle(cr, x0, y0, std::ceil(ix + iw) - x0, std::ceil(iy + ih) - y0);
        cairo_set_source_surface(cr, recording, 0, 0);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_surface_destroy(recording);
}

void shadowed(double dy, double blur, double alpha, const std::function<void()>& body) {
    castShadow(dy, blur, {0.0, 0.0, 0.0, alpha}, body);
}

}  // namespace zam::ui
