/*
 * Turns the laid-out UI nodes into shapes and text in an ImGui draw list. Fonts have to be loaded
 * first, since Build adds nothing while there is no regular font. Build walks the nodes in the
 * order the layout returns them, so later ones cover earlier ones, and for a node it draws image,
 * slider, input field and text in that order inside the node's clip. Boxes are in framebuffer
 * pixels with y up; Mapper turns them into display points with y down. The shared UiPlainPass is
 * told before a shape which kind follows, and the colour Build returns is the dimming still to be
 * laid over the scene.
 */
#include "app/window/UiRenderer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <vector>

#include <imgui.h>

#include "app/window/SceneRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Content.h"
#include "engine/render/Picture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiLayout.h"

namespace tarvelo {

namespace {

// Fonts are rasterised large once and scaled down per text.
constexpr float kFontPixels = 48;
constexpr float kPi = 3.14159265358979f;

// The scale fades the alpha alone, and the product is clamped: alpha 0.5 at scale 0.5 gives 0.25,
// stored as 64 of 255.
ImU32 ToU32(const Color& c, float alphaScale = 1) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alphaScale, 0.0f, 1.0f)));
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Searched in this order; the first folder with a loadable file wins.
const char* const kFontFolders[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/local/share/fonts/"};

// Null when neither folder yields the font, which LoadFonts answers with a fallback.
ImFont* AddFont(const char* file) {
  ImGuiIO& io = ImGui::GetIO();
  std::error_code ec;
  for (const char* folder : kFontFolders) {
    const std::string path = std::string(folder) + file;
    if (std::filesystem::exists(path, ec)) {
      ImFontConfig config;
      config.OversampleH = 2;
      config.OversampleV = 1;
      // Latin-1, the arrows, the euro sign and the stars of the level buttons.
      static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2190, 0x2193, 0x20AC, 0x20AC, 0x2605, 0x2606, 0};
      // A file that exists but does not load falls through to the next folder. The ranges are
      // static because ImGui keeps the pointer and reads it when the atlas is built, after this
      // function has returned.
      if (ImFont* f = io.Fonts->AddFontFromFileTTF(path.c_str(), kFontPixels, &config, kRanges)) return f;
    }
  }
  return nullptr;
}

// Pixel boxes (from the bottom-left of the framebuffer) turned into ImGui display points.
struct Mapper {
  float height;
  // Framebuffer pixels per display point; it divides, so Build replaces zero or less by 1.
  float ratio;
  // Flips y as well as scaling: with height 1080 and ratio 2, pixel (200, 1000) becomes point
  // (100, 40).
  ImVec2 Point(float x, float y) const { return {x / ratio, (height - y) / ratio}; }
  ImVec2 TopLeft(const UiBox& b) const { return Point(b.x, b.Top()); }
  ImVec2 BottomRight(const UiBox& b) const { return Point(b.Right(), b.y); }
};

TextureKind TextureNamed(const std::string& name) {
  // The index is cast straight to TextureKind, so the names must stand in the enum's order, and
  // the table needs at least kTextureKindCount entries or the loop reads past its end. The loop
  // starts at 1, so a sprite called "None" is no match either.
  static const char* const kNames[] = {"None", "Asphalt", "Pavement", "Grass", "Water", "Checker", "Stripes", "Facade"};
  for (int i = 1; i < kTextureKindCount; ++i) {
    if (name == kNames[i]) return static_cast<TextureKind>(i);
  }
  return TextureKind::None;
}

// Corners of a box turned about its centre by `degrees` (anticlockwise), bottom-left first.
void RotatedCorners(const UiBox& b, float degrees, const Mapper& map, ImVec2 out[4]) {
  const glm::vec2 c = b.Center();
  const float a = degrees * kPi / 180, cs = std::cos(a), sn = std::sin(a);
  const glm::vec2 half(b.w * 0.5f, b.h * 0.5f);
  const glm::vec2 local[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
  // The turn is done in pixels with y up, before Point flips y, which is what makes positive
  // degrees anticlockwise on screen. For a 100 by 40 box at 90 degrees, the bottom-left offset
  // (-50, -20) becomes (20, -50).
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 p = c + glm::vec2(local[i].x * cs - local[i].y * sn, local[i].x * sn + local[i].y * cs);
    out[i] = map.Point(p.x, p.y);
  }
}

