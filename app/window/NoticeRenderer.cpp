/*
 * Stacks the current notices as a centred column: pixel sizes become points first, then each box's
 * bottom edge plus a gap becomes the next one's top. No state is kept between calls, as opacity
 * follows from a notice's end time and the clock passed in.
 */
#include "app/window/NoticeRenderer.h"

#include <algorithm>
#include <cfloat>

#include <imgui.h>

#include "engine/core/Notice.h"

namespace tarvelo {

void DrawNotices(ImDrawList& draw, ImFont* font, int width, int height, float pixelRatio, double realTime) {
  const std::vector<Notice> notices = Notices::Current();
  if (notices.empty() || !font) return;
  const float w = static_cast<float>(width) / pixelRatio;
  const float h = static_cast<float>(height) / pixelRatio;
  const float size = std::max(14.0f, h * 0.028f);  // 20 points at 720p
  const float pad = size * 0.6f;
  const float wrap = std::min(w * 0.8f, size * 36);
  float top = h * 0.12f;  // below the pause button and the coin display
  for (const Notice& n : notices) {
    // With 0.25 s left this is 0.5, which draws the box at alpha 0.44; the clamp holds it at 1
    // until the last half second and at 0 past the end.
    const float fade = static_cast<float>(std::clamp((n.until - realTime) / 0.5, 0.0, 1.0));
    const ImVec2 text = font->CalcTextSizeA(size, FLT_MAX, wrap, n.text.c_str());
    const ImVec2 min((w - text.x) * 0.5f - pad, top);
    const ImVec2 max(min.x + text.x + 2 * pad, top + text.y + 2 * pad * 0.8f);
    draw.AddRectFilled(min, max, ImGui::ColorConvertFloat4ToU32(ImVec4(0.08f, 0.08f, 0.1f, 0.88f * fade)), size * 0.4f);
    draw.AddText(font, size, ImVec2(min.x + pad, min.y + pad * 0.8f),
                 ImGui::ColorConvertFloat4ToU32(ImVec4(1, 1, 1, fade)), n.text.c_str(), nullptr, wrap);
    top = max.y + size * 0.4f;
  }
}

}  // namespace tarvelo
