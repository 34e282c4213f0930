/*
 * Sets single strings through Pango on the current cairo context and turns face names into font
 * descriptions, with the system family as the fallback. Measuring and drawing build their layouts
 * the same way from the same font and kern, so a size measured first can place the text drawn
 * next. That is how the centred entry points work: pick a font, measure, then draw from a top-left
 * origin. Each measurement or drawing makes its own layout and releases it, so no layout outlives
 * a call.
 */
#include <pango/pangocairo.h>

#include "ui/drawing/FontFaces.h"
#include "ui/drawing/TextLayout.h"
#include "ui/drawing/Theme.h"

namespace zam::ui {

namespace {

Font makeFont(const std::string& family, int weight, double size) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, family.c_str());
    pango_font_description_set_weight(d, static_cast<PangoWeight>(weight));
    // Absolute size: one point is one user-space unit, whatever resolution Pango assumes.
    pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
    // Not freed here: the destructor of Font frees the description it holds.
    return Font(d);
}

// Unhinted and unrounded, so text keeps its proportions at every scale.
PangoLayout* layoutFor(const char* s, const Font& f, double kern) {
    PangoContext* context = pango_cairo_create_context(cg());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    PangoLayout* layout = pango_layout_new(context);
    // The layout keeps its own reference, so the context lives until the caller unrefs the layout.
    g_object_unref(context);
    pango_layout_set_font_description(layout, f.description);
    PangoAttrList* attrs = pango_attr_list_new();
    // Spacing is in Pango units, 1024 to a point: a kern of 0.5 becomes 512. The list takes
    // ownership of the attribute.
    pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(kern * PANGO_SCALE)));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_text(layout, s, -1);
    return layout;
}

// With glyphs 30 wide in three characters and kern 2, the measured width is 36; centred on x = 100
// the origin is 100 - 18 + 1 = 83, and the visible 34 end at 117.
void drawCentred(const char* s, const Font& f, CGPoint center, Color color, double kern) {
    CGSize size = measureText(s, f, kern);
    // The half kern takes back the trailing kern space that the measured width includes.
    drawText(s, f, {center.x - size.width / 2 + kern / 2, center.y - size.height / 2}, color, kern);
}

}  // namespace

// A deep copy, because each Font frees its own description.
Font::Font(const Font& other)
    : description(other.description ? pango_font_description_copy(other.description) : nullptr) {}

Font& Font::operator=(const Font& other) {
    if (this != &other) {
        PangoFontDescription* copy = other.description ? pango_font_description_copy(other.description) : nullptr;
        if (description) pango_font_description_free(description);
        description = copy;
    }
    return *this;
}

Font::~Font() {
    if (description) pango_font_description_free(description);
}

std::string Font::family() const {
    const char* f = description ? pango_font_description_get_family(description) : nullptr;
    return f ? f : "";
}

bool Font::bold() const {
    // Semibold is 600, so the medium (500) system fallback counts as not bold.
    return description && pango_font_description_get_weight(description) >= PANGO_WEIGHT_SEMIBOLD;
}

double Font::size() const {
    // Undoes the scaling in makeFont: 12.5 is stored as 12800 and read back as 12.5.
    return description ? pango_font_description_get_size(description) / static_cast<double>(PANGO_SCALE) : 0.0;
}

Font font(double size, bool bold) {
    const std::string& face = bold ? theme().boldFontName : theme().fontName;
    if (std::optional<std::string> family = installedFamily(face))
        return makeFont(*family, faceWeight(face, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL), size);
    // The regular fallback here is medium, while namedFont falls back to normal weight.
    return makeFont(systemFamily(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_MEDIUM, size);
}

Font namedFont(const char* faceName, double size) {
    if (faceName)
        if (std::optional<std::string> family = installedFamily(faceName))
            return makeFont(*family, faceWeight(faceName, PANGO_WEIGHT_NORMAL), size);
    return makeFont(systemFamily(), PANGO_WEIGHT_NORMAL, size);
}

CGSize measureText(const char* s, const Font& f, double kern) {
    // Returning early also keeps the trailing kern from giving an empty string a width.
    if (!s || !*s) return {};
    PangoLayout* layout = layoutFor(s, f, kern);
    PangoRectangle logical;
    // Logical rather than ink extents, so the height follows the font's line metrics, not the
    // shapes of the letters.
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    // Pango spaces letters only between characters; the platform adds kern after the last too.
    return {logical.width / static_cast<double>(PANGO_SCALE) + kern, logical.height / static_cast<double>(PANGO_SCALE)};
}

void drawText(const char* s, const Font& f, CGPoint origin, Color color, double kern) {
    if (!s || !*s) return;
    SavedState saved;
    PangoLayout* layout = layoutFor(s, f, kern);
    cairo_set_source_rgba(cg(), color.red, color.green, color.blue, color.alpha);
    cairo_move_to(cg(), origin.x, origin.y);
    pango_cairo_show_layout(cg(), layout);
    // Cairo's save and restore leave the path alone, so the point set by the move would otherwise
    // leak into the caller's next path.
    cairo_new_path(cg());
    g_object_unref(layout);
}

void text(const char* s, CGPoint center, double size, Color color, bool bold, double kern) {
    if (!s) return;
    drawCentred(s, font(size, bold), center, color, kern);
}

void textFont(const char* s, const char* fontName, CGPoint center, double size, Color color, double kern) {
    if (!s) return;
    drawCentred(s, namedFont(fontName, size), center, color, kern);
}

}  // namespace zam::ui