// Fans triangles out from the centre over the filled share of a turn. For a picture other than the
// circle, the radius is half the diagonal plus one pixel (51 for a 60 by 80 box), so the fan
// reaches the corners and the clip rectangle cuts it back to the box.
void DrawRadial(ImDrawList& draw, const UiBox& box, const Image& image, ImU32 color, const Mapper& map) {
  const float fill = image.ClampedFill();
  if (fill <= 0) return;
  const glm::vec2 c = box.Center();
  // A filled circle picture sweeps a disc; any other picture sweeps its whole box.
  const float radius = image.sprite == "Circle" ? std::min(box.w, box.h) * 0.5f
                                                : std::sqrt(box.w * box.w + box.h * box.h) * 0.5f + 1;
  // Angles run anticlockwise from the right with y up, so origins 0 to 3 are bottom, right, top
  // and left. Values outside that range are clamped to the nearest end.
  static const float kStart[] = {-kPi / 2, 0, kPi / 2, kPi};
  const float start = kStart[std::clamp(image.fillOrigin, 0, 3)];
  const float sweep = fill * 2 * kPi * (image.fillClockwise ? -1.0f : 1.0f);
  // A full turn takes 64 slices and a quarter 16, so a slice spans at most about 5.6 degrees; very
  // small fills still get two.
  const int steps = std::max(2, static_cast<int>(std::ceil(fill * 64)));
  draw.PushClipRect(map.TopLeft(box), map.BottomRight(box), true);
  const ImDrawListFlags flags = draw.Flags;
  draw.Flags &= ~ImDrawListFlags_AntiAliasedFill;  // no seams between the slices
  const ImVec2 centre = map.Point(c.x, c.y);
  for (int i = 0; i < steps; ++i) {
    const float a0 = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
    const float a1 = start + sweep * static_cast<float>(i + 1) / static_cast<float>(steps);
    draw.AddTriangleFilled(centre, map.Point(c.x + radius * std::cos(a0), c.y + radius * std::sin(a0)),
                           map.Point(c.x + radius * std::cos(a1), c.y + radius * std::sin(a1)), color);
  }
  // The flags belong to the whole list, so they are put back or later shapes would lose their
  // smooth edges.
  draw.Flags = flags;
  draw.PopClipRect();
}

// The "Arrow" picture: an arrow filling the box that points down as authored, turned as its
// object is (the whole rotation, so a half turn about y mirrors it as seen from behind).
void DrawArrow(ImDrawList& draw, const UiBox& box, const Transform& t, ImU32 color, const Mapper& map) {
  const glm::vec3 turned = t.Rotation() * glm::vec3(0, -1, 0);
  glm::vec2 d(turned.x, turned.y);
  // An arrow turned to point along the view axis has almost no length on screen and cannot be
  // normalised, so it falls back to pointing up.
  d = glm::length(d) > 1e-3f ? glm::normalize(d) : glm::vec2(0, 1);
  const glm::vec2 side(d.y, -d.x);
  const glm::vec2 c = box.Center();
  const float r = std::min(box.w, box.h) * 0.5f;
  // With r = 50 the neck lies 2.5 pixels past the centre towards the tip, the head is 40 to either
  // side and the shaft 15.
  const glm::vec2 tip = c + d * r, neck = c + d * (r * 0.05f), tail = c - d * r;
  auto at = [&](glm::vec2 p) { return map.Point(p.x, p.y); };
  draw.AddTriangleFilled(at(tip), at(neck - side * (r * 0.8f)), at(neck + side * (r * 0.8f)), color);
  draw.AddQuadFilled(at(neck + side * (r * 0.3f)), at(neck - side * (r * 0.3f)), at(tail - side * (r * 0.3f)),
                     at(tail + side * (r * 0.3f)), color);
}

