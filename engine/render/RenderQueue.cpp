/*
 * Builds the sorted list of sprites one camera has to draw. Collect filters the live renderers by
 * scene, layer and visibility, turns each one's world pose into a flat item, and sorts the result.
 * PoseOf works out those poses and keeps the parents' ones for the length of one Collect, so
 * siblings don't climb the same chain again.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

// Climbs to the root by recursion. An entry counts only if both its transform and its collect
// number match, so a pose from an earlier Collect is not reused.
Transform::Pose RenderQueue::PoseOf(const Transform& t) {
    const Transform* parent = t.Parent();
    if (!parent) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    // Parents by address into a small table; a parent that another one pushed out is found again.
    std::size_t slot = (reinterpret_cast<std::uintptr_t>(parent) >> 4) % kept_.size();
    KeptPose& k = kept_[slot];
    if (k.transform != parent || k.collect != collect_) {
        // Worked out before the slot is written, because the recursion may use this same slot for
        // an ancestor.
        Transform::Pose up = PoseOf(*parent);
        k = {parent, collect_, up};
    }
    return t.PoseUnder(k.pose);
}

void RenderQueue::Collect(const Camera& camera) {
    items_.clear();
    // The new number outdates all kept poses at once, without clearing the table. After a wrap,
    // old entries could match again.
    if (++collect_ == 0) {  // wrapped round: forget every kept pose
        kept_.fill({});
        collect_ = 1;
    }
    const Scene* scene = &camera.GetScene();
    for (const SpriteRenderer* r : SpriteRenderer::Live()) {
        if (&r->GetScene() != scene || !camera.SeesLayer(r->Owner().Layer()) || !r->IsShown()) continue;
        const Sprite* sprite = r->GetSprite();
        if (!sprite) continue;
        const SpriteMask* mask = r->Mask();
        if (!mask && r->MaskInteraction() == SpriteMaskInteraction::VisibleInsideMask) continue;
        const Transform::Pose pose = PoseOf(r->GetTransform());
        const Vec3 scale = pose.scale;
        RenderItem item;
        item.renderer = r;
        item.sprite = sprite;
        item.position = pose.position;
        item.rotation = pose.rotation.ZDegrees();
        // Size stays positive and the flips carry the sign: 64 pixels at 32 per unit with scale.x
        // -2 give 4 units, mirrored.
        item.size = {sprite->width / sprite->pixelsPerUnit * std::fabs(scale.x),
                     sprite->height / sprite->pixelsPerUnit * std::fabs(scale.y)};
        item.pivot = sprite->pivot;
        item.color = r->GetColor();
        // A flipped renderer under a negative x scale is mirrored twice, so the two cancel out.
        item.flipX = r->FlipX() != (scale.x < 0);
        item.flipY = scale.y < 0;
        item.sortingOrder = r->SortingOrder();
        item.creationOrder = r->CreationOrder();
        if (mask) {
            item.mask = mask;
            item.maskPose = PoseOf(mask->GetTransform());
        }
        if (std::isnan(item.position.z)) item.position.z = 0;  // keeps the sort's order strict
        items_.push_back(item);
    }
    // Lower sortingOrder comes first, then larger z; creation order settles ties, as std::sort
    // does not keep equal items in place.
    std::sort(items_.begin(), items_.end(), [](const RenderItem& a, const RenderItem& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.position.z != b.position.z) return a.position.z > b.position.z;
        return a.creationOrder < b.creationOrder;
    });
}

void RegisterRenderComponents() {
    ComponentRegistry::Register<Camera>();
    ComponentRegistry::Register<SpriteRenderer>();
    ComponentRegistry::Register<SpriteMask>();
    ComponentRegistry::Register<Animator>();
}

}  // namespace engine
