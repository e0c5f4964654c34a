#include "game/fight/line_render_pivots.h"

#include "engine/render/components.h"

namespace flail {

void lineRenderPivots::Update() {
  LineRenderer* line = line_.get();
  if (!line) {
    line = getComponent<LineRenderer>();
    if (!line) return;
    line_ = line;
    // The points are world positions, whatever the renderer's own setting says.
    line->useWorldSpace = true;
  }
  if (auto p = follow(endA_, a.get())) line->setPosition(0, *p);
  if (auto p = follow(endB_, b.get())) line->setPosition(1, *p);
}

std::optional<Vec2> lineRenderPivots::follow(End& end, GameObject* o) {
  if (o) {
    // A pivot that did not move since the last frame keeps its point.
    uint64_t stamp = o->transform().chainVersion();
    if (end.seen && !end.held && stamp == end.stamp) return std::nullopt;
    end.world = o->transform().position().xy();
    end.stamp = stamp;
    end.seen = true;
    end.held = false;
    return end.world;
  }
  if (!end.seen) return std::nullopt;
  if (!end.held) {
    end.local = transform().inverseTransformPoint(end.world);
    end.held = true;
  }
  return transform().transformPoint(end.local);
}

void lineRenderPivots::reflect(TypeBuilder<lineRenderPivots>& t) {
  t.FLAIL_FIELD(a).FLAIL_FIELD(b);
}

}  // namespace flail