Color ImageColor(const UiNode& node, const Image& image) {
  Color color = image.color;
  if (const Button* button = node.object->GetComponent<Button>()) color = Multiply(color, button->Tint());
  return color;
}

void DrawImage(ImDrawList& draw, UiPlainPass& plain, const UiNode& node, const Image& image, SceneRenderer* scene,
               const Mapper& map) {
  const Color color = ImageColor(node, image);
  // Returning here also keeps an invisible image from asking for its picture.
  if (color.a <= 0) return;
  const ImU32 c = ToU32(color);
  // Shapes of one colour: no texture; blended where translucent or anti-aliased at the rim.
  const bool opaque = ((c >> IM_COL32_A_SHIFT) & 0xFF) == 0xFF;
  // Handled before FilledBox because the sweep needs the whole box. The sprite picks just the
  // radius here; the fill itself is one colour.
  if (image.type == Image::Type::Filled && image.fillMethod == Image::FillMethod::Radial360) {
    plain.Switch(draw, UiPlainPass::Mode::Blended);
    DrawRadial(draw, node.box, image, c, map);
    return;
  }
  UiBox box = node.box;
  UiBox shown = image.FilledBox(box);
  if (shown.w <= 0 || shown.h <= 0) return;
  const float degrees = node.object->transform().EulerAngles().z;
  if (image.sprite == "Arrow") {
    plain.Switch(draw, UiPlainPass::Mode::Blended);
    DrawArrow(draw, box, node.object->transform(), c, map);
    return;
  }
  if (image.sprite == "Circle") {
    plain.Switch(draw, UiPlainPass::Mode::Blended);
    const glm::vec2 centre = box.Center();
    // ImGui takes the radius in display points, hence the division. The clip to the shown part
    // below gives a partly filled circle its straight edge.
    const float r = std::min(box.w, box.h) * 0.5f / map.ratio;
    draw.PushClipRect(map.TopLeft(shown), map.BottomRight(shown), true);
    draw.AddCircleFilled(map.Point(centre.x, centre.y), r, c, 48);
    draw.PopClipRect();
    return;
  }
  const TextureKind kind = TextureNamed(image.sprite);
  unsigned tex = scene && kind != TextureKind::None ? scene->Texture(kind) : 0;
  // A picture: rendered before the next frame the first time it is asked for, not shown till then.
  bool picture = false;
  if (scene && kind == TextureKind::None && !image.sprite.empty() && image.sprite != "Circle" &&
      LoadResource<Picture>(image.sprite)) {
    // A name that was tried and gave no texture is known too: it goes on with texture 0 and is
    // drawn as a plain rectangle instead of being asked for again each frame.
    if (!scene->PictureKnown(image.sprite)) {
      scene->WantPicture(image.sprite);
      return;
    }
    tex = scene->PictureTexture(image.sprite);
    picture = tex != 0;
  }
  // Blending is dropped just for opaque, upright rectangles. A turned one needs it even when
  // opaque, because its smoothed edges are translucent.
  plain.Switch(draw, tex ? UiPlainPass::Mode::Textured
                         : std::abs(degrees) > 0.01f || !opaque ? UiPlainPass::Mode::Blended
                                                               : UiPlainPass::Mode::Opaque);
  if (std::abs(degrees) > 0.01f) {
    ImVec2 p[4];
    RotatedCorners(shown, degrees, map, p);
    if (tex) {
      // The corners go in from the top left clockwise. Generated textures have v = 0 at the top,
      // rendered pictures v = 1, so the two are swapped for a picture.
      const float top = picture ? 1.0f : 0.0f, bottom = 1 - top;
      draw.AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)), p[3], p[2], p[1], p[0],
                        ImVec2(0, top), ImVec2(1, top), ImVec2(1, bottom), ImVec2(0, bottom), c);
    } else {
      draw.AddQuadFilled(p[0], p[1], p[2], p[3], c);
    }
    return;
  }
  if (tex) {
    // The shown part of a filled picture keeps its place in the picture; a rendered picture's
    // rows run from the bottom.
    ImVec2 uv0((shown.x - box.x) / box.w, 1 - (shown.Top() - box.y) / box.h);
    // If the lower quarter of the box is not shown, v runs from 0 at the top to 0.75 at the lower
    // edge; for a picture the flip below makes that 1 to 0.25.
    ImVec2 uv1((shown.Right() - box.x) / box.w, 1 - (shown.y - box.y) / box.h);
    if (picture) {
      uv0.y = 1 - uv0.y;
      uv1.y = 1 - uv1.y;
    }
    draw.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)), map.TopLeft(shown),
                  map.BottomRight(shown), uv0, uv1, c);
  } else {
    draw.AddRectFilled(map.TopLeft(shown), map.BottomRight(shown), c);
  }
}

