#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void RenderQueue::Collect(const Camera& camera) {
    items_.clear();
    const Scene* scene = &camera.GetScene();
    for (const SpriteRenderer* r : SpriteRenderer::Live()) {
        if (&r->GetScene() != scene || !camera.SeesLayer(r->Owner().Layer()) || !r->IsShown()) continue;
        const Sprite* sprite = r->GetSprite();
        if (!sprite) continue;
        const Transform::Pose pose = r->GetTransform().WorldPose();
        const Vec3 scale = pose.scale;
        RenderItem item;
        item.renderer = r;
        item.sprite = sprite;
        item.position = pose.position;
        item.rotation = pose.rotation.ZDegrees();
        item.size = {sprite->width / sprite->pixelsPerUnit * std::fabs(scale.x),
                     sprite->height / sprite->pixelsPerUnit * std::fabs(scale.y)};
        item.pivot = sprite->pivot;
        item.color = r->color;
        item.flipX = r->flipX != (scale.x < 0);
        item.flipY = scale.y < 0;
        item.sortingOrder = r->sortingOrder;
        item.creationOrder = r->CreationOrder();
        if (std::isnan(item.position.z)) item.position.z = 0;  // keeps the sort's order strict
        items_.push_back(item);
    }
    std::sort(items_.begin(), items_.end(), [](const RenderItem& a, const RenderItem& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.position.z != b.position.z) return a.position.z > b.position.z;
        return a.creationOrder < b.creationOrder;
    });
}

void RegisterRenderComponents() {
    ComponentRegistry::Register<Camera>();
    ComponentRegistry::Register<SpriteRenderer>();
    ComponentRegistry::Register<Animator>();
}

}  // namespace engine