// A plain translucent panel over the whole screen: a dark cover behind a dialog.
bool IsDimmer(const UiNode& node, const Image& image, int width, int height) {
  const Color color = ImageColor(node, image);
  // Fully transparent and fully opaque panels are left to DrawImage, as are images with a sprite
  // or a fill, whose cover is not one even colour.
  if (color.a <= 0 || color.a >= 1 || !image.sprite.empty() || image.type == Image::Type::Filled) return false;
  if (std::abs(node.object->transform().EulerAngles().z) > 0.01f) return false;
  // The clip counts too: a panel larger than the screen but cut by a parent leaves part of the
  // picture undimmed and must be drawn normally.
  const UiBox shown = node.box.Intersect(node.clip);
  return shown.x <= 0 && shown.y <= 0 && shown.Right() >= static_cast<float>(width) &&
         shown.Top() >= static_cast<float>(height);
}

// A dimmer (colour, share) laid over what is there: the list drawn so far takes it in its
// colours, exactly for shapes of one colour and for text (whose texture is white), and
// `tint` adds it to what the scene's pass lays over the scene.
void FoldDimmer(ImDrawList& draw, const Color& dimmer, Color& tint) {
  const float a = dimmer.a;
  // Alpha stays as it is: dimming a translucent shape and the scene beneath it separately gives
  // the same result as dimming their blend. A white vertex under black at 0.6 becomes 0.4 grey.
  // Shapes added later are not touched, so a dialog above the cover stays bright.
  for (ImDrawVert& v : draw.VtxBuffer) {
    ImVec4 c = ImGui::ColorConvertU32ToFloat4(v.col);
    c.x += (dimmer.r - c.x) * a;
    c.y += (dimmer.g - c.y) * a;
    c.z += (dimmer.b - c.z) * a;
    v.col = ImGui::ColorConvertFloat4ToU32(c);
  }
  // mix(mix(x, T, t), D, a) is mix(x, C, A) with A = 1 - (1 - t)(1 - a).
  const float before = tint.a * (1 - a);
  // Two covers of 0.5 give a share of 0.75, with the earlier colour weighing a third and the new
  // one two thirds. For the first cover the old alpha is 0 and the result is the dimmer itself.
  // IsDimmer admits only alphas above 0, so the division has a non-zero share.
  const float share = 1 - (1 - tint.a) * (1 - a);
  tint = {(tint.r * before + dimmer.r * a) / share, (tint.g * before + dimmer.g * a) / share,
          (tint.b * before + dimmer.b * a) / share, share};
}

// One word, or one stretch of blanks, in a single style; the width is in display points like the
// size.
struct Piece {
  std::string text;
  ImFont* font;
  float size;  // display points
  ImU32 color;
  float width;
  bool space;
};

struct Line {
  std::vector<Piece> pieces;
  float width = 0;
  float height = 0;
};

// Lays out styled runs in a box: words wrap at the box's width when `wrap` is on, "\n" breaks.
std::vector<Line> LayOut(const std::vector<TextRun>& runs, float scale, bool boldAll, float boxWidth, bool wrap,
                         ImFont* regular, ImFont* bold, float alphaScale) {
  // There is at least one line from the start, so lines.back() is valid even for empty text.
  std::vector<Line> lines(1);
  auto push = [&](Piece p) {
    Line* line = &lines.back();
    // The half point of slack absorbs rounding in the summed widths. With a box of 100 and 80
    // used, a word of 30 wraps. A word wider than the box stays whole on a line of its own and
    // runs over, since an empty line never wraps.
    if (wrap && !p.space && !line->pieces.empty() && line->width + p.width > boxWidth + 0.5f) {
      // Blanks left at the end would count in the line's width and shift centred or right-aligned
      // text.
      while (!line->pieces.empty() && line->pieces.back().space) {
        line->width -= line->pieces.back().width;
        line->pieces.pop_back();
      }
      lines.emplace_back();
      line = &lines.back();
    }
    if (p.space && line->pieces.empty() && lines.size() > 1) return;  // no leading blank after a wrap
    line->height = std::max(line->height, p.size);
    line->width += p.width;
    line->pieces.push_back(std::move(p));
  };
  for (const TextRun& run : runs) {
    ImFont* font = (run.bold || boldAll) && bold ? bold : regular;
    const float size = run.size * scale;
    const ImU32 color = ToU32(run.color, alphaScale);
    size_t i = 0;
    const std::string& s = run.text;
    while (i < s.size()) {
      if (s[i] == '\n') {
        // Gives an empty line the height of the run's font, so consecutive breaks leave a visible
        // gap.
        lines.back().height = std::max(lines.back().height, size);
        lines.emplace_back();
        ++i;
        continue;
      }
      const bool space = s[i] == ' ';
      size_t j = i;
      while (j < s.size() && s[j] != '\n' && (s[j] == ' ') == space) ++j;
      std::string word = s.substr(i, j - i);
      // Measured without a width limit, because wrapping is decided in push. Runs are split
      // separately, so a line may also break where the style changes inside a word.
      const float width = font->CalcTextSizeA(size, FLT_MAX, 0, word.c_str(), word.c_str() + word.size()).x;
      push({std::move(word), font, size, color, width, space});
      i = j;
    }
    // Covers a run that ends in a break or has no text, whose last line would otherwise have no
    // height.
    if (lines.back().pieces.empty()) lines.back().height = std::max(lines.back().height, size);
  }
  return lines;
}

void DrawTextBlock(ImDrawList& draw, const std::vector<Line>& lines, const UiBox& box, TextAnchor anchor,
                   const Mapper& map) {
  float total = 0;
  for (const Line& l : lines) total += l.height * 1.15f;
  const ImVec2 topLeft = map.TopLeft(box);
  const float boxW = box.w / map.ratio, boxH = box.h / map.ratio;
  // The spare height is shared out by the anchor: a 100 point box with 40 points of text at 0.5
  // leaves 30 above. Text taller than the box makes the spare negative and sticks out by the same
  // shares.
  float y = topLeft.y + (boxH - total) * (1 - AnchorY(anchor));
  for (const Line& l : lines) {
    float x = topLeft.x + (boxW - l.width) * AnchorX(anchor);
    const float lineH = l.height * 1.15f;
    for (const Piece& p : l.pieces) {
      if (!p.space) {
        // Pieces of a smaller size sit on the line's baseline.
        const float drop = (l.height - p.size) * 0.8f;
        draw.AddText(p.font, p.size, ImVec2(x, y + drop + (lineH - l.height) * 0.5f), p.color, p.text.c_str(),
                     p.text.c_str() + p.text.size());
      }
      // Blanks draw nothing but still move the pen.
      x += p.width;
    }
    y += lineH;
  }
}

// The keyboard's focus: a bright ring just outside the element with a dark edge, so it reads
// on light and dark pictures alike.
void DrawFocus(ImDrawList& draw, const UiNode& node, const Mapper& map) {
  const float gap = 4 * node.scale, ring = 4 * node.scale;
  // The ring follows the visible part, so an element partly scrolled out of its clip is not
  // outlined where it cannot be seen.
  const UiBox shown = node.box.Intersect(node.clip);
  const UiBox inner{shown.x - gap, shown.y - gap, shown.w + 2 * gap, shown.h + 2 * gap};
  const UiBox outer{inner.x - ring, inner.y - ring, inner.w + 2 * ring, inner.h + 2 * ring};
  const float rounding = 6 * node.scale / map.ratio;
  // Drawn first and wider, so the bright ring covers the overlap. At scale 1 and ratio 1 the dark
  // line spans about 5 to 11 pixels from the element and the bright one 2 to 6.
  draw.AddRect(map.TopLeft(outer), map.BottomRight(outer), ToU32(Color{0.05f, 0.05f, 0.08f, 0.9f}), rounding, 0,
               (ring + 2 * node.scale) / map.ratio);
  draw.AddRect(map.TopLeft(inner), map.BottomRight(inner), ToU32(Color{1.0f, 0.84f, 0.2f, 1}), rounding, 0,
               ring / map.ratio);
}

}  // namespace

void UiRenderer::LoadFonts() {
  ImGuiIO& io = ImGui::GetIO();
  regular_ = AddFont("DejaVuSans.ttf");
  bold_ = AddFont("DejaVuSans-Bold.ttf");
  if (!regular_) {
    ImFontConfig config;
    config.SizePixels = 13;
    regular_ = io.Fonts->AddFontDefault(&config);
  }
  // Sharing the regular font keeps bold text readable when the bold file is absent.
  if (!bold_) bold_ = regular_;
}

Color UiRenderer::Build(ImDrawList& draw, int width, int height, float pixelRatio, double realTime, bool foldDimmers) {
  // Alpha 0 means there is nothing to lay over the scene.
  Color tint{0, 0, 0, 0};
  if (!regular_) return tint;
  plain_.Begin();
  const Mapper map{static_cast<float>(height), pixelRatio > 0 ? pixelRatio : 1};
  const float pointsPerPixel = 1 / map.ratio;
  const GameObject* focused = UiFocus::Focused();
  // Points into `nodes`, which stays unchanged until the focus ring is drawn after the loop.
  const UiNode* focusedNode = nullptr;
  const std::vector<UiNode> nodes = UiLayout::Collect(width, height);
  for (const UiNode& node : nodes) {
    GameObject& o = *node.object;
    if (&o == focused) focusedNode = &node;
    if (node.clip.w <= 0 || node.clip.h <= 0) continue;
    // Popped at the end of the loop body; a `continue` between the two would leave the clip on the
    // stack for the nodes that follow.
    draw.PushClipRect(map.TopLeft(node.clip), map.BottomRight(node.clip), true);
    if (const Image* image = o.GetComponent<Image>(); image && image->isActiveAndEnabled()) {
      if (foldDimmers && IsDimmer(node, *image, width, height)) {
        FoldDimmer(draw, ImageColor(node, *image), tint);
      } else {
        DrawImage(draw, plain_, node, *image, scene_, map);
      }
    }
    if (const Slider* slider = o.GetComponent<Slider>(); slider && slider->isActiveAndEnabled()) {
      plain_.Switch(draw, UiPlainPass::Mode::Blended);
      const float dim = slider->interactable ? 1.0f : 0.5f;
      const UiBox& b = node.box;
      const float t = slider->NormalizedValue();
      const float bar = b.h * 0.35f;
      // The bar is centred in the box: a height of 40 gives a bar of 14 starting 13 above the
      // lower edge.
      const UiBox track{b.x, b.y + (b.h - bar) * 0.5f, b.w, bar};
      draw.AddRectFilled(map.TopLeft(track), map.BottomRight(track), ToU32(slider->backgroundColor, dim), bar * 0.5f);
      const UiBox filled{track.x, track.y, track.w * t, track.h};
      if (filled.w > 0) draw.AddRectFilled(map.TopLeft(filled), map.BottomRight(filled), ToU32(slider->fillColor, dim), bar * 0.5f);
      draw.AddCircleFilled(map.Point(b.x + b.w * t, b.y + b.h * 0.5f), b.h * 0.5f * pointsPerPixel,
                           ToU32(slider->handleColor, dim), 32);
    }
    if (const InputField* field = o.GetComponent<InputField>(); field && field->isActiveAndEnabled()) {
      // The background goes through the textured mode as well, so box, text and caret share one
      // state.
      plain_.Switch(draw, UiPlainPass::Mode::Textured);
      const UiBox& b = node.box;
      const float dim = field->interactable ? 1.0f : 0.6f;
      draw.AddRectFilled(map.TopLeft(b), map.BottomRight(b), ToU32(field->backgroundColor, dim), 4 * node.scale * pointsPerPixel);
      const bool empty = field->text.empty();
      const Color textColor = empty ? Color{0.5f, 0.5f, 0.5f, 0.8f} : field->textColor;
      const float pad = 10 * node.scale;
      const UiBox inner{b.x + pad, b.y, std::max(0.0f, b.w - 2 * pad), b.h};
      const float size = field->fontSize * node.scale * pointsPerPixel;
      const std::string shown = empty ? field->placeholder : field->text;
      const float textWidth = regular_->CalcTextSizeA(size, FLT_MAX, 0, shown.c_str()).x;
      // Text is placed by its top edge. For a box at y 100 of height 40 and text 20 pixels high,
      // the top is at 130 and the text is centred on 120.
      const ImVec2 at = map.Point(inner.x, inner.y + (inner.h + size * map.ratio) * 0.5f);
      draw.PushClipRect(map.TopLeft(inner.Intersect(node.clip)), map.BottomRight(inner.Intersect(node.clip)), true);
      draw.AddText(regular_, size, at, ToU32(textColor, dim), shown.c_str());
      // The caret shows for the first 0.55 of each second: on at 3.4, off at 3.7.
      if (field->Focused() && std::fmod(realTime, 1.0) < 0.55) {
        // With an empty field the caret stands at the start, not after the placeholder.
        const float caretX = at.x + (empty ? 0 : textWidth) + 1;
        draw.AddLine(ImVec2(caretX, at.y), ImVec2(caretX, at.y + size), ToU32(field->textColor), 2 * pointsPerPixel);
      }
      draw.PopClipRect();
    }
    if (const Text* text = o.GetComponent<Text>(); text && text->isActiveAndEnabled() && !text->text.empty()) {
      plain_.Switch(draw, UiPlainPass::Mode::Textured);
      const float scale = node.scale * pointsPerPixel;
      std::vector<TextRun> runs = text->richText ? ParseRichText(text->text, text->color, text->fontSize)
                                                 : std::vector<TextRun>{{text->text, text->color, false, false, text->fontSize}};
      const std::vector<Line> lines =
          LayOut(runs, scale, text->bold, node.box.w * pointsPerPixel, text->wrap, regular_, bold_, 1);
      DrawTextBlock(draw, lines, node.box, text->alignment, map);
    }
    draw.PopClipRect();
  }
  // Drawn after the loop, outside the nodes' clips, since the ring lies beyond the element's box
  // and must not be covered by later nodes.
  if (focusedNode) DrawFocus(draw, *focusedNode, map);
  // Hands the list back in ImGui's own state for whatever is drawn after it.
  plain_.Switch(draw, UiPlainPass::Mode::Textured);
  return tint;
}

}  // namespace tarvelo
